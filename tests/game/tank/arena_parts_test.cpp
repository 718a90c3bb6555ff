// The arenas' own parts. Every part that carries an instance code is there once the arena is built,
// holding the value its code gave it over its object's default: the winter-only ice ledges gone
// outside winter and kept in it, the flags and force fields turned, the sliding platforms, the
// planes in their wrap-around mode and the mirrored rotating platform set going; and those values
// do what they say once the arena runs. A battle in every arena starts with the tanks at their
// starts and, the two driven towards each other over the ground between them, runs on without a
// report, neither tank counted out by the fall line.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kKeyDrive = 68;   // D: the keyboard player's right
constexpr int kStickPush = 24000;

// A tank match's state for the keyboard and a pad, entering `room` as a match enters an arena.
class ArenaMatch {
public:
    bool Begin(double winter) {
        if (StartTankMatch(game, device) < 0) return false;
        Frame frame("test", nullptr, nullptr);
        global[g::winter] = winter;
        return true;
    }
    bool Enter(int room) { return EnterArena(game, room); }
    // The instances of `object` in the room, in creation order.
    static std::vector<Value> All(ObjectId object) {
        std::vector<Value> out;
        const int n = Value(b::instance_number(object)).Int();
        for (int k = 0; k < n; ++k) out.push_back(b::instance_find(object, k));
        return out;
    }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }

    GameHarness game;
    int device = -1;   // the harness's pad, player 1's
};

// One coded part's value, over every instance of its object in the arena (sorted): what its own
// Create would give is not there.
struct CodedValue {
    int room;
    const char* name;
    ObjectId object;
    VarId var;
    std::vector<double> values;
};

const CodedValue kCodedValues[] = {
    {25, "rm_tankarena1c", o::obj_smallflag, v::rot, {90}},
    {26, "rm_tankarena2", o::obj_smallflag, v::rot, {90, 90}},
    {27, "rm_tankarena2b", o::obj_forcefield, v::rot, {85, 95}},
    {31, "rm_tankarena4a", o::obj_forcefield, v::rot, {95}},
    {31, "rm_tankarena4a", o::obj_platform_6x1_R, v::right, {1}},
    {31, "rm_tankarena4a", o::obj_platform_6x1_R, v::left, {0}},
    {36, "rm_tankarena5c", o::obj_plane, v::changedir, {0, 0, 0, 0}},
    {36, "rm_tankarena5c", o::obj_plane, v::left, {1, 1, 1, 1}},
    {36, "rm_tankarena5c", o::obj_plane, v::right, {0, 0, 1, 1}},
    {36, "rm_tankarena5c", o::obj_rotator, v::flip, {-1}},
    {38, "rm_tankarena6b", o::obj_platform_6x1_R, v::right, {0, 1}},
    {38, "rm_tankarena6b", o::obj_platform_6x1_R, v::left, {0, 1}},
};

// The arenas whose code 0 keeps its part only in winter: an ice ledge each.
const int kWinterArenas[] = {23, 27, 28, 29, 30, 31, 32, 33, 37, 38};

class ArenaParts : public ::testing::TestWithParam<double> {
protected:
    void TearDown() override { match.game.Finish(); }
    ArenaMatch match;
};

TEST_P(ArenaParts, EachCodedPartHoldsItsValueAndTheWinterLedgesFollowTheSeason) {
    const double winter = GetParam();
    ASSERT_TRUE(match.Begin(winter)) << match.game.Error();
    for (int room = 23; room <= 39; ++room) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(match.Enter(room));
        Frame frame("test", nullptr, nullptr);
        for (const CodedValue& row : kCodedValues) {
            if (row.room != room) continue;
            SCOPED_TRACE(row.name);
            std::vector<double> got;
            for (const Value& id : ArenaMatch::All(row.object)) got.push_back(ArenaMatch::Real(id, row.var));
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, row.values);
        }
        const bool guarded = std::find(std::begin(kWinterArenas), std::end(kWinterArenas), room) != std::end(kWinterArenas);
        EXPECT_EQ(Value(b::instance_number(o::obj_platform_ice)).Int(), guarded && winter != 0 ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seasons, ArenaParts, ::testing::Values(0.0, 1.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param != 0 ? std::string("Winter") : std::string("Summer");
                         });

// What the values do: in 5c every plane flies left in the wrap-around mode, also the two whose
// code said right (a level's plane starts the way its turn says); the sliding platforms go the
// way their flags say, and the mirrored rotating platform turns the other way round.
TEST(ArenaPartsMove, ThePlanesAndPlatformsGoTheWayTheirCodesSay) {
    ArenaMatch match;
    ASSERT_TRUE(match.Begin(0)) << match.game.Error();
    ASSERT_TRUE(match.Enter(36));
    match.game.Step(200);
    {
        Frame frame("test", nullptr, nullptr);
        std::vector<Value> planes = ArenaMatch::All(o::obj_plane);
        ASSERT_EQ(planes.size(), 4u);
        for (const Value& plane : planes) {
            SCOPED_TRACE(ArenaMatch::Real(plane, v::xstart));
            EXPECT_EQ(ArenaMatch::Real(plane, v::go), 1);
            EXPECT_EQ(ArenaMatch::Real(plane, v::left), 1);
            EXPECT_EQ(ArenaMatch::Real(plane, v::right), 0);
            EXPECT_EQ(ArenaMatch::Real(plane, v::changedir), 0);
        }
        // The leftmost plane has gone out at the left edge and come in at the right one by now.
        double moved = 0;
        for (const Value& plane : planes)
            moved = std::max(moved, ArenaMatch::Real(plane, v::x) - ArenaMatch::Real(plane, v::xstart));
        EXPECT_GT(moved, 0) << "no plane wrapped round to the right edge";
        Value rotator = b::instance_find(o::obj_rotator, 0);
        EXPECT_GT(ArenaMatch::Real(rotator, v::rot), 0) << "a quarter turn every three seconds";
        EXPECT_GT(ArenaMatch::Real(rotator, v::phy_rotation), 45) << "mirrored, its joint angle goes up";
    }
    match.game.Finish();

    ArenaMatch sliding;
    ASSERT_TRUE(sliding.Begin(0)) << sliding.game.Error();
    ASSERT_TRUE(sliding.Enter(38));
    sliding.game.Step(30);
    {
        Frame frame("test", nullptr, nullptr);
        for (const Value& platform : ArenaMatch::All(o::obj_platform_6x1_R)) {
            // The body moves on while the build round holds the world; `x` follows when it runs again.
            const double travel = ArenaMatch::Real(platform, v::phy_position_x) - ArenaMatch::Real(platform, v::xstart);
            if (ArenaMatch::Real(platform, v::right) == 1) {
                EXPECT_GT(travel, 60);
            } else {
                EXPECT_LT(travel, -60);
            }
        }
    }
    sliding.game.Finish();
}

// A battle in each arena: the tanks stand at their starts, and a few hundred frames on, the two
// having driven towards each other all the while, both are in play, neither counted out by the
// fall line (the valleys between the starts lie above it too), with no runtime report.
class ArenaBattle : public ::testing::TestWithParam<int> {};

TEST_P(ArenaBattle, StartsAtTheStartsAndPlaysOn) {
    const int room = GetParam();
    ArenaMatch match;
    ASSERT_TRUE(match.Begin(0)) << match.game.Error();
    ASSERT_TRUE(match.Enter(room));
    match.game.Step(6);
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 2; ++i) at(global[g::player][i])[v::iamready] = 1;
    }
    bool battle = false;
    for (int k = 0; k < 900 && !battle; ++k) {
        match.game.Step(1);
        battle = match.game.Get(o::obj_control, v::race) == Value(1);
    }
    ASSERT_TRUE(battle) << "the battle never started";
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            Value tank = global[g::player][i];
            ASSERT_TRUE(static_cast<bool>(b::instance_exists(tank)));
            EXPECT_NEAR(ArenaMatch::Real(tank, v::x), Value(global[g::startx][i]).Real(), 1);
            EXPECT_NEAR(ArenaMatch::Real(tank, v::y), Value(global[g::starty][i]).Real(), 1);
        }
    }
    // Player 0 drives right all the while and player 1 left, over the valleys, bridges and humps
    // between the starts.
    match.game.KeyDown(kKeyDrive);
    match.game.PadAxis(match.device, SDL_CONTROLLER_AXIS_LEFTX, -kStickPush);
    match.game.Step(400);
    match.game.KeyUp(kKeyDrive);
    match.game.PadAxis(match.device, SDL_CONTROLLER_AXIS_LEFTX, 0);
    {
        Frame frame("test", nullptr, nullptr);
        const double fallLine = Value(global[g::room_height]).Real() - 280;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            Value tank = global[g::player][i];
            ASSERT_TRUE(static_cast<bool>(b::instance_exists(tank)));
            EXPECT_EQ(ArenaMatch::Real(tank, v::playerstate), 1);
            EXPECT_LT(ArenaMatch::Real(tank, v::y), fallLine);
            EXPECT_EQ(Value(global[g::falls][i]), Value(0));
            EXPECT_EQ(Value(global[g::death][i]), Value(0));
        }
        EXPECT_EQ(Value(global[g::deathcount]), Value(0));
    }
    EXPECT_EQ(match.game.Unannounced(), "");
    match.game.Finish();
}

INSTANTIATE_TEST_SUITE_P(EveryArena, ArenaBattle, ::testing::Range(23, 40));

}  // namespace
}  // namespace tank_test
