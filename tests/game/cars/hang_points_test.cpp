// Hanging at the top edge of a 6x6 block: the wheels are put in place and the detector is run step
// by step, so the hang lasts exactly as many steps as the test says.
#include <map>
#include <vector>

#include "points_room.h"

namespace cars_test {
namespace {

class Hang : public PointsRoom {
protected:
    static constexpr double kBlockX = 2000, kBlockY = 800;   // the block's centre; it is 288 square
    static constexpr double kTop = kBlockY - 144;
    static constexpr double kSide = kBlockX - 144 - 10;   // just left of the block's left face

    void SetUp() override {
        PointsRoom::SetUp();
        block = Make(o::obj_platform_6x6, kBlockX, kBlockY);
        car = MakeCar(3, kSide - 40, kTop);
        game.Step(1);
        at(car)[v::is_remote] = 0;
    }

    // The body is moved, and the instance's position with it at once (the physics step would
    // only copy it over at the end of the step, and the test runs no step).
    static void Place(const Value& wheel, double x, double y) {
        at(wheel)[v::phy_position_x] = x;
        at(wheel)[v::phy_position_y] = y;
        at(wheel)[v::x] = x;
        at(wheel)[v::y] = y;
    }
    // The first wheel `below` the top edge (negative: above it), the second `second` below it.
    void Wheels(double first, double second, double spread = 0) {
        Place(Var(car, v::wheel), kSide, kTop + first);
        Place(Var(car, v::wheel2), kSide + spread, kTop + second);
    }

    // Runs `steps` detector steps and returns the points paid on each step that paid.
    std::map<int, double> Run(int steps) {
        std::map<int, double> paid;
        for (int n = 1; n <= steps; ++n) {
            Value before = Points();
            Detect(car);
            if (Points() != before) paid[n] = (Points() - before).Real();
        }
        return paid;
    }

    Value block, car;
};

TEST_F(Hang, TwoSeriesAndOnePenalty) {
    Wheels(30, -30);
    ASSERT_NEAR(Var(Var(car, v::wheel), v::y).Real(), kTop + 30, 1e-3);
    const std::map<int, double> expected = {{25, 70}, {26, 35}, {27, 23}, {76, 30}, {77, 15}, {78, 10}, {120, -30}};
    EXPECT_EQ(Run(200), expected);
    EXPECT_EQ(Var(car, v::actiontimer), Value(-60));   // the timer stops at -2 x room speed
    EXPECT_EQ(ActionText(), "what?!");

    // Let go for one step, then hang again: the series are spent, the penalty is not.
    Wheels(30, -30, 60);
    EXPECT_TRUE(Run(1).empty());
    EXPECT_EQ(Var(car, v::actiontimer), Value(90));
    EXPECT_EQ(Var(car, v::boring), Value(0));
    Wheels(30, -30);
    const std::map<int, double> again = {{120, -30}};
    EXPECT_EQ(Run(150), again);
}

// Which placements hang: the first wheel's edge needs no margin, the second wheel's needs more
// than 8 pixels; wheels 40 apart or both above the edge never hang.
TEST_F(Hang, WhatCountsAsHanging) {
    struct Case {
        const char* what;
        double first, second, spread;
        bool hangs;
    };
    const Case cases[] = {
        {"first wheel below", 30, -30, 0, true},
        {"first wheel 5 below", 5, -40, 0, true},
        {"second wheel 5 below", -40, 5, 0, false},
        {"second wheel 9 below", -40, 9, 0, true},
        {"second wheel 30 below", -30, 30, 0, true},
        {"wheels 40 apart", 30, -30, 40, false},
        {"wheels 39 apart", 30, -30, 39, true},
        {"both above the edge", -25, -60, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wheels(c.first, c.second, c.spread);
        Run(1);
        EXPECT_EQ(Var(car, v::actiontimer), Value(c.hangs ? 89 : 90));
        Wheels(0, 0, 100);
        Run(1);
    }
}

// A remote copy counts the same, but only the owner pays.
TEST_F(Hang, RemoteCopyCountsButSendsNothing) {
    at(car)[v::is_remote] = 1;
    Wheels(30, -30);
    EXPECT_TRUE(Run(130).empty());
    EXPECT_EQ(Var(car, v::tightscore1), Value(3));
    EXPECT_EQ(Var(car, v::tightscore2), Value(3));
    EXPECT_EQ(Var(car, v::boring), Value(1));
    EXPECT_EQ(Var(car, v::tpts), Value(10));
}

}  // namespace
}  // namespace cars_test
