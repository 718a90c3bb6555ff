// A tank arena entered as a match enters it: the controller's room start arms the build round,
// which makes a helicopter for each of the two players at the arena's first and third starts, on
// the ground the arena lays across its width, with the build-round sound; ready at once, each
// helicopter delivers its tank, and the battle starts with both tanks at their starts.
#include <gtest/gtest.h>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kFirstArena = 23;

class Arena : public ::testing::Test {
protected:
    void SetUp() override {
        int device = -1;
        pad = StartTankMatch(game, device);
        ASSERT_GE(pad, 0) << "the title menu with a pad: " << game.Error();
        Frame frame("test", nullptr, nullptr);
        global[g::startinitialized] = 0;
        global[g::gameroom] = kFirstArena;
        global[g::room] = kFirstArena;
    }
    void TearDown() override { game.Finish(); }

    static Value First(ObjectId object) { return b::instance_find(object, 0); }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }

    GameHarness game;
    int pad = -1;
};

TEST_F(Arena, TheBuildRoundThenTheBattleAtTheArenasStarts) {
    ASSERT_TRUE(game.StepToRoom(kFirstArena, 5));
    game.Step(6);
    Frame frame("test", nullptr, nullptr);
    ASSERT_EQ(Value(b::instance_number(o::obj_player)).Int(), 2);
    const ObjectId starts[2] = {o::obj_start1, o::obj_start3};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Value copter = global[g::player][i];
        ASSERT_TRUE(static_cast<bool>(b::instance_exists(copter)));
        EXPECT_EQ(Real(copter, v::playerstate), 2);
        EXPECT_EQ(Value(global[g::startx][i]), Value(at(First(starts[i]))[v::x]));
        EXPECT_EQ(Value(global[g::starty][i]), Value(at(First(starts[i]))[v::y]));
    }
    EXPECT_TRUE(static_cast<bool>(b::audio_is_playing(133)));
    EXPECT_GE(Value(b::instance_number(o::obj_destruct_parent)).Int(), 4) << "ground across the width";
    EXPECT_EQ(Value(o::obj_control[v::build]), Value(1));

    // Both ready: each helicopter flies to its start and lets its tank go; the battle follows.
    for (int i = 0; i < 2; ++i) at(global[g::player][i])[v::iamready] = 1;
    bool battle = false;
    for (int k = 0; k < 900 && !battle; ++k) {
        game.Step(1);
        battle = Value(o::obj_control[v::race]) == Value(1);
    }
    ASSERT_TRUE(battle) << "the battle never started";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Value tank = global[g::player][i];
        ASSERT_TRUE(static_cast<bool>(b::instance_exists(tank)));
        EXPECT_EQ(Real(tank, v::playerstate), 1);
        EXPECT_EQ(Value(global[g::ammo][0][i]), Value(3));
        EXPECT_NEAR(Real(tank, v::x), Value(global[g::startx][i]).Real(), 1);
    }
    EXPECT_EQ(Value(global[g::pause]), Value(1)) << "held for the banner";
}

}  // namespace
}  // namespace tank_test
