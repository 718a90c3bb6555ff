// Room-edge wrap-around on the packed game, on bodies of the test's own in room 1 (a room with a
// physics world), high above everything the room holds.
#include <gtest/gtest.h>

#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/instance.h"

namespace parts_test {
namespace {

using namespace tsl;

constexpr double kHeight = -3000;

class WrapAround : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(29);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        frame = new Frame("test", nullptr, nullptr);
        width = Value(global[g::room_width]).Real();
    }
    void TearDown() override { delete frame; }

    // An instance of `object` with a box body of half size `half` (density 0: static).
    static Value Body(ObjectId object, double x, double y, double half, double density) {
        Value id = Command_CreateInstance((float)x, (float)y, object.index)->id;
        TSL_WITH(id) {
            Value fix = b::physics_fixture_create();
            b::physics_fixture_set_polygon_shape(fix);
            for (auto [px, py] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
                b::physics_fixture_add_point(fix, px, py);
            b::physics_fixture_set_density(fix, density);
            b::physics_fixture_bind(fix, id);
            b::physics_fixture_delete(fix);
        }
        return id;
    }
    static Value Ball(double x, double speed) {
        Value ball = Body(o::obj_particle_parent, x, kHeight, 10, 1);
        at(ball)[v::phy_speed_x] = speed;
        at(ball)[v::phy_rotation] = 30;
        return ball;
    }
    static Value X(const Value& id) { return at(id)[v::phy_position_x]; }

    GameHarness game;
    Frame* frame = nullptr;
    double width = 0;
};

TEST_F(WrapAround, BallsWrapInTheirBands) {
    struct Case {
        double fromRight;   // x as room_width minus this, or (when `left`) x itself
        bool left;
        double speed;
        double landsFromLeft;   // -1: stays
        bool landsRight;
    };
    const Case cases[] = {
        {10, false, 4, 25, false},  {10, false, -4, -1, false}, {4, false, -4, 25, false}, {20, false, 4, -1, false},
        {19, false, 4, 25, false},  {10, true, -4, 25, true},   {10, true, 4, -1, false},  {4, true, 4, 25, true},
    };
    for (const Case& c : cases) {
        double x = c.left ? c.fromRight : width - c.fromRight;
        Value ball = Ball(x, c.speed);
        TSL_WITH(ball) { s::scr_swap_simple(); }
        double want = c.landsFromLeft < 0 ? x : c.landsRight ? width - c.landsFromLeft : c.landsFromLeft;
        EXPECT_EQ(X(ball), Value(want)) << x << " at " << c.speed;
        EXPECT_EQ(at(ball)[v::phy_position_y], Value(kHeight));
        EXPECT_NEAR(Value(at(ball)[v::phy_rotation]).Real(), 30, 1e-3);
        EXPECT_NEAR(Value(at(ball)[v::phy_speed_x]).Real(), c.speed, 1e-3);
        TSL_WITH(ball) { b::instance_destroy(); }
    }
}

// A ball whose landing place holds a part or a car is thrown back faster than it came.
TEST_F(WrapAround, BlockedBallIsThrownBack) {
    for (ObjectId blocker : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent, o::obj_player}) {
        Value wall = Body(blocker, 30, kHeight, 24, 0);
        Value right = Ball(width - 10, 4);
        TSL_WITH(right) { s::scr_swap_simple(); }
        EXPECT_EQ(X(right), Value(width - 10)) << blocker.index;
        EXPECT_NEAR(Value(at(right)[v::phy_speed_x]).Real(), -7.5, 1e-3) << blocker.index;
        b::instance_destroy(wall, false);  // the car among them is a bare body, never set up as a player
        TSL_WITH(right) { b::instance_destroy(); }
    }
    Value wall = Body(o::obj_static_parent, width - 30, kHeight, 24, 0);
    Value left = Ball(10, -4);
    TSL_WITH(left) { s::scr_swap_simple(); }
    EXPECT_EQ(X(left), Value(10));
    EXPECT_NEAR(Value(at(left)[v::phy_speed_x]).Real(), 7.5, 1e-3);
    (void)wall;
}

// The aeroplane takes its anchor along; blocked, it turns round instead.
TEST_F(WrapAround, PlaneTakesItsAnchorOrTurns) {
    Value plane = Ball(width - 10, 4);
    Value anchor = Body(o::obj_particle_parent, width - 10, kHeight - 200, 5, 1);
    at(plane)[v::anchor] = anchor;
    at(plane)[v::right] = 1;
    at(plane)[v::left] = 0;
    TSL_WITH(plane) { s::scr_plane_swap(); }
    EXPECT_EQ(X(plane), Value(25));
    EXPECT_EQ(X(anchor), Value(25));
    // An anchor that is gone is passed over.
    TSL_WITH(anchor) { b::instance_destroy(); }
    at(plane)[v::phy_position_x] = width - 10;
    TSL_WITH(plane) { s::scr_plane_swap(); }
    EXPECT_EQ(X(plane), Value(25));

    Body(o::obj_static_parent, 30, kHeight, 24, 0);
    struct Case {
        double right, left, nowRight, nowLeft;
    };
    for (const Case c : {Case{1, 0, 0, 1}, Case{0, 1, 1, 0}, Case{0, 0, 1, 0}}) {
        at(plane)[v::anchor] = -4;
        at(plane)[v::phy_position_x] = width - 10;
        at(plane)[v::right] = c.right;
        at(plane)[v::left] = c.left;
        TSL_WITH(plane) { s::scr_plane_swap(); }
        EXPECT_EQ(X(plane), Value(width - 10));
        EXPECT_EQ(at(plane)[v::right], Value(c.nowRight)) << c.right << c.left;
        EXPECT_EQ(at(plane)[v::left], Value(c.nowLeft)) << c.right << c.left;
    }
}

}  // namespace
}  // namespace parts_test
