// The set-up room's warm-up as two players meet it: the keyboard's player and the pad's join as
// players join, the pad's tank stands idle where it came in, and the keyboard's player aims by
// single taps of the right-stick keys and fires bombs by taps of the shoot key from where its tank
// stands, raising a tap after every miss. The warm-up must end on the wreck within a minute, its
// wreck counted in no tally of the match; and the barrel follows a held aim key through its range
// at a steady speed.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace warmup {

using namespace tsl;

constexpr int kTankSetupRoom = 4;
constexpr int kJoinKey = 68;                    // D: any key joins the keyboard's player
constexpr int kLower = 39, kRaise = 37;         // the keyboard layout's right-stick keys

class WarmUp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
        {
            Frame frame("test", nullptr, nullptr);
            global[g::playercount] = 0;
            global[g::playerpad] = Value::Array(-1, -1, -1, -1);
            global[g::room] = kTankSetupRoom;
        }
        ASSERT_TRUE(game.StepToRoom(kTankSetupRoom, 5));
        game.Step(5);
        game.KeyTap(kJoinKey);
        game.Step(10);
        game.PadButton(device, SDL_CONTROLLER_BUTTON_A, true);
        game.Step(2);
        game.PadButton(device, SDL_CONTROLLER_BUTTON_A, false);
        game.Step(60);
        ASSERT_EQ(game.Global(g::playercount), Value(2)) << "both players joined";
        me = game.Global(g::player)[0];
        idle = game.Global(g::player)[1];
        ASSERT_EQ(game.Get(me, v::playerstate), Value(1));
        ASSERT_EQ(game.Get(idle, v::playerstate), Value(1));
    }
    void TearDown() override {
        for (int key : {kLower, kRaise}) game.KeyUp(key);
        game.Finish();
    }
    // The barrel's turn from straight up, in degrees (positive towards the tank's left).
    double Barrel() {
        Value cannon = game.Get(me, v::tankcanon);
        return -90 - game.Get(cannon, v::phy_rotation).Real();
    }

    GameHarness game;
    int device = -1;
    Value me, idle;
};

// From the lowest aim, one tap of an aim key after every shot, "raise" when the bomb came down
// short of the idle tank and "lower" when it flew past: the tank, some 960 px away, is wrecked and
// the warm-up over within a minute of play, whether the taps last a step, a tenth of a second (as
// a person taps) or a fifth.
class WarmUpTaps : public WarmUp, public ::testing::WithParamInterface<int> {};

TEST_P(WarmUpTaps, AKeyboardPlayerWrecksAnIdleTankWithinAMinute) {
    const int speed = game.Global(g::room_speed).Int();
    const int shoot = game.Global(g::kb_key_tankshoot).Int();
    const int tapSteps = std::max(1, GetParam() * speed / 30);
    game.KeyDown(kLower);
    game.Step(speed * 2);
    game.KeyUp(kLower);
    game.Step(10);
    int frames = 0, shots = 0;
    int aim = kRaise;   // the first shot, from the lowest aim, comes down short
    auto room = [&] { return game.Global(g::room).Int(); };
    while (frames < 60 * speed && room() == kTankSetupRoom) {
        game.KeyDown(aim);
        game.Step(tapSteps);
        game.KeyUp(aim);
        game.Step(10);
        game.KeyTap(shoot);
        shots += 1;
        frames += tapSteps + 11;
        // Where the bomb was last seen tells the player which way to correct.
        double lastX = NAN;
        for (int f = 0; f < speed * 5 / 2 && room() == kTankSetupRoom; ++f, ++frames) {
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            if (b::instance_number(o::obj_tankbomb).Int() > 0)
                lastX = Value(at(b::instance_find(o::obj_tankbomb, 0))[v::x]).Real();
        }
        if (room() != kTankSetupRoom) break;
        if (!std::isnan(lastX)) aim = lastX < game.Get(idle, v::x).Real() ? kRaise : kLower;
    }
    EXPECT_NE(game.Global(g::room).Int(), kTankSetupRoom)
        << "the warm-up went on after " << shots << " shots, the idle tank at "
        << game.Get(idle, v::criticalhp).Real() << " health";
    // The warm-up is no battle: its wreck is neither a tank lost nor a kill of the match to come.
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(Value(game.Global(g::deaths)[p]).Int(), 0) << "tanks lost of player " << p;
        EXPECT_EQ(Value(game.Global(g::kills)[p]).Int(), 0) << "kills of player " << p;
    }
    EXPECT_EQ(game.Unannounced(), "");
}

INSTANTIATE_TEST_SUITE_P(TapSteps, WarmUpTaps, ::testing::Values(1, 3, 6));

// Held, an aim key turns the barrel against its own weight at once, a little for the first fine
// steps, and then at a steady 3 degrees a step: every 8 steps past the first 16 turn it 24 degrees,
// give or take 2, until it has come through most of its range.
TEST_F(WarmUp, TheBarrelFollowsAHeldAimKeySteadily) {
    game.KeyDown(kLower);
    game.Step(120);
    game.KeyUp(kLower);
    game.Step(10);
    for (int key : {kRaise, kLower}) {
        SCOPED_TRACE(key == kRaise ? "raise" : "lower");
        const double from = Barrel();
        game.KeyDown(key);
        game.Step(3);
        EXPECT_GT(std::abs(Barrel() - from), 0.5) << "the first steps turned nothing";
        game.Step(13);
        std::vector<double> turned;
        for (int k = 0; k < 4; ++k) {
            const double before = Barrel();
            game.Step(8);
            turned.push_back(std::abs(Barrel() - before));
        }
        game.KeyUp(key);
        game.Step(60);
        for (double t : turned) EXPECT_NEAR(t, 24, 2) << ::testing::PrintToString(turned);
        EXPECT_GT(std::abs(Barrel() - from), 120) << "through most of the range";
    }
}

}  // namespace warmup
}  // namespace tank_test
