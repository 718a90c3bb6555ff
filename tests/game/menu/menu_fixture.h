// What the menu tests share: the packed game started, the menu library and the menu input state
// set up as the game's start-up sets them, and a test page whose items the test describes.
//
// The page's definition and its items are scripts of the test's own, added to the game's script
// table, because the core calls them by their index.
#pragma once
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"

namespace menu_test {

using namespace tsl;

// One item of the test page: its hash, whether it can be selected (undefined when it gives no
// answer), its height and the value it fires with when the test arms it.
struct Item {
    Value label;
    Value selectable;
    Value height;
    bool fires = false;
    Value value = 1;
};

// The page the definition registers, and what each run of the definition saw.
struct Page {
    std::vector<Item> items;
    // Per registration or trigger run: the index of the item whose call answered true (-1 none)
    // and the fired value that run saw.
    std::vector<int> trueAt;
    std::vector<Value> resultSeen;
    int drawn = 0;
};
Page& TestPage();

class MenuGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { TestPage() = Page(); }
    // A new record of the test page.
    Value NewMenu();
    Value Slot(const Value& menu, int slot) { return Value(menu[slot]); }
    GameHarness game;
};

// The definition of the items page: a test's own code calling the game's menu items, run by the
// core for each registration and trigger run.
std::function<void()>& ItemsDefinition();
// What the script "test_draw_probe" does when an item calls it (a page's drawing script).
std::function<void()>& DrawProbe();

// A page of the game's own items, run as the menu host runs it: each step the input update, the
// page's update and its input step, and (when asked) its draw, with the menu pointer's instance as
// the running instance. Input comes through the harness' injection.
class ItemsGame : public MenuGame {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes a page of the definition the shown page and registers its items.
    void Open(std::function<void()> definition);
    // One game step with the menu's step; with draw, the page's draw follows.
    void Tick(bool draw = false);
    // Runs code as the menu host does, with the host as self.
    void AsHost(const std::function<void()>& body);
    Value HostVar(VarId var) { return game.Get(host, var); }
    bool Playing(int sound);
    Value Select() { return Slot(menu, 5); }
    // The room a column item leaves above its row for its caption: what the caption, drawn in the
    // menu font to end 2 pixels over the item's box, rises past the 80-pixel rows (none for a
    // caption that fits them).
    static int CaptionRoom(const char* caption) {
        Frame frame("test", nullptr, nullptr);
        Value font = b::draw_get_font();
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        double height = Value(b::string_height(caption)).Real();
        b::draw_set_font(font);
        return std::max(0, (int)std::ceil(std::max(30.0, height + 6.5) - 28.5));
    }
    // Names the definition saw fire, in order.
    std::vector<std::string> fired;
    Value host;
    Value menu;
};

}  // namespace menu_test
