// A pause in a tank battle, as a player takes one: the keyboard's quit key or the pad's back
// button opens the pause page, three seconds later its "continue" (already chosen) is taken with
// Return or the pad's A, and the battle goes on to its clock. The match keeps its rules: the next
// build round lasts the tank game's 30 s, not the "Starter" preset's 90 that the pause page's
// menu used to load over the match, and the tank game's switches stand as the match set them.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace pause_rules {

using namespace tsl;

constexpr int kArena = 36;
constexpr int kEscape = 27, kReturn = 13;

class PauseRules : public ::testing::TestWithParam<bool> {};

TEST_P(PauseRules, APauseInABattleKeepsTheMatchsRules) {
    const bool pad = GetParam();
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        // As the party page's choice of the tank game leaves them.
        global[g::shoppointer] = 0;
        global[g::checkpointer] = 0;
        global[g::autoselectinv] = 1;
    }
    ASSERT_TRUE(EnterArena(game, kArena));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    const Value battle = game.Global(g::racetime);
    game.Step(5 * speed);
    auto press = [&](int key, int button) {
        if (pad) {
            game.PadButton(device, button, true);
            game.Step(3);
            game.PadButton(device, button, false);
        } else {
            game.KeyTap(key);
        }
        game.Step(3);
    };
    press(kEscape, SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_EQ(game.Global(g::pause), Value(1)) << "the pause page";
    const Value left = game.Get(o::obj_control, v::turntime);
    game.Step(3 * speed);
    EXPECT_EQ(game.Get(o::obj_control, v::turntime), left) << "the battle's clock stands while paused";
    press(kReturn, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game.Global(g::pause), Value(0)) << "continued";
    // On to the clock's end and the next arena's build round.
    bool built = false;
    for (int k = 0; k < 60 * speed && !built; ++k) {
        game.Step(1);
        built = game.Global(g::room).Int() != kArena && game.Get(o::obj_control, v::build) == Value(1);
    }
    ASSERT_TRUE(built) << "the next build round";
    game.Step(2);
    EXPECT_EQ(game.Global(g::buildtime), Value(30));
    EXPECT_GE(game.Get(o::obj_control, v::turntime).Real(), 29);
    EXPECT_LE(game.Get(o::obj_control, v::turntime).Real(), 30) << "the tank game's 30 s build round";
    EXPECT_EQ(game.Global(g::racetime), battle);
    EXPECT_EQ(game.Global(g::shoppointer), Value(0));
    EXPECT_EQ(game.Global(g::checkpointer), Value(0));
    EXPECT_EQ(game.Global(g::autoselectinv), Value(1));
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(KeyboardAndPad, PauseRules, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Pad") : std::string("Keyboard");
                         });

}  // namespace pause_rules
}  // namespace tank_test
