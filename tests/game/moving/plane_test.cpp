// The aeroplane: its start from the placer's turn, its range and its turns at parts ahead, what
// it carries in a turning step, its loop outside the start room and the lobby, and the
// wrap-around mode.
#include "moving_room.h"

namespace moving_test {
namespace {

using Planes = MovingRoom;

TEST_F(Planes, ItsTurnChoosesTheWayItFlies) {
    ASSERT_TRUE(game.WaitForAudioGroups());
    struct Case {
        double rot;
        double left, right, go;
        double dx;   // over 4 steps after the start
    };
    const Case cases[] = {{0, 1, 0, 1, -20}, {180, 0, 1, 1, 20}, {90, 1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        Value plane = Plane(1900, 500);
        ASSERT_EQ(Var(plane, v::object_index), Value(o::obj_plane.index));
        at(plane)[v::rot] = c.rot;   // as level code turns it; the placer's 90 would make a rocket
        Value anchor = Var(plane, v::anchor);
        Started(plane);
        const double x = X(plane), ax = X(anchor);
        game.Step(4);
        EXPECT_EQ(Var(plane, v::go), Value(c.go));
        EXPECT_EQ(Var(plane, v::left), Value(c.left));
        EXPECT_EQ(Var(plane, v::right), Value(c.right));
        EXPECT_NEAR(X(plane) - x, c.dx, 0.5);
        EXPECT_NEAR(X(anchor) - ax, c.dx, 1e-3) << "the anchor goes along";
        const bool sounding = b::audio_is_playing(Var(plane, v::plsnd)) ? true : false;
        EXPECT_EQ(sounding, c.go == 1) << "its loop";
        b::instance_destroy(plane);
    }
}

// Two planes placed at one spot wait alike, whatever was drawn between.
TEST_F(Planes, TwoAtOneSpotWaitAlike) {
    Value first = Plane(1300, 500);
    Value delay = Value(at(first)[v::alarm][0]);
    b::instance_destroy(first);
    for (int k = 0; k < 5; ++k) b::random(10);
    Value second = Plane(1300, 500);
    EXPECT_EQ(Value(at(second)[v::alarm][0]), delay);
}

TEST_F(Planes, ItTurnsInTheFirstStepBeyondItsRange) {
    Value plane = Plane(1900, 500);
    Value anchor = Var(plane, v::anchor);
    Started(plane);
    std::vector<double> xs;
    for (int k = 0; k < 300; ++k) {
        game.Step(1);
        xs.push_back(X(anchor));
    }
    const double lowest = *std::min_element(xs.begin(), xs.end());
    const double highest = *std::max_element(xs.begin(), xs.end());
    EXPECT_NEAR(lowest, 1900 - 305, 1e-2) << "on the bound it flies on, one step past it turns";
    EXPECT_NEAR(highest, 1900 + 305, 1e-2);
    // The turning step stands.
    int standing = 0;
    for (size_t k = 1; k < xs.size(); ++k)
        if (std::abs(xs[k] - xs[k - 1]) < 1e-3) ++standing;
        else EXPECT_NEAR(std::abs(xs[k] - xs[k - 1]), 5, 1e-2) << k;
    EXPECT_GE(standing, 2);
}

// A part within 5 px of both noses turns it in every step; it never moves.
TEST_F(Planes, HemmedInItTurnsEveryStep) {
    Value plane = Plane(1900, 500);
    b::instance_create_layer(1900 - 96 - 3 - 144, 500, "instances", o::obj_platform_6x1);
    b::instance_create_layer(1900 + 96 + 3 + 144, 500, "instances", o::obj_platform_6x1);
    Started(plane);
    const double x = X(plane);
    double left = Real(Var(plane, v::left));
    for (int k = 0; k < 6; ++k) {
        game.Step(1);
        EXPECT_EQ(Var(plane, v::left), Value(1 - left)) << k;
        left = 1 - left;
        EXPECT_NEAR(X(plane), x, 0.3) << k;
    }
}

class PlaneDeck : public Planes {
protected:
    // A plane standing still with a rider on its deck: settled, then flying left towards a part
    // at its nose, which turns it in the next step.
    Value Ready() {
        Value plane = plane_;
        for (int k = 0; k < 60; ++k) game.Step(1);
        at(plane)[v::go] = 1;
        at(plane)[v::left] = 1;
        at(plane)[v::right] = 0;
        b::instance_create_layer(X(plane) - 96 - 3 - 144, Y(plane), "instances", o::obj_platform_6x1);
        return plane;
    }
    void SetUp() override {
        Planes::SetUp();
        plane_ = Plane(1900, 700);
        at(plane_)[v::alarm][0] = -1;   // held until the rider is on
    }
    Value plane_;
};

TEST_F(PlaneDeck, InATurningStepACarGoesTheNewWayByItsWheelsOnce) {
    Value car = Join(0, 1900, 600, 1);
    Value plane = Ready();
    Value wheel = Var(car, v::wheel), wheel2 = Var(car, v::wheel2);
    const double x = X(car), w1 = X(wheel), w2 = X(wheel2), px = X(plane);
    game.Step(1);
    EXPECT_EQ(Var(plane, v::right), Value(1)) << "turned";
    EXPECT_NEAR(X(plane), px, 0.3) << "standing";
    EXPECT_NEAR(X(car) - x, 5, 0.5) << "once, not once a wheel, nor as a player";
    EXPECT_NEAR(X(wheel) - w1, 5, 0.5);
    EXPECT_NEAR(X(wheel2) - w2, 5, 0.5);
}

TEST_F(PlaneDeck, InATurningStepADriverOnFootGoesTheNewWay) {
    Value driver = Join(0, 1900, 600, 0);
    Value plane = Ready();
    const double x = X(driver);
    game.Step(1);
    EXPECT_EQ(Var(plane, v::right), Value(1));
    EXPECT_NEAR(X(driver) - x, 5, 0.5);
}

// A wheel whose car is gone rides along untouched, and the plane flies on.
TEST_F(PlaneDeck, AWheelWithoutItsCarIsLeftAlone) {
    Value car = Join(0, 1900, 600, 1);
    Value plane = Ready();
    Value wheel = Var(car, v::wheel);
    at(wheel)[v::creator] = -4;
    at(Var(car, v::wheel2))[v::creator] = -4;
    const double x = X(car);
    game.Step(1);
    EXPECT_EQ(Var(plane, v::right), Value(1));
    EXPECT_NEAR(X(car), x, 0.5);
}

TEST_F(Planes, InTheStartRoomAndTheLobbyItPlaysNoLoop) {
    ASSERT_TRUE(game.WaitForAudioGroups());
    for (int room : {6, 1}) {
        SCOPED_TRACE(room);
        global[g::room] = room;
        ASSERT_TRUE(game.StepToRoom(room, 10));
        if (!b::layer_exists("bg_instances")) b::layer_create(100, "bg_instances");
        Value plane = b::instance_create_layer(1000, 300, "instances", o::obj_plane);
        at(plane)[v::alarm][0] = 1;
        game.Step(5);
        EXPECT_EQ(Var(plane, v::go), Value(1));
        EXPECT_EQ(Var(plane, v::plsnd), Value(-4));
        b::instance_destroy(plane);
    }
}

// Without its range it leaves the room at one edge and comes back at the other, its anchor along.
TEST_F(Planes, WithoutARangeItWrapsAtTheRoomsEdges) {
    const double width = Real(global[g::room_width]);
    Value plane = Plane(width - 200, 500, 180);
    Value anchor = Var(plane, v::anchor);
    at(plane)[v::changedir] = 0;
    Started(plane);
    bool wrapped = false;
    for (int k = 0; k < 60 && !wrapped; ++k) {
        game.Step(1);
        wrapped = X(plane) < 100;
    }
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(Var(plane, v::right), Value(1));
    EXPECT_NEAR(X(anchor), X(plane), 1);
}

}  // namespace
}  // namespace moving_test
