// Joints: motors, ids, the field selectors and their units, and joints that go with their bodies.
#include "physics_test_support.h"

using namespace phys;

namespace {

// Two physics-less objects in a room without gravity: joints are made between bound fixtures.
datafile::GameDesc TwoBodies(const GameHarness& h) {
    datafile::GameDesc game;
    game.objects = {Object("base"), Object("arm")};
    h.BindEvents(game);
    // The first argument of Placed is an index into game.objects, so the base stands at (100, 100)
    // and the arm 100 pixels to its right. The anchors and lengths in the tests below are worked
    // out from these two positions.
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 200, 100)}, 0)};
    return game;
}

// Borrowed pointers into the running room. A test that destroys one of the two must not use that
// pointer afterwards.
struct Pair {
    CInstance* base;
    CInstance* arm;
};
// Call this after Start has succeeded, since First looks the instances up in the running room.
// Density 0 makes the base a fixed anchor, as the distance test relies on when it measures from
// (100, 100) under gravity. Pass 1 where both bodies must have mass and be free to move.
Pair Bodies(float baseDensity = 0) {
    Pair p{First(0), First(1)};
    BindBox(p.base, 10, 10, baseDensity);
    BindCircle(p.arm, 10, 1);
    return p;
}

// Degrees per radian, about 57.3. Body variables such as phy_angular_velocity read in degrees,
// while joint angles and motor speeds read in radians.
constexpr double kDeg = 180.0 / 3.14159265358979;

}  // namespace

TEST(PhysicsJoints, RevoluteMotorTurnsAtItsSpeed) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Pair p = Bodies();
    // Anchor at the wheel's centre; motor on at 3 rad/s with ample torque; no limits.
    double j = Call("physics_joint_revolute_create",
                    p.base, {(double)p.base->id, (double)p.arm->id, 200, 100, 0, 0, 0, 1000, 3, 1, 0});
    // A refused joint comes back as -1, as the gear test shows. The reads below need a real id, so
    // stop here without one.
    ASSERT_GE(j, 1);
    h.Step(30);
    // 3 rad/s is about 171.9 degrees per second, and the tolerance is one per cent of that, about
    // 1.7.
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_angular_velocity, p.arm), 3 * kDeg, 0.01 * 3 * kDeg);
    // About one second at 3 rad/s; the motor needs a step or two to get up to speed.
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {j, PHY_JOINT_ANGLE}), 3.0, 0.15);
    // The motor speed reads back in the radians per second it was created with, not in the degrees
    // of the body's own velocity.
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {j, PHY_JOINT_MOTOR_SPEED}), 3, 1e-6);
    EXPECT_NEAR(p.arm->x, 200, 1e-3) << "the wheel turns in place";
    // Screen angles turn the other way round from the library's.
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_rotation, p.arm), -p.arm->image_angle, 1e-3);
}

TEST(PhysicsJoints, IdsComeInTurnAndAreNeverReused) {
    // Declared before the harness, so it is destroyed after it and outlives the game it listens
    // to.
    Reports reports;
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Pair p = Bodies(1);
    double b = p.base->id, a = p.arm->id;
    // Both joints get the same arguments: the id must come from a counter, not from the pair of
    // bodies or the anchors.
    double first = Call("physics_joint_distance_create", p.base, {b, a, 100, 100, 200, 100, 0});
    double second = Call("physics_joint_distance_create", p.base, {b, a, 100, 100, 200, 100, 0});
    EXPECT_EQ(second, first + 1);
    Call("physics_joint_delete", p.base, {first});
    // With ids n and n + 1 handed out and n deleted, the next is n + 2. A freed id must stay dead,
    // or a script holding an old one would reach somebody else's joint.
    EXPECT_EQ(Call("physics_joint_distance_create", p.base, {b, a, 100, 100, 200, 100, 0}), second + 1);
    reports.Clear();
    // A dead id reads as NaN, which differs from the 0 that a live joint gives for a field it does
    // not have.
    EXPECT_TRUE(std::isnan(Call("physics_joint_get_value", p.base, {first, PHY_JOINT_LENGTH_1})));
    EXPECT_EQ(reports.reported, std::vector<std::string>{"A joint does not exist"});
}

TEST(PhysicsJoints, JointGoesWithADestroyedBody) {
    Reports reports;
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Pair p = Bodies(1);
    double j = Call("physics_joint_distance_create", p.base, {(double)p.base->id, (double)p.arm->id, 100, 100, 200, 100, 0});
    // A baseline is compared instead of a fixed number, so the check holds whatever else the count
    // includes.
    int before = PhysicsJoint_Count();
    Command_DestroyInstance(p.arm, true);
    // The count is looked at after a whole step, so the joint need not vanish inside the destroy
    // call itself.
    h.Step(1);
    EXPECT_EQ(PhysicsJoint_Count(), before - 1);
    reports.Clear();
    // Asked through the base, because the arm is gone. The value is ignored: what matters is that
    // the id of the lost joint is reported as unknown.
    Call("physics_joint_get_value", p.base, {j, PHY_JOINT_LENGTH_1});
    EXPECT_EQ(reports.reported, std::vector<std::string>{"A joint does not exist"});
}

// Four kinds of joint share one pair of bodies here. No step is run, so the values read are those
// given at creation or by a later set, untouched by the solver.
TEST(PhysicsJoints, FieldsReadAndWriteInTheirUnits) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Pair p = Bodies(1);
    double b = p.base->id, a = p.arm->id;
    double dist = Call("physics_joint_distance_create", p.base, {b, a, 100, 100, 200, 100, 0});
    // The limits -30 and 45 go in as degrees and are switched on by the 1 after them.
    double rev = Call("physics_joint_revolute_create", p.base, {b, a, 150, 100, -30, 45, 1, 0, 0, 0, 0});
    double rope = Call("physics_joint_rope_create", p.base, {b, a, 100, 100, 200, 100, 150, 0});
    // The reference angle is given as 30 degrees. It is stored with its sign turned and in
    // radians, so it reads as -30 / 57.3, about -0.524.
    double weld = Call("physics_joint_weld_create", p.base, {b, a, 150, 100, 30, 4, 0.5, 0});
    struct Case {
        const char* name;
        double joint;
        int field;
        double expected;
    };
    // The last two rows fix the fallback: a field the joint's kind does not have, or a selector
    // that names no field, reads as 0 and is no error.
    const Case reads[] = {
        {"distance length in pixels", dist, PHY_JOINT_LENGTH_1, 100},
        {"anchor 1 x in pixels", dist, PHY_JOINT_ANCHOR_1_X, 100},
        {"anchor 2 x in pixels", dist, PHY_JOINT_ANCHOR_2_X, 200},
        {"revolute lower limit in degrees", rev, PHY_JOINT_LOWER_ANGLE_LIMIT, -30},
        {"revolute upper limit in degrees", rev, PHY_JOINT_UPPER_ANGLE_LIMIT, 45},
        {"revolute limit switch", rev, PHY_JOINT_ANGLE_LIMITS, 1},
        {"revolute angle in radians", rev, PHY_JOINT_ANGLE, 0},
        {"rope maximum length in pixels", rope, PHY_JOINT_MAX_LENGTH, 150},
        {"weld reference angle turned to the library's sense", weld, PHY_JOINT_ANGLE, -30 / kDeg},
        {"weld frequency as given", weld, PHY_JOINT_FREQUENCY, 4},
        {"weld damping ratio as given", weld, PHY_JOINT_DAMPING_RATIO, 0.5},
        {"motor speed of a distance joint", dist, PHY_JOINT_MOTOR_SPEED, 0},
        {"selector out of range", dist, 99, 0},
    };
    for (const Case& c : reads)
        EXPECT_NEAR(Call("physics_joint_get_value", p.base, {c.joint, (double)c.field}), c.expected, 1e-4) << c.name;

    // Lengths are written in metres and read in pixels.
    Call("physics_joint_set_value", p.base, {dist, PHY_JOINT_LENGTH_1, 10});
    // The room has 10 pixels to the metre, so 10 metres read as 100 pixels. A write taken as
    // pixels would read back as 10.
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {dist, PHY_JOINT_LENGTH_1}), 100, 1e-3);
    Call("physics_joint_set_value", p.base, {rope, PHY_JOINT_MAX_LENGTH, 5});
    // 5 metres become 50 pixels, down from the 150 pixels given at creation.
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {rope, PHY_JOINT_MAX_LENGTH}), 50, 1e-3);
    // A distance joint has no motor: the write is dropped and the field still reads 0.
    Call("physics_joint_set_value", p.base, {dist, PHY_JOINT_MOTOR_SPEED, 5});
    EXPECT_EQ(Call("physics_joint_get_value", p.base, {dist, PHY_JOINT_MOTOR_SPEED}), 0);
    Call("physics_joint_set_value", p.base, {rev, PHY_JOINT_UPPER_ANGLE_LIMIT, 60});
    // Angle limits use degrees both ways, unlike lengths. 60 stays above the lower limit of -30,
    // so the pair keeps its order.
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {rev, PHY_JOINT_UPPER_ANGLE_LIMIT}), 60, 1e-4);
}

TEST(PhysicsJoints, DistanceJointHoldsItsNewLength) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Pair p = Bodies(0);
    double j = Call("physics_joint_distance_create",
                    p.base, {(double)p.base->id, (double)p.arm->id, 100, 100, 200, 100, 0});
    Call("physics_joint_set_value", p.base, {j, PHY_JOINT_LENGTH_1, 5});
    // Gravity is turned on after the joint is shortened, so the arm has to be drawn in and then
    // held against a steady pull.
    Call("physics_world_gravity", p.base, {0, 10});
    h.Step(120);
    // 5 metres are 50 pixels, half the starting distance. The arm may swing, so the distance from
    // the fixed base is checked and not its place.
    EXPECT_NEAR(std::hypot(p.arm->x - 100, p.arm->y - 100), 50, 0.5);
}

TEST(PhysicsJoints, GearNeedsRevoluteOrPrismaticJoints) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Pair p = Bodies(0);
    double b = p.base->id, a = p.arm->id;
    double rev = Call("physics_joint_revolute_create", p.base, {b, a, 200, 100, 0, 0, 0, 0, 0, 0, 0});
    double dist = Call("physics_joint_distance_create", p.base, {b, a, 100, 100, 200, 100, 0});
    // The revolute joint alone would be accepted, so the -1 is due to the distance joint, which
    // has no single angle or travel for a gear to couple.
    EXPECT_EQ(Call("physics_joint_gear_create", p.base, {b, a, rev, dist, 1}), -1);
}

TEST(PhysicsJoints, WheelMotorDrivesTheWheelThroughItsSpring) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Pair p = Bodies(0);
    double j = Call("physics_joint_wheel_create",
                    p.base, {(double)p.base->id, (double)p.arm->id, 200, 100, 0, 1, 1, 200, 0, 40, 3, 0});
    ASSERT_GE(j, 1);
    // The wheel was created with its motor on but at speed 0, so the spin measured below comes
    // from this write alone.
    Call("physics_joint_set_value", p.base, {j, PHY_JOINT_MOTOR_SPEED, 10});
    h.Step(30);
    // 10 rad/s is about 573 degrees per second, held to within one per cent.
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_angular_velocity, p.arm), 10 * kDeg, 0.01 * 10 * kDeg);
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {j, PHY_JOINT_FREQUENCY}), 40, 1e-6);
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {j, PHY_JOINT_DAMPING_RATIO}), 3, 1e-6);
}

// A step can turn a body at most a quarter turn. A wheel motor asked for more may only drive its
// wheel up to that limit: what the library cuts off the wheel's spin after the step must not
// stay on the other body as a push from nowhere. Free in space, the pair keeps no spin in sum.
TEST(PhysicsJoints, MotorBeyondTheStepLimitKeepsTheSpinInBalance) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    // Both bodies need mass here. A fixed base would soak up the motor's reaction, and the sum of
    // spin would no longer have to stay at zero.
    Pair p = Bodies(1);
    double j = Call("physics_joint_wheel_create",
                    p.base, {(double)p.base->id, (double)p.arm->id, 200, 100, 0, 1, 1, 200, 0, 25, 0.9, 0});
    ASSERT_GE(j, 1);
    // A quarter turn per step times the steps per second. With an updateSpeed of 30 this is about
    // 47.1 rad/s, and the motor below is asked for about 80.1.
    const double limit = 3.14159265358979 / 2 * World()->updateSpeed;   // radians per second
    Call("physics_joint_set_value", p.base, {j, PHY_JOINT_MOTOR_SPEED, limit * 1.7});
    // Total angular momentum of the pair about the world's origin: each body's own spin plus the
    // part from its centre moving past the origin. Both parts are needed, since the push on an
    // off-centre anchor turns one into the other.
    auto spin = [&] {
        double total = 0;
        for (CInstance* i : {p.base, p.arm}) {
            b2Body* b = i->physicsObject->body;
            b2Vec2 c = b->GetWorldCenter(), v = b->GetLinearVelocity();
            // The library gives inertia about the body's origin. Subtracting mass times the
            // squared distance to the centre of mass moves it to that centre, which the split into
            // own spin and motion requires.
            double centred = b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
            total += centred * b->GetAngularVelocity() + b->GetMass() * (c.x * v.y - c.y * v.x);
        }
        return total;
    };
    b2Body* wheel = p.arm->physicsObject->body;
    b2Body* base = p.base->physicsObject->body;
    for (int step = 0; step < 60; ++step) {
        // The balance is checked after each single step, so an imbalance that later steps would
        // even out still fails.
        h.Step(1);
        // Against the spin the motor gives the wheel: a lost cut would leave it all.
        double wheelSpin = wheel->GetInertia() * std::fabs(wheel->GetAngularVelocity());
        ASSERT_LT(std::fabs(spin()), 0.02 * wheelSpin) << "step " << step;
    }
    // A motor sets the difference between the two spins, and the base turns the opposite way, so
    // the difference is held to the limit. The factor leaves room for float rounding.
    EXPECT_LE(std::fabs(wheel->GetAngularVelocity() - base->GetAngularVelocity()), limit * 1.0001);
    // Scripts read back the speed they asked for.
    EXPECT_NEAR(Call("physics_joint_get_value", p.base, {j, PHY_JOINT_MOTOR_SPEED}), limit * 1.7, 1e-3);
}
