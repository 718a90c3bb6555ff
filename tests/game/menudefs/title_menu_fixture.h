// What the title menu tests share: the packed game started to its title room, on a first start or
// on a later one whose language is already chosen, the menu host's pages read back item by item,
// and the menu keys a player presses.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_code.h"
#include "core/run.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"

namespace title_menu_test {

using namespace tsl;

// One registered item of a page: its kind and the arguments the page gave it.
struct Item {
    std::string kind;
    std::vector<Value> args;
    std::string Text() const;
};

class TitleMenu : public ::testing::Test {
protected:
    enum Key { kAccept = 13, kBack = 27, kUp = 38, kDown = 40, kLeft = 37, kRight = 39 };

    void TearDown() override;
    // Starts the game and steps into the title room until the menu host has run its page once. A
    // later start finds the language chosen in the save area first. With a window the game draws on
    // the real OpenGL device; the test is skipped where no context can be made.
    // An options.ini of that text beside the data file, when given, as a player's settings are.
    void Start(bool languageChosen, bool window = false, const std::string& optionsIni = "");
    // A later start from a copy of the game whose options.ini holds the text given.
    void StartWithOptionsIni(const std::string& optionsIni);
    // The game ended and started again on the same save area, as a player's next session is.
    void Restart();
    // The menu host and its variables.
    Value Host() const;
    Value Var(VarId var) const { return game.Get(Host(), var); }
    bool Shows(VarId page) const;
    // The shown page's items, as it registered them in its last run.
    std::vector<Item> Items() const;
    std::vector<std::string> Kinds() const;
    // The first item of the kind with the text among its arguments (any such item for no text);
    // -1 where the page holds none.
    int FindItem(const std::string& kind, const std::string& text = "") const;
    // The shown page's items in the page tests' one-line form ("toggle@640,360:Vsync=on", ...).
    std::vector<std::string> Lines() const;
    // The selected item of the shown page.
    int Selected() const;
    // A key tapped and the frames that carry it through the menu host.
    void Press(int key, int frames = 2);
    // Moves the selection onto item `index` with the arrow keys.
    void Select(int index);
    // The same, then fires it.
    void Choose(int index);
    // The host turned to `page` straight away, and the frames that run it.
    void ShowPage(VarId page, int frames = 1);
    std::string SaveFile(const std::string& name) const;
    // Where a file of the save area lies.
    std::string SavePath(const std::string& name) const;

    GameHarness game;

private:
    void StepToTheMenu();
    std::unique_ptr<ReturningPlayer> returning_;
};

}  // namespace title_menu_test
