// Two rounds in two arenas as a match plays them when neither player wins: each tank turns its
// cannon level towards the arena's nearer side and stands idle, holding whatever it has (its
// three bombs, and the shots of any box that comes down on it). The battle's clock, the shortest battle
// time the rules offer, runs down from the battle's start whatever the tanks hold and ends the
// round within it, on the health left: a draw while both stand unharmed, else the healthier
// tank's win; the next arena follows. Both rounds draw their players' panels, and each tank stays
// the instance the battle made, a tank, to its round's end.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "sprite_spy.h"
#include "tank/weapons.h"
#include "tank_match_start.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kOpeningArena = 23, kSecondArena = 38;
constexpr int kShortestBattle = 20;   // seconds: the least race time the rules page offers
constexpr int kAimRight = 39, kAimLeft = 37;
constexpr int kTankIcon = 431;        // the panel's vehicle, in the player's colour
constexpr int kGooWeapon = 3;

// The players' panels as drawn: the vehicle icon of each player, counted in the interface.
class PanelSpy {
public:
    int icons[2] = {};

private:
    SpriteSpy spy_{[this](int argc, RValue* args, CCamera* camera) {
        if (argc < 8 || camera || Value(args[0]).Real() != kTankIcon) return;
        for (int p = 0; p < 2; ++p)
            if (Value(args[7]) == Value(global[g::playercolour][p])) icons[p] += 1;
    }};
};

class IdleRounds : public ::testing::Test {
protected:
    void SetUp() override {
        pad = StartTankMatch(game, device);
        ASSERT_GE(pad, 0) << game.Error();
        Frame frame("test", nullptr, nullptr);
        global[g::racetime] = kShortestBattle;
    }
    void TearDown() override { game.Finish(); }

    static Value Tank(int p) { return Value(global[g::player])[p]; }
    static double Turn(int p) {
        double r = Value(at(at(Tank(p))[v::tankcanon])[v::phy_rotation]).Real();
        while (r > 180) r -= 360;
        while (r <= -180) r += 360;
        return r;
    }
    // The cannon turned level towards the arena's nearer side: player 0's with the arrow keys,
    // player 1's with the right stick, either of which turns the barrel clockwise to the right
    // whichever way the tank faces; the frames it took.
    int AimOutwards() {
        int k = 0;
        for (; k < 120; ++k) {
            bool turning = false;
            {
                Frame frame("test", nullptr, nullptr);
                for (int p = 0; p < 2; ++p) {
                    const double x = Value(at(Tank(p))[v::x]).Real();
                    const double goal = x < 960 ? 180 : 0;
                    const double off = std::remainder(goal - Turn(p), 360);
                    const int dir = std::abs(off) < 4 ? 0 : off > 0 ? 1 : -1;
                    turning = turning || dir != 0;
                    if (p == 0) {
                        game.KeyUp(kAimRight);
                        game.KeyUp(kAimLeft);
                        if (dir) game.KeyDown(dir > 0 ? kAimRight : kAimLeft);
                    } else {
                        game.PadAxis(device, SDL_CONTROLLER_AXIS_RIGHTX, dir * 32767);
                    }
                }
            }
            if (!turning) break;
            game.Step(1);
        }
        game.KeyUp(kAimRight);
        game.KeyUp(kAimLeft);
        game.PadAxis(device, SDL_CONTROLLER_AXIS_RIGHTX, 0);
        return k;
    }
    // One battle played idle, every shot kept; with `gooAt` the pad's tank comes down on a box
    // of goo that many frames in. Until the room changes, or a minute.
    struct Played {
        int frames = 0, changed = 0;
        int fought = 0;   // frames outside a victor's celebration, which hides the panels
        double health[2] = {};   // each tank's health when last seen in the battle
        int icons[2] = {};
        bool gooHeld = false;   // the pad's tank held shots of goo
    };
    Played PlayIdle(int gooAt = -1) {
        Played out;
        const int arena = game.Global(g::room).Int();
        const int speed = game.Global(g::room_speed).Int();
        Value tanks[2] = {Tank(0), Tank(1)};
        PanelSpy panels;
        out.frames = AimOutwards();
        for (int k = 0; out.frames < 60 * speed && game.Global(g::room).Int() == arena; ++out.frames, ++k) {
            {
                Frame frame("test", nullptr, nullptr);
                if (o::obj_control[v::celebrating_victory] == 0) out.fought += 1;
                if (k == gooAt) {
                    Value tank = Tank(1);
                    Value y = Value(at(tank)[v::y]) - 40;
                    b::instance_create_layer(at(tank)[v::x], y, "instances", o::obj_gooammo_box);
                }
                for (int p = 0; p < 2; ++p) {
                    Value tank = Tank(p);
                    const bool same = tank == tanks[p] && b::instance_exists(tank) &&
                                      at(tank)[v::object_index] == o::obj_player.index &&
                                      at(tank)[v::playerstate] == 1 && at(tank)[v::cartype] == 99 &&
                                      at(tank)[v::tank] == 1;
                    if (!same && out.changed++ == 0)
                        ADD_FAILURE() << "player " << p << "'s tank changed at frame " << out.frames;
                    if (!same) continue;
                    if (o::obj_control[v::celebrating_victory] == 0) out.health[p] = Value(at(tank)[v::criticalhp]).Real();
                    Value weapon = at(tank)[v::weapontype];
                    if (p == 1 && weapon == kGooWeapon && tank::Ammo(weapon, p) > 0) out.gooHeld = true;
                }
            }
            game.Step(1);
        }
        for (int p = 0; p < 2; ++p) out.icons[p] = panels.icons[p];
        return out;
    }
    // The round just played ended on its clock, run from the battle's start whatever the tanks
    // held: a draw when both ended as healthy, else one win for the healthier.
    void EndedOnTheClock(const Played& r, int arena) {
        const int speed = game.Global(g::room_speed).Int();
        const int celebration = 3;   // seconds of a victor's cheer before the next arena
        ASSERT_NE(game.Global(g::room).Int(), arena) << "the round went on " << r.frames << " frames";
        EXPECT_LE(r.frames, (kShortestBattle + celebration + 2) * speed) << "the round ended on its clock";
        EXPECT_GE(r.frames, (kShortestBattle - 1) * speed) << "no sooner than the clock ran out";
        const int wins = Value(game.Global(g::victories)[0]).Int() + Value(game.Global(g::victories)[1]).Int();
        EXPECT_EQ(wins, r.health[0] == r.health[1] ? winsBefore : winsBefore + 1) << "the health left decides";
        winsBefore = wins;
    }
    int winsBefore = 0;

    GameHarness game;
    int device = -1, pad = -1;
};

TEST_F(IdleRounds, EachEndsOnItsClockWithItsPanelsAndItsTanks) {
    ASSERT_TRUE(EnterArena(game, kOpeningArena, kSecondArena));
    for (int round = 0; round < 2; ++round) {
        const int arena = game.Global(g::room).Int();
        SCOPED_TRACE("round " + std::to_string(round + 1) + " in room " + std::to_string(arena));
        ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
        const Played r = PlayIdle();
        EndedOnTheClock(r, arena);
        for (int p = 0; p < 2; ++p)
            EXPECT_GT(r.icons[p], r.fought * 9 / 10) << "player " << p << "'s panel drawn in every frame";
        ASSERT_TRUE(game.StepToRoom(game.Global(g::gameroom).Int(), 5));
    }
    EXPECT_EQ(game.Unannounced(), "");
}

// A tank left with nothing but goo, which glues and does no harm: the clock runs all the same.
TEST_F(IdleRounds, GooLeftWinsNoTime) {
    ASSERT_TRUE(EnterArena(game, kOpeningArena));
    const int arena = game.Global(g::room).Int();
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const Played r = PlayIdle(90);
    EXPECT_TRUE(r.gooHeld) << "the pad's tank took the goo";
    EndedOnTheClock(r, arena);
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace
}  // namespace tank_test
