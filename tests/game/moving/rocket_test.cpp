// The rocket: the aeroplane placed on end, upright on its joint; its start from the placer's
// turn, its travel and turns, the press a car gives it, its flames and its backdrop.
#include "moving_room.h"

namespace moving_test {
namespace {

using Rockets = MovingRoom;

TEST_F(Rockets, PlacedOnEndItsJointTurnsItUpright) {
    Value rocket = Rocket(1000, 600, 90);
    ASSERT_TRUE(Exists(rocket));
    EXPECT_EQ(Var(rocket, v::object_index), Value(o::obj_rocket.index));
    EXPECT_EQ(Var(rocket, v::rot), Value(90));
    EXPECT_NEAR(Real(Var(rocket, v::phy_rotation)), -90, 1e-3) << "as the placer turns it";
    Value anchor = Var(rocket, v::anchor);
    EXPECT_EQ(Var(anchor, v::object_index), Value(o::obj_anchor.index));
    EXPECT_EQ(Var(Var(rocket, v::bck), v::creator), rocket);
    EXPECT_EQ(Body(rocket)->GetType(), b2_dynamicBody);
    game.Step(30);
    EXPECT_NEAR(Real(Var(rocket, v::phy_rotation)), 0, 1);
}

// The start direction and delay depend on the place alone: drawn after reseeding by it, whatever
// was drawn before.
TEST_F(Rockets, TwoAtOneSpotStartAlike) {
    for (double x : {700.0, 1300.0, 2100.0}) {
        SCOPED_TRACE(x);
        Value first = Rocket(x, 500);
        Value up = Var(first, v::up), delay = Value(at(first)[v::alarm][0]);
        b::instance_destroy(first);
        for (int k = 0; k < 7; ++k) b::random(10);
        Value second = Rocket(x, 500);
        EXPECT_EQ(Var(second, v::up), up);
        EXPECT_EQ(Var(second, v::down), Value(1) - up);
        EXPECT_EQ(Value(at(second)[v::alarm][0]), delay);
        b::instance_destroy(second);
    }
}

TEST_F(Rockets, ItsTurnChoosesTheWayItStarts) {
    struct Case {
        double rot;
        double up, go;   // after the start; up -1: as drawn
    };
    const Case cases[] = {{0, 1, 1}, {90, 1, 1}, {270, 0, 1}, {180, -1, 0}};
    for (const Case& c : cases) {
        for (double drawnUp : {0.0, 1.0}) {
            SCOPED_TRACE(std::to_string(c.rot) + " drawn up " + std::to_string(drawnUp));
            Value rocket = Rocket(1500, 600);
            at(rocket)[v::rot] = c.rot;
            at(rocket)[v::up] = drawnUp;
            at(rocket)[v::down] = 1 - drawnUp;
            Started(rocket);
            const double y = Y(rocket);
            game.Step(5);
            EXPECT_EQ(Var(rocket, v::go), Value(c.go));
            const double up = c.up < 0 ? drawnUp : c.up;
            EXPECT_EQ(Var(rocket, v::up), Value(up));
            EXPECT_NEAR(Y(rocket) - y, c.go == 0 ? 0 : (up == 1 ? -25 : 25), 0.5);
            b::instance_destroy(rocket);
        }
    }
}

// A static platform whose lower face lies `gap` above the rocket's top.
Value PlatformAbove(const Value& rocket, double gap) {
    return b::instance_create_layer(at(rocket)[v::x], Real(at(rocket)[v::y]) - 96 - gap - 24, "instances",
                                    o::obj_platform_6x1);
}
Value PlatformBelow(const Value& rocket, double gap) {
    return b::instance_create_layer(at(rocket)[v::x], Real(at(rocket)[v::y]) + 96 + gap + 24, "instances",
                                    o::obj_platform_6x1);
}

TEST_F(Rockets, ASolidJustBeyondItsTopOrBottomTurnsIt) {
    Value rocket = Rocket(1500, 600);
    at(rocket)[v::alarm][0] = 1;
    game.Step(1);
    ASSERT_EQ(Var(rocket, v::up), Value(1));
    Value above = PlatformAbove(rocket, 3);
    double y = Y(rocket);
    game.Step(1);
    EXPECT_EQ(Var(rocket, v::down), Value(1));
    EXPECT_NEAR(Y(rocket) - y, 5, 0.3) << "turned and moved down in one step";
    b::instance_destroy(above);

    // Held both ways it stands, ending every step rising.
    game.Step(1);
    PlatformAbove(rocket, 2);
    PlatformBelow(rocket, 2);
    y = Y(rocket);
    for (int k = 0; k < 10; ++k) {
        game.Step(1);
        EXPECT_EQ(Var(rocket, v::up), Value(1));
        EXPECT_EQ(Var(rocket, v::down), Value(0));
    }
    EXPECT_NEAR(Y(rocket), y, 0.3);
}

TEST_F(Rockets, ItStaysWithinThreeHundredPixelsOfItsStartAndStopsWithoutItsAnchor) {
    Value rocket = Rocket(1500, 600);
    Value anchor = Var(rocket, v::anchor);
    Started(rocket);
    double lowest = 600, highest = 600;
    for (int k = 0; k < 400; ++k) {
        game.Step(1);
        lowest = std::min(lowest, Y(anchor));
        highest = std::max(highest, Y(anchor));
        EXPECT_NEAR(Y(rocket), Y(anchor), 0.5) << "carried with its anchor";
    }
    EXPECT_GE(lowest, 600 - 305 - 1e-3);
    EXPECT_LE(lowest, 600 - 300 + 1e-3);
    EXPECT_LE(highest, 600 + 305 + 1e-3);
    EXPECT_GE(highest, 600 + 300 - 1e-3);
    // An anchor gone by another road ends the travel (the rocket, let go, falls), not the game.
    at(rocket)[v::up] = 1;
    at(rocket)[v::down] = 0;
    b::instance_destroy(anchor);
    const double y = Y(rocket);
    game.Step(10);
    EXPECT_GT(Y(rocket), y) << "no longer rising";
    EXPECT_TRUE(Exists(rocket));
}

// A car landing on a standing rocket presses it down against the joint's motor by no more than
// the joint's 24 pixels.
TEST_F(Rockets, ACarPressesItAtMostTwentyFourPixels) {
    Value rocket = Rocket(1500, 700);
    at(rocket)[v::rot] = 180;
    Value anchor = Var(rocket, v::anchor);
    Value car = Join(0, 1500, 400, 1);
    double deepest = 0;
    for (int k = 0; k < 90; ++k) {
        game.Step(1);
        deepest = std::max(deepest, Y(rocket) - Y(anchor));
    }
    EXPECT_LE(deepest, 24.5);
    EXPECT_GE(deepest, -0.5);
    EXPECT_LT(Real(Var(car, v::y)), 700 - 96) << "the car stands on top";
}

// Flames come six times a second at most, 130 px below the centre, only while rising with
// nothing solid within 140 px below.
TEST_F(Rockets, FlamesOnlyWhileRisingClearOfWhatIsBelow) {
    Value rocket = Rocket(1500, 700);
    at(rocket)[v::alarm][0] = 1;
    Value below = PlatformBelow(rocket, 30);   // its top 126 below the centre
    const double platformTop = Real(Var(below, v::bbox_top));
    CallRecorder spy({"instance_create_layer"});
    std::vector<double> flameSteps;
    for (int k = 0; k < 60; ++k) {
        const size_t before = spy.calls.size();
        const double x = Real(Var(rocket, v::x)), y = Real(Var(rocket, v::y));
        game.Step(1);
        for (size_t i = before; i < spy.calls.size(); ++i) {
            const RecordedCall& c = spy.calls[i];
            if (c.Arg(3) != o::obj_enginefire.index) continue;
            flameSteps.push_back(k);
            EXPECT_EQ(c.self, Real(rocket));
            EXPECT_EQ(c.args[2], Value("foreground"));
            EXPECT_NEAR(c.Arg(0), x, 0.5);
            // The flame is made in the alarm, before this step's move.
            EXPECT_NEAR(c.Arg(1), y + 130, 0.5);
            EXPECT_LT(y + 140, platformTop) << "nothing solid within 140 px below";
            EXPECT_EQ(Var(rocket, v::up), Value(1));
        }
    }
    ASSERT_GE(flameSteps.size(), 8u);
    for (size_t i = 1; i < flameSteps.size(); ++i) EXPECT_GE(flameSteps[i] - flameSteps[i - 1], 5) << i;
    Value flame = Var(rocket, v::myfire);
    EXPECT_EQ(Var(flame, v::creator), rocket);

    // Descending: none.
    at(rocket)[v::up] = 0;
    at(rocket)[v::down] = 1;
    spy.Clear();
    game.Step(30);
    for (const RecordedCall& c : spy.calls) EXPECT_NE(c.Arg(3), o::obj_enginefire.index);
}

// The backdrop stands where its rocket is and wears its colour; it goes with it, its flames stay.
TEST_F(Rockets, TheBackdropFollowsInItsColourAndGoesWithIt) {
    Value rocket = Rocket(1500, 700);
    Value bck = Var(rocket, v::bck), anchor = Var(rocket, v::anchor);
    at(rocket)[v::col] = 255;
    at(rocket)[v::alarm][0] = 1;
    for (int k = 0; k < 20; ++k) {
        game.Step(1);
        EXPECT_EQ(Var(bck, v::x), Var(rocket, v::x)) << k;
        EXPECT_EQ(Var(bck, v::y), Var(rocket, v::y)) << k;
        EXPECT_EQ(Var(bck, v::col), Value(255));
    }
    ASSERT_GT(Count(o::obj_enginefire), 0);
    const int flames = Count(o::obj_enginefire);
    b::instance_destroy(rocket);
    EXPECT_FALSE(Exists(bck));
    EXPECT_FALSE(Exists(anchor));
    EXPECT_EQ(Count(o::obj_enginefire), flames);

    // The backdrop's end takes its rocket too.
    Value second = Rocket(2500, 700);
    b::instance_destroy(Var(second, v::bck));
    EXPECT_FALSE(Exists(second));
}

}  // namespace
}  // namespace moving_test
