// What the menu tests share: the packed game started, the menu library and the menu input state
// set up as the game's start-up sets them, and a test page whose items the test describes.
//
// The page's definition and its items are scripts of the test's own, added to the game's script
// table, because the core calls them by their index.
#pragma once
#include <gtest/gtest.h>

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

}  // namespace menu_test
