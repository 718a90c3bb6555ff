// The hands a tank match's players start each build round with, under the party page's tank
// rules (a part taken is chosen at once): after a warm-up in the set-up room and after battles in
// which both players took parts and chose them, the first build, the second and a later one start
// with nothing in any player's inventory and nothing chosen on any player's panel, through the
// build's first second. And through nine build rounds of players who press nothing (the crates
// fall where their helicopters hover), a part comes into a hand only from a crate its helicopter
// caught, and the prompt strip says so until a press of the player's changes the hand.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/drawn_boxes.h"

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace empty_hands {

using namespace tsl;
using target::self;

constexpr int kTankSetupRoom = 4;
constexpr int kJoinKey = 68;   // D: any key joins the keyboard's player
constexpr int kJunk = 4, kLog = 3;   // a part whose help line is "drop"

int Held(int p) {
    int n = 0;
    for (GlobalId lists : {g::partslist, g::cat_info, g::part_info}) {
        Value list = global[lists][p];
        if (s::qs_exists(list, 2)) n += Value(s::qs_list_size(list)).Int();
    }
    return n;
}

// A part in each player's hand as a crate gives one, and chosen on the player's panel where there
// is one.
void TakeParts() {
    for (int p = 0; p < 2; ++p) {
        s::qs_list_add(global[g::partslist][p], global[g::trackpart][kJunk][kLog]);
        s::qs_list_add(global[g::cat_info][p], kJunk);
        s::qs_list_add(global[g::part_info][p], kLog);
    }
    TSL_WITH(o::obj_player_gui) {
        self[v::partchosen] = 1;
        self[v::cat] = kJunk;
        self[v::part] = kLog;
        self[v::curpart] = global[g::trackpart][kJunk][kLog];
    }
}

// What any player holds or has chosen, empty when nothing: "player p holds n", "player p chose".
std::string Hands() {
    std::string out;
    for (int p = 0; p < 2; ++p)
        if (Held(p) > 0) out += "player " + std::to_string(p) + " holds " + std::to_string(Held(p)) + "; ";
    TSL_WITH(o::obj_player_gui) {
        if (self[v::partchosen] != 0 && self[v::cat] != 99)
            out += "player " + std::to_string(Value(self[v::playernr]).Int()) + " chose; ";
    }
    return out;
}

class EmptyHands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
        Frame frame("test", nullptr, nullptr);
        global[g::autoselectinv] = 1;   // as the party page sets it for a tank match
        global[g::playercount] = 0;
        global[g::playerpad] = Value::Array(-1, -1, -1, -1);
        global[g::room] = kTankSetupRoom;
    }
    void TearDown() override { game.Finish(); }

    // The build's first second, as every frame of it shows the hands.
    void FirstSecondOfTheBuild(const char* which) {
        SCOPED_TRACE(which);
        for (int k = 0; k < 60 && !static_cast<bool>(game.Get(o::obj_control, v::build)); ++k) game.Step(1);
        ASSERT_EQ(game.Get(o::obj_control, v::build), Value(1)) << "no build round";
        std::string seen;
        const int speed = game.Global(g::room_speed).Int();
        for (int k = 0; k < speed && seen.empty(); ++k) {
            Frame frame("test", nullptr, nullptr);
            seen = Hands();
            if (!seen.empty()) seen = "frame " + std::to_string(k) + ": " + seen;
            game.Step(1);
        }
        EXPECT_EQ(seen, "");
    }
    // A battle in which both players take and choose parts, ended by its clock: the next arena.
    void BattleWithPartsTaken() {
        const int arena = game.Global(g::room).Int();
        ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
        {
            Frame frame("test", nullptr, nullptr);
            TakeParts();
            o::obj_control[v::turntime] = 1;
        }
        const int speed = game.Global(g::room_speed).Int();
        for (int k = 0; k < 10 * speed && game.Global(g::room).Int() == arena; ++k) game.Step(1);
        ASSERT_NE(game.Global(g::room).Int(), arena) << "the battle went on";
        ASSERT_TRUE(game.StepToRoom(game.Global(g::gameroom).Int(), 5));
    }

    GameHarness game;
    int device = -1;
};

TEST_F(EmptyHands, EveryBuildStartsWithNothingInHandOrChosen) {
    // The warm-up: both join, take parts, and it ends on the pad's tank's wreck.
    ASSERT_TRUE(game.StepToRoom(kTankSetupRoom, 5));
    game.Step(5);
    game.KeyTap(kJoinKey);
    game.Step(10);
    game.PadButton(device, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(2);
    game.PadButton(device, SDL_CONTROLLER_BUTTON_A, false);
    game.Step(30);
    ASSERT_EQ(game.Global(g::playercount), Value(2)) << "both players joined";
    {
        Frame frame("test", nullptr, nullptr);
        TakeParts();
        at(global[g::player][1])[v::criticalhp] = 0;
    }
    const int speed = game.Global(g::room_speed).Int();
    for (int k = 0; k < 10 * speed && game.Global(g::room).Int() == kTankSetupRoom; ++k) game.Step(1);
    ASSERT_NE(game.Global(g::room).Int(), kTankSetupRoom) << "the warm-up went on";
    ASSERT_TRUE(game.StepToRoom(game.Global(g::gameroom).Int(), 5));

    FirstSecondOfTheBuild("the first build, after the warm-up");
    BattleWithPartsTaken();
    FirstSecondOfTheBuild("the second build");
    BattleWithPartsTaken();
    BattleWithPartsTaken();
    FirstSecondOfTheBuild("the fourth build");
    EXPECT_EQ(game.Unannounced(), "");
}

// The part in player p's hand, as its panel holds it; false when it holds none.
bool InHand(int p) {
    bool held = false;
    TSL_WITH(o::obj_player_gui) {
        if (self[v::playernr] == p && self[v::partchosen] != 0 && self[v::cat] != 99) held = true;
    }
    return held;
}
int Caught(int p) { return Value(global[g::cratescollected][p]).Int(); }

// The strips drawn in one frame that say their part came from a crate, by the panel they stand on.
// The words stand within their panel's width, clear of every text and picture at their height and
// under it (the strips of both panels, their key caps and glyphs, run along one line under them,
// and the panels under those).
std::vector<bool> ToldFromACrate(GameHarness& game) {
    std::vector<gui_test::DrawnBox> told, texts;
    {
        gui_test::DrawnBoxes drawn;
        game.Step(1);
        told = drawn.TextsWith("from a crate");
        texts = drawn.Texts();
        // The strips' key caps and pad glyphs, and the panels' pictures.
        for (const gui_test::DrawnBox& b : drawn.sprites) texts.push_back(b);
    }
    std::vector<bool> out(2, false);
    Frame frame("test", nullptr, nullptr);
    TSL_WITH(o::obj_player_gui) {
        const int p = Value(self[v::playernr]).Int();
        const double left = Value(self[v::x]).Real(), right = left + Value(self[v::sw]).Real();
        for (const gui_test::DrawnBox& t : told) {
            if (p >= 2 || t.left < left || t.left >= right) continue;
            out[p] = true;
            EXPECT_LE(t.right, right) << t.Name() << " past player " << p << "'s panel";
            for (const gui_test::DrawnBox& u : texts)
                if (u.text != t.text && u.top >= t.top) {
                    EXPECT_FALSE(t.Meets(u)) << t.Name() << " over " << u.Name();
                }
        }
    }
    return out;
}

class CrateHands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
        Frame frame("test", nullptr, nullptr);
        global[g::autoselectinv] = 1;   // as the party page sets it for a tank match
        global[g::draw_info] = 1;
    }
    void TearDown() override { game.Finish(); }
    GameHarness game;
    int device = -1;
};

TEST_F(CrateHands, APartComesIntoTheHandOnlyFromACaughtCrateAndTheStripSaysSo) {
    constexpr int kSelectRight = 39;   // the keyboard's inventory cursor
    ASSERT_TRUE(EnterArena(game, 23));
    const int speed = game.Global(g::room_speed).Int();
    int told = 0, pressed = 0;
    for (int round = 1; round <= 9; ++round) {
        SCOPED_TRACE("build round " + std::to_string(round) + " in room " + std::to_string(game.Global(g::room).Int()));
        for (int k = 0; k < 10 && !static_cast<bool>(game.Get(o::obj_control, v::build)); ++k) game.Step(1);
        ASSERT_EQ(game.Get(o::obj_control, v::build), Value(1)) << "no build round";
        int caught[2];
        {
            Frame frame("test", nullptr, nullptr);
            for (int p = 0; p < 2; ++p) caught[p] = Caught(p);
        }
        bool seen[2] = {false, false};
        // The crates come down in the round's first seconds.
        for (int k = 0; k < 12 * speed; ++k) {
            // A frame as drawn, and the hands it drew.
            const std::vector<bool> says = ToldFromACrate(game);
            bool now[2];
            {
                Frame frame("test", nullptr, nullptr);
                for (int p = 0; p < 2; ++p) {
                    now[p] = InHand(p);
                    if (now[p] && Caught(p) == caught[p])
                        ADD_FAILURE() << "player " << p << " holds a part, frame " << k << ", and caught no crate";
                }
            }
            for (int p = 0; p < 2; ++p) {
                if (now[p] && !seen[p]) {
                    seen[p] = true;
                    EXPECT_TRUE(says[p]) << "player " << p << "'s strip, the part just in hand";
                    told += says[p] ? 1 : 0;
                }
                if (!now[p]) {
                    EXPECT_FALSE(says[p]) << "player " << p << "'s strip, nothing in hand";
                }
            }
            // The keyboard's player, a part from a crate in hand, moves the inventory cursor on
            // and back: what his hand holds then is his own taking.
            if (seen[0] && now[0] && pressed < round && says[0]) {
                pressed = round;
                game.KeyTap(kSelectRight);
                game.Step(speed / 2);
                game.KeyTap(kSelectRight);
                game.Step(speed / 2);
                for (int i = 0; i < 3; ++i) {
                    game.KeyTap(kSelectRight);
                    game.Step(speed / 2);
                }
                const std::vector<bool> after = ToldFromACrate(game);
                EXPECT_FALSE(after[0]) << "the strip after the player's own moves";
            }
        }
        ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
        const int arena = game.Global(g::room).Int();
        {
            Frame frame("test", nullptr, nullptr);
            o::obj_control[v::turntime] = 1;
        }
        for (int k = 0; k < 10 * speed && game.Global(g::room).Int() == arena; ++k) game.Step(1);
        if (round < 9) {
            ASSERT_NE(game.Global(g::room).Int(), arena) << "the battle went on";
            ASSERT_TRUE(game.StepToRoom(game.Global(g::gameroom).Int(), 5));
        }
    }
    EXPECT_GT(told, 0) << "no crate came down on a helicopter in nine rounds";
    EXPECT_GT(pressed, 0) << "the keyboard's player never held a part from a crate";
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace empty_hands
}  // namespace tank_test
