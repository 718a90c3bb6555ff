// Driving in every arena as players drive: from their starts once the battle is under way and
// the tanks stand still, the keyboard's tank with D or A and the pad's with its stick held fully
// over, each towards the arena's middle for two seconds. Over the arenas' ground, dips, slopes
// and steps and all, each tank covers at least half its length; over a valley under a force field
// it drives on its bridge.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace arena_drive {

using namespace tsl;

constexpr int kArenaFirst = 23, kArenaLast = 39;
constexpr int kRightKey = 68, kLeftKey = 65;

class ArenaDrive : public ::testing::TestWithParam<int> {};

TEST_P(ArenaDrive, TwoSecondsFromRestFromItsStart) {
    const int room = GetParam();
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, room));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    auto x = [&](int p) { return game.Get(game.Global(g::player)[p], v::x).Real(); };
    auto rest = [&] {
        for (int k = 0; k < 6 * speed; ++k) {
            const bool still = std::abs(game.Get(game.Global(g::player)[0], v::phy_speed).Real()) < 0.05 &&
                               std::abs(game.Get(game.Global(g::player)[1], v::phy_speed).Real()) < 0.05;
            if (still && k > 5) break;
            game.Step(1);
        }
    };
    rest();
    const Value tank0 = game.Global(g::player)[0];
    const double length = game.Get(tank0, v::bbox_right).Real() - game.Get(tank0, v::bbox_left).Real();
    // Each towards the arena's middle, where its ground goes on.
    const double w = game.Global(g::room_width).Real();
    const int dir[2] = {x(0) < w / 2 ? 1 : -1, x(1) < w / 2 ? 1 : -1};
    const double from[2] = {x(0), x(1)};
    const int key = dir[0] > 0 ? kRightKey : kLeftKey;
    game.KeyDown(key);
    game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, dir[1] * 32767);
    game.Step(2 * speed);
    game.KeyUp(key);
    game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 0);
    double moved[2];
    // Past a side of the arena a tank comes in at the other.
    for (int p = 0; p < 2; ++p) moved[p] = std::remainder(x(p) - from[p], w) * dir[p];
    char line[128];
    snprintf(line, sizeof line, "room %d: keys %.0f px, pad %.0f px", room, moved[0], moved[1]);
    for (int p = 0; p < 2; ++p) EXPECT_GE(moved[p], length / 2) << "player " << p;
    printf("%s (a tank %.0f px)\n", line, length);
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(EveryArena, ArenaDrive, ::testing::Range(kArenaFirst, kArenaLast + 1));

}  // namespace arena_drive

namespace arena_fields {

using namespace tsl;
using arena_drive::kLeftKey;
using arena_drive::kRightKey;

// The arenas with force fields over a valley's bridge, the way each player drives from its start
// so that it crosses one (in 2b the keyboard's tank the left valley's and the pad's the right
// one's, in 4a the pad's the middle one's and, held on, the keyboard's too) and for how long: held
// on, a tank goes over the next hill at full speed and flies off it through the field.
struct FieldDrive {
    int room;
    int dir[2];
    int seconds;
};
const FieldDrive kFieldDrives[] = {{27, {1, 1}, 3}, {27, {1, 1}, 5}, {31, {1, -1}, 3}, {31, {1, -1}, 5}};

class ArenaFields : public ::testing::TestWithParam<FieldDrive> {};

// A tank driven over a valley with a force field crosses it on its bridge, and one that flies
// through the field is not thrown far: a field reaching down to a tank's roof, or met in a jump
// off a hill, pushed it every step it was in its mask, far over the room's top (y -800 to -1500)
// and round the sides for ten seconds and more, down into the other valley's field again.
TEST_P(ArenaFields, ATankDrivenOverTheValleyUnderAFieldIsNotThrownFar) {
    const FieldDrive drive = GetParam();
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, drive.room));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    game.Step(speed);
    auto pos = [&](int p, VarId var) { return game.Get(game.Global(g::player)[p], var).Real(); };
    std::vector<double> fields;
    {
        Frame frame("test", nullptr, nullptr);
        const int n = Value(b::instance_number(o::obj_forcefield)).Int();
        for (int k = 0; k < n; ++k) fields.push_back(Value(at(b::instance_find(o::obj_forcefield, k))[v::x]).Real());
    }
    ASSERT_FALSE(fields.empty());
    const int key = drive.dir[0] > 0 ? kRightKey : kLeftKey;
    game.KeyDown(key);
    game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, drive.dir[1] * 32767);
    double top[2] = {1e9, 1e9};
    bool crossed[2] = {};
    for (int k = 0; k < (drive.seconds + 5) * speed; ++k) {
        if (k == drive.seconds * speed) {
            game.KeyUp(key);
            game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 0);
        }
        game.Step(1);
        for (int p = 0; p < 2; ++p) {
            top[p] = std::min(top[p], pos(p, v::y));
            // Over the valley's middle on its bridge, not in the air.
            for (double fx : fields)
                if (std::abs(pos(p, v::x) - fx) < 12 && pos(p, v::y) > 500) crossed[p] = true;
        }
    }
    EXPECT_TRUE(crossed[0] || crossed[1]) << "neither tank drove over a field's valley on its bridge";
    // Off a hill at full speed, the stick held on in the air, a tank flies up to y -100 or so.
    for (int p = 0; p < 2; ++p) EXPECT_GT(top[p], -250) << "player " << p << " thrown up to y " << top[p];
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(FieldArenas, ArenaFields, ::testing::ValuesIn(kFieldDrives),
                         [](const ::testing::TestParamInfo<FieldDrive>& info) {
                             return "Room" + std::to_string(info.param.room) + "For" +
                                    std::to_string(info.param.seconds) + "s";
                         });

}  // namespace arena_fields

}  // namespace tank_test
