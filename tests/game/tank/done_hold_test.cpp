// The build round's done hold with a part in the hand: the keyboard's Shift and the pad's Y held as
// players hold them, each player with a part his helicopter took from a crate, or with one of the
// kinds the arenas' crates hold (a block, a ramp, a force field, a trap, an item) and the six-by-six
// block. Each player is declared done within the gauge's 25 frames and a few more, his tank is let
// down at its start, and the battle begins. With the game running slower than real time, its clock
// the machine's and each frame taking three frames' time, as on a busy machine, the same.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace done_hold {

using namespace tsl;

constexpr int kShift = 16;
constexpr int kOpeningArena = 23;
// The gauge fills by a fifth a drawn frame; the frame after it is full declares.
constexpr int kGaugeFrames = 26;

struct Part {
    const char* name;
    int cat, part;   // -1: the part the first crate down holds
};

class DoneHold : public ::testing::TestWithParam<Part> {
public:
    void TearDown() override { game.Finish(); }

    // Steps a frame; slowed, the frame takes three frames' time of the machine's clock.
    void Frame1() {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(3000 / game.Global(g::room_speed).Int()));
        game.Step(1);
    }
    bool InHand(int p) {
        Frame frame("test", nullptr, nullptr);
        bool held = false;
        TSL_WITH(o::obj_player_gui) {
            if (target::self[v::playernr] == p && target::self[v::partchosen] != 0 && target::self[v::cat] != 99) held = true;
        }
        return held;
    }
    // Each helicopter takes a part: the first crates down brought onto it, or the part given, as a
    // crate gives one, into its empty inventory.
    void PartsInHand(const Part& part) {
        const int speed = game.Global(g::room_speed).Int();
        for (int k = 0; k < 20 * speed && !(InHand(0) && InHand(1)); ++k) {
            {
                Frame frame("test", nullptr, nullptr);
                for (int p = 0; p < 2; ++p) {
                    if (InHand(p)) continue;
                    const Value heli = global[g::player][p];
                    if (part.cat >= 0) {
                        s::qs_list_add(global[g::partslist][p], global[g::trackpart][part.cat][part.part]);
                        s::qs_list_add(global[g::cat_info][p], part.cat);
                        s::qs_list_add(global[g::part_info][p], part.part);
                        continue;
                    }
                    // The first crate down comes down where the helicopter hovers.
                    const Value crate = b::instance_find(o::obj_crate, p);
                    if (crate == -4) continue;
                    at(crate)[v::phy_position_x] = at(heli)[v::x];
                    at(crate)[v::phy_position_y] = Value(at(heli)[v::y]) - 40;
                }
            }
            game.Step(1);
        }
    }

    GameHarness game;
    int device = -1;
    bool slow = false;
};

void HoldsDoneWithAPart(DoneHold& t, GameHarness& game, int device, const Part& part) {
    ASSERT_TRUE(EnterArena(game, kOpeningArena));
    for (int k = 0; k < 10 && !static_cast<bool>(game.Get(o::obj_control, v::build)); ++k) game.Step(1);
    // The round's start, the tanks lifted to their helicopters.
    game.Step(3 * game.Global(g::room_speed).Int());
    t.PartsInHand(part);
    for (int p = 0; p < 2; ++p) ASSERT_TRUE(t.InHand(p)) << "player " << p << " holds a part";
    game.KeyDown(kShift);
    game.PadButton(device, SDL_CONTROLLER_BUTTON_Y, true);
    int declared[2] = {-1, -1};
    for (int k = 0; k < kGaugeFrames + 10 && (declared[0] < 0 || declared[1] < 0); ++k) {
        t.Frame1();
        Frame frame("test", nullptr, nullptr);
        for (int p = 0; p < 2; ++p) {
            const Value heli = global[g::player][p];
            const bool ready = !b::instance_exists(heli) || at(heli)[v::playerstate] != 2 || at(heli)[v::iamready] == 1;
            if (ready && declared[p] < 0) declared[p] = k;
        }
    }
    game.KeyUp(kShift);
    game.PadButton(device, SDL_CONTROLLER_BUTTON_Y, false);
    for (int p = 0; p < 2; ++p) {
        EXPECT_GE(declared[p], 0) << "player " << p << " held done for " << kGaugeFrames + 10 << " frames";
        EXPECT_LE(declared[p], kGaugeFrames + 2) << "player " << p;
    }
    // The tanks let down, the battle on.
    bool battle = false;
    for (int k = 0; k < 30 * game.Global(g::room_speed).Int() && !battle; ++k) {
        game.Step(1);
        battle = game.Get(o::obj_control, v::race) == Value(1);
    }
    EXPECT_TRUE(battle) << "the battle never started";
    EXPECT_EQ(game.Unannounced(), "");
}

TEST_P(DoneHold, DeclaresWithAPartInTheHand) {
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::autoselectinv] = 1;   // as the party page sets it for a tank match
    }
    HoldsDoneWithAPart(*this, game, device, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    CratesParts, DoneHold,
    ::testing::Values(Part{"FromTheFirstCrate", -1, -1}, Part{"GlassBlock", 0, 5}, Part{"SixBySixBlock", 0, 4},
                      Part{"Ramp", 1, 0}, Part{"ForceField", 2, 9}, Part{"ElectricFence", 3, 3}, Part{"Log", 4, 3}),
    [](const ::testing::TestParamInfo<Part>& info) { return std::string(info.param.name); });

class SlowDoneHold : public DoneHold {};

TEST_P(SlowDoneHold, DeclaresWithAPartInTheHandSlowerThanRealTime) {
    ASSERT_GE(StartTankMatch(game, device, false), 0) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::autoselectinv] = 1;
    }
    slow = true;
    HoldsDoneWithAPart(*this, game, device, GetParam());
}

INSTANTIATE_TEST_SUITE_P(OnABusyMachine, SlowDoneHold, ::testing::Values(Part{"FromTheFirstCrate", -1, -1}),
                         [](const ::testing::TestParamInfo<Part>& info) { return std::string(info.param.name); });

}  // namespace done_hold
}  // namespace tank_test
