// The fan placed as the placer sends it, blowing along the way it faces: what its stream reaches
// gets the force in the step's own physics, once per kind and fan.
#include "game/moving/moving_room.h"

namespace active_test {
namespace {

using namespace tsl;
using moving_test::MovingRoom;

constexpr double kFanX = 1500, kFanY = 700;

class Fan : public MovingRoom {
protected:
    // The fan at (kFanX, kFanY) placed turned by `rot`.
    static Value PlaceFan(double rot) { return Place(2, 11, kFanX, kFanY, rot); }
    // The forces given in the next step, as (self, fx, fy) with the point checked to be the
    // pushed instance's own origin.
    std::vector<std::vector<double>> ForcesOfAStep() {
        CallRecorder forces({"physics_apply_force"});
        game.Step(1);
        std::vector<std::vector<double>> out;
        for (const RecordedCall& c : forces.Of("physics_apply_force")) {
            out.push_back({c.self, c.Arg(2), c.Arg(3)});
            lastPoint = {c.Arg(0), c.Arg(1)};
        }
        return out;
    }
    std::vector<double> lastPoint;
};

// Each of the four placed turns blows its own way: a car 300 px out along it gets the force at
// its origin, one 300 px the other way nothing.
TEST_F(Fan, EachPlacedTurnBlowsItsWay) {
    struct Case {
        double rot;
        int dx, dy;
    };
    const Case cases[] = {{0, 0, -1}, {90, -1, 0}, {180, 0, 1}, {270, 1, 0}};
    Value car = Join(0, 300, 300), behind = Join(1, 600, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        Value fan = PlaceFan(c.rot);
        ASSERT_TRUE(Exists(fan));
        EXPECT_EQ(Value(at(fan)[v::phy_rotation]), Value(-c.rot));
        MoveCar(car, kFanX + 300 * c.dx, kFanY + 300 * c.dy);
        MoveCar(behind, kFanX - 300 * c.dx, kFanY - 300 * c.dy);
        game.Step(1);
        const std::vector<double> origin = {Value(at(car)[v::x]).Real(), Value(at(car)[v::y]).Real()};
        auto forces = ForcesOfAStep();
        ASSERT_EQ(forces.size(), 1u);
        EXPECT_EQ(forces[0], (std::vector<double>{car.Real(), 100.0 * c.dx, 100.0 * c.dy}));
        EXPECT_EQ(lastPoint, origin);
        b::instance_destroy(fan);
    }
}

// The rotation is matched within 0.00001 degrees: +90 is none of the four, -90.000005 is -90.
TEST_F(Fan, ARotationOffTheFourBlowsNothing) {
    Value fan = PlaceFan(90);
    Value car = Join(0, kFanX - 300, kFanY);
    Value right = Join(1, kFanX + 300, kFanY);
    at(fan)[v::phy_rotation] = 90;
    EXPECT_TRUE(ForcesOfAStep().empty()) << "+90";
    at(fan)[v::phy_rotation] = -90.000005;
    auto forces = ForcesOfAStep();
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0], (std::vector<double>{car.Real(), -100, 0}));
    EXPECT_NE(forces[0][0], right.Real());
}

// A solid part's origin 200 px out ends the stream there: a car beyond it is left alone until the
// part goes. A movable blocker (a football, itself pushed) sets the reach even with a solid one
// nearer, so that a car between the two is pushed again.
TEST_F(Fan, BlockersShortenTheStream) {
    Value fan = PlaceFan(0);
    Value car = Join(0, kFanX, kFanY - 300);
    Value block = b::instance_create_layer(kFanX, kFanY - 200, "instances", o::obj_platform_1x1);
    EXPECT_TRUE(ForcesOfAStep().empty());
    EXPECT_EQ(Value(at(fan)[v::dist]), Value(200));
    b::instance_destroy(block);
    auto forces = ForcesOfAStep();
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0][0], car.Real()) << "the stream's whole reach once the part is gone";

    b::instance_create_layer(kFanX, kFanY - 150, "instances", o::obj_platform_1x1);
    Value ball = Place(4, 4, kFanX, kFanY - 450);
    at(ball)[v::phy_active] = 0;   // held where it is put
    game.Step(1);
    forces = ForcesOfAStep();
    EXPECT_NEAR(Value(at(fan)[v::dist]).Real(), 450, 1) << "the movable blocker's distance";
    ASSERT_EQ(forces.size(), 2u);
    EXPECT_EQ(forces[0][0], car.Real());
    EXPECT_EQ(forces[1][0], ball.Real()) << "the blocker itself reaches into the cut stream";
}

// One of each kind a step: of two cars the one the query reports, then a crate after the car (in
// the build phase, where crates live: the fan blows in both phases).
TEST_F(Fan, OneOfEachKindIsPushed) {
    o::obj_control[v::build] = 1;
    PlaceFan(0);
    Value first = Join(0, kFanX, kFanY - 250);
    Value second = Join(1, kFanX, kFanY - 400);
    Value crate = b::instance_create_layer(kFanX + 40, kFanY - 120, "instances", o::obj_crate);
    ASSERT_TRUE(moving_test::Body(crate) != nullptr) << "the crate's body";
    auto forces = ForcesOfAStep();
    ASSERT_EQ(forces.size(), 2u);
    EXPECT_TRUE(forces[0][0] == first.Real() || forces[0][0] == second.Real()) << forces[0][0];
    EXPECT_EQ(forces[1], (std::vector<double>{crate.Real(), 0, -100}));
    // The force acts in the world's step: the blown crate falls slower than a twin out of the
    // stream.
    Value twin = b::instance_create_layer(kFanX + 1000, kFanY - 120, "instances", o::obj_crate);
    for (int k = 0; k < 10; ++k) game.Step(1);
    EXPECT_LT(Value(at(crate)[v::phy_speed_y]).Real(), Value(at(twin)[v::phy_speed_y]).Real() - 0.01);
}

}  // namespace
}  // namespace active_test
