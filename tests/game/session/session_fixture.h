// What the session tests share: a save area in which a returning player has named the first
// player (and laid the developer marker files), the pages the menu host and the network
// controller show read back item by item, the menu keys a player presses, and a session of the
// packed game whose peers the test plays over the recording transport.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/rpc/rpc_fixture.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace session_test {

using namespace tsl;

enum Key { kAccept = 13, kBack = 27, kUp = 38, kDown = 40 };

// XDG_DATA_HOME for the game while it lives: English chosen at an earlier start, the first
// player's name in the names file, and the marker files named (each empty). Made before the
// game starts; what the environment held comes back when it goes.
class SaveArea {
public:
    explicit SaveArea(const std::string& firstPlayer, std::vector<std::string> markers = {});
    ~SaveArea();
    SaveArea(const SaveArea&) = delete;
    SaveArea& operator=(const SaveArea&) = delete;
    // A file of the game's own folder in the save area.
    std::string File(const std::string& name) const { return dir_.File("scrivlet/" + name); }

private:
    TempDir dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// The items a page record registered in its last run, one line each: "header:<text>" (with
// "|<second line>" for a header of two), "label:<text>", "button:<text>" (a button at a place of
// its own too), "scroller:<x>" (one at a place of its own), "gap:<height>", "back".
std::vector<std::string> ItemLines(const Value& record);
// The selected item of a page record.
int Selected(const Value& record);

// The network controller and the menu host of a running game (-4 when there is none).
Value Net();
Value MenuHost();
// The lobby page as the network controller last ran it, and the menu host's shown page.
std::vector<std::string> LobbyItems();
std::vector<std::string> MenuItems();
// Whether the menu host shows its page held in `page`.
bool MenuShows(VarId page);

// A key held for a frame, then the frames that carry it through the pages.
void Press(GameHarness& game, int key, int frames = 2);
// Moves the menu host's selection onto item `index` with the arrow keys.
void Select(GameHarness& game, int index);
// Moves the menu host's selection onto the item with this text and fires it.
void Choose(GameHarness& game, const std::string& text);
// Steps until the title room's menu host has run its page once.
void StepToTitle(GameHarness& game);

// The packed game on the recording transport, with the network controller's own session
// callbacks in place: the test plays the other peers.
class SessionRpc : public rpc_test::RpcFixture {
protected:
    void SetUp() override;
    // A hello as a peer named `name` sends it, with this game's version text.
    static std::string HelloHex(const std::string& name);
    // This peer hosts; each (remote, name) is a peer whose hello it took.
    void Host(const std::vector<std::pair<const char*, std::string>>& peers);
    // This peer joins "S", which accepts it as uid 2 beside its own user 1, "Ann".
    void Join();
    // A goodbye packet with this status.
    static std::string Goodbye(int status);
    // Hands one packet to the layer as from this remote, in the network controller's scope, as
    // its networking event does.
    void Receive(const Value& remote, const std::string& hex);
    Value NetVar(VarId var) const { return game.Get(Net(), var); }
};

}  // namespace session_test
