// What the mod screens' tests share: the packed game started at the title menu as a returning
// player's, with options.ini naming the fake mod service and, when asked, a stored token; the menu
// host's shown page read back item by item; the menu keys, text and pointer a player uses; a
// completion function of the test's own that notes each call; and the message boxes shown.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/run.h"
#include "fake_mod_service.h"
#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"
#include "reply_wait.h"

namespace modio_screens_test {

using namespace tsl;

// The API key and game id the game is built with, as they appear on the wire.
inline const std::string kKey = "00000000000000000000000000000000";
inline const std::string kMods = "/games/1/mods";

// One call of the test's completion function.
struct Completion {
    Value result, data;
    bool inside = false;   // made inside the call of scr_modio_ensure_login
    double host = -4;      // the menu object it ran as
    Value dlCount;         // dl_level_count at that moment
};

// A level record as the service sends one (JSON text).
struct Level {
    double id = 12;
    std::string name = "docks";
    std::string summary = "a long way down";
    std::string author = "ann";
    std::string tags = "[]";          // the "tags" list as JSON
    double size = 2048;
    std::string md5 = "aa11";
    std::string thumb;                // its thumbnail's address; none when empty
    std::string Json() const;
};
// A builtin by name, for those the game's lists do not name; self is the instance given.
Value CallBuiltin(const char* name, std::vector<Value> args, const Value& self = Value());
// A PNG picture of that size in one colour.
std::string Png(int width, int height);
// A list reply: the records and the three numbers.
std::string ListReply(const std::vector<Level>& levels, double offset, double count, double total);

class ModScreens : public ::testing::Test {
protected:
    enum Key { kAccept = 13, kBack = 27, kUp = 38, kDown = 40, kBackspace = 8 };

    void SetUp() override;
    void TearDown() override;
    // Starts the game at the title menu's main page; the token, when given, is "modio.token".
    void Start(const std::optional<std::string>& token = std::nullopt);

    // The menu host and its variables; `page` of the second host when there are two.
    Value Host(int n = 0) const;
    Value Var(VarId var, int host = 0) const { return game.Get(Host(host), var); }
    // The page definition the host shows (its record's script), -1 for none.
    int Page(int host = 0) const;
    bool Shows(int definition, int host = 0) const { return Page(host) == definition; }
    // The page definition of the sub-page over it, -1 for none.
    int SubPage(int host = 0) const;
    // The record of the page that takes the input: the sub-page while there is one.
    Value Shown(int host) const;
    // The shown page's items as "kind:text" ("button:popular", "label:LOADING...", "level:docks",
    // "back", ...), as the page registered them last.
    std::vector<std::string> Lines(int host = 0) const;
    // The index of the first item whose line is `line`, -1 when none.
    int IndexOf(const std::string& line) const;
    // The arguments item `index` registered with.
    std::vector<Value> Args(int index) const;
    int Selected() const;

    // A key held for a frame, then `frames` more.
    void Press(int key, int frames = 2);
    // The selection onto item `index` by the arrow keys, or onto the item with that line.
    void Select(int index);
    // The same, then accept.
    void Choose(int index);
    void Choose(const std::string& line);
    // Opens the text field of that line, takes away what it opens with, types the text and
    // confirms it with Enter.
    void Fill(const std::string& line, const std::string& text);
    // Steps until the condition holds; fails, saying what it saw, once it cannot come
    // (modio_wait::StepUntil).
    ::testing::AssertionResult StepUntil(const std::function<bool()>& done);
    // Steps until the page shows and has laid out its items once.
    ::testing::AssertionResult WaitForPage(int definition) {
        ::testing::AssertionResult shown = StepUntil([&] { return Shows(definition); });
        if (!shown) return shown << "; waited for the page " << PageName(definition);
        game.Step(1);
        if (Shows(definition)) return shown;
        return ::testing::AssertionFailure() << "the page " << PageName(definition) << " went after its first frame; "
                                             << Seen();
    }
    ::testing::AssertionResult WaitForRequests(size_t count) {
        return StepUntil([&] { return service.Requests().size() >= count; })
               << "; waited for " << count << (count == 1 ? " request" : " requests");
    }
    // A page definition's script name ("none" for -1).
    static std::string PageName(int definition);
    // What a failed wait says of the screens: the page and sub-page shown, the shown page's items,
    // the message boxes and the completions so far.
    std::string Seen() const;
    // Moves the pointer to a point of the GUI layer and lets a frame take it.
    void PointAt(double gx, double gy);

    // Runs a login check as the host would: scr_modio_ensure_login(optional, the test's
    // completion, data).
    void EnsureLogin(bool optional, const Value& data = Value());
    int CompletionScript() const { return game.ScriptIndex("test_login_done"); }

    // Files of the returning player's save area.
    std::string SavePath(const std::string& name) const;
    bool SaveExists(const std::string& name) const;
    std::string SaveFile(const std::string& name) const;
    void WriteSave(const std::string& name, const std::string& bytes) const;

    // The texts the game put in message boxes, in order.
    std::vector<std::string> Messages() const;

public:
    static std::vector<Completion>& Completions();

protected:
    FakeModService service;
    // The runner's extra arguments at Start.
    std::vector<std::string> startArgs;
    std::unique_ptr<ReturningPlayer> player;
    GameHarness game;
    std::unique_ptr<CallRecorder> recorder;

private:
    int nudge_ = 0;
};

}  // namespace modio_screens_test
