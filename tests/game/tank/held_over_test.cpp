// A key held through the end of a build round into the battle, as players hold it: the keyboard's
// Return (the helicopter's shop key, the tank's shoot key) and the pad's right trigger (the same
// two), held from the build round's middle until well into the battle. In the battle each reads up
// until let go: neither its hold nor its release fires the cannon. Once let go, the next press
// fires. Three rounds running, each with its own hold.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <string>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace held_over {

using namespace tsl;

constexpr int kOpeningArena = 23;
constexpr int kReturn = 13;
constexpr int kFull = 32767;
constexpr int kBomb = 0;

class HeldOver : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(StartTankMatch(game, device), 0) << game.Error(); }
    void TearDown() override { game.Finish(); }

    void Hold(bool down) {
        if (down) game.KeyDown(kReturn);
        else game.KeyUp(kReturn);
        // A trigger at rest lies at the bottom of its axis.
        game.PadAxis(device, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? kFull : -kFull - 1);
    }
    int Bombs(int p) {
        Frame frame("test", nullptr, nullptr);
        return Value(global[g::ammo][kBomb][p]).Int();
    }
    // Bombs either player has fired since the battle began with three each.
    std::string Fired() {
        std::string out;
        for (int p = 0; p < 2; ++p)
            if (Bombs(p) != 3) out += "player " + std::to_string(p) + " fired " + std::to_string(3 - Bombs(p)) + "; ";
        return out;
    }

    GameHarness game;
    int device = -1;
};

TEST_F(HeldOver, AKeyHeldIntoTheBattleFiresOnlyOncePressedAgain) {
    ASSERT_TRUE(EnterArena(game, kOpeningArena));
    const int speed = game.Global(g::room_speed).Int();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int k = 0; k < 10 && !static_cast<bool>(game.Get(o::obj_control, v::build)); ++k) game.Step(1);
        game.Step(2 * speed);
        Hold(true);
        game.Step(speed);
        ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
        // Held on through the battle's first seconds, then let go.
        std::string fired;
        for (int k = 0; k < 2 * speed && fired.empty(); ++k) {
            game.Step(1);
            fired = Fired();
        }
        EXPECT_EQ(fired, "") << "while the key held from the build round was held";
        Hold(false);
        for (int k = 0; k < speed && fired.empty(); ++k) {
            game.Step(1);
            fired = Fired();
        }
        EXPECT_EQ(fired, "") << "as it was let go";
        // Pressed anew, it fires.
        Hold(true);
        game.Step(speed / 2);
        Hold(false);
        game.Step(3);
        for (int p = 0; p < 2; ++p) EXPECT_EQ(Bombs(p), 2) << "player " << p << " pressed the key again";
        // The round ends on its clock; the next arena's build follows.
        const int arena = game.Global(g::room).Int();
        {
            Frame frame("test", nullptr, nullptr);
            o::obj_control[v::turntime] = 1;
        }
        for (int k = 0; k < 10 * speed && game.Global(g::room).Int() == arena; ++k) game.Step(1);
        ASSERT_NE(game.Global(g::room).Int(), arena) << "the battle went on";
        ASSERT_TRUE(game.StepToRoom(game.Global(g::gameroom).Int(), 5));
    }
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace held_over
}  // namespace tank_test
