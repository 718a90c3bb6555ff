// The rotating cross: its plus of four pieces, the motor that turns it from the start and takes
// its direction and mirror from `flip` a step later, its unlimited joint, and a load that its
// torque of 70 cannot turn.
#include "moving_room.h"

namespace moving_test {
namespace {

using Crosses = MovingRoom;

constexpr int kMotorSpeed = 7;
constexpr int kLimitOn = 21;

double Scale() { return Physics_CurrentWorld()->scale; }

// Whether a piece of the body holds the room point (x, y).
bool Holds(b2Body* body, double x, double y) {
    const b2Vec2 p((float)(x * Scale()), (float)(y * Scale()));
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (f->TestPoint(p)) return true;
    return false;
}

TEST_F(Crosses, ItsFourPiecesMakeAPlusWithoutGapsOrOverlaps) {
    Value cross = Cross(1900, 600);
    ASSERT_EQ(Var(cross, v::object_index), Value(o::obj_cross.index));
    b2Body* body = Body(cross);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    int pieces = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++pieces;
        EXPECT_NEAR(f->GetDensity(), 1, 1e-6);
        EXPECT_NEAR(f->GetFriction(), 0.2, 1e-6);
        EXPECT_NEAR(f->GetRestitution(), 0.1, 1e-6);
        EXPECT_EQ(f->GetFilterData().groupIndex, 1);
    }
    EXPECT_EQ(pieces, 4);
    // Their masses add up to the plus's area: four arms of 144 by 48 and the 48-pixel centre.
    EXPECT_NEAR(body->GetMass() / (Scale() * Scale()), 4 * 144 * 48 + 48 * 48, 5);
    struct Point {
        double x, y;
        bool inside;
    };
    const Point points[] = {
        {0, 0, true},       {160, 0, true},     {-160, 20, true},   {20, -160, true},   {-20, 160, true},
        {23, 23, true},     {-23, -23, true},   {100, 30, false},   {30, 30, false},    {-30, -30, false},
        {-100, 100, false}, {175, 0, false},    {0, -175, false},   {0, 175, false},    {-30, 160, false},
    };
    for (const Point& p : points)
        EXPECT_EQ(Holds(body, 1900 + p.x, 600 + p.y), p.inside) << p.x << ", " << p.y;
    // The seam of the lower arm's two pieces, from (-24, 24) to (24, 168): half a pixel either side
    // of it lies in one of them.
    for (double t = 0.05; t < 1; t += 0.05) {
        const double x = -24 + 48 * t, y = 24 + 144 * t;
        for (double side : {-0.5, 0.5})
            EXPECT_TRUE(Holds(body, 1900 + x + side, 600 + y)) << x + side << ", " << y;
    }
}

TEST_F(Crosses, ItTurnsAtFortyFromTheStartThenTheWayItsFlipSays) {
    struct Case {
        double flip;
        double speed;    // from the first step on
        double xscale;
    };
    const Case cases[] = {{1, 40, -1}, {-1, -40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flip);
        Value cross = Cross(1900, 600, c.flip);
        const Value joint = Var(cross, v::joint);
        EXPECT_EQ(Var(cross, v::flip), Value(c.flip));
        EXPECT_EQ(b::physics_joint_get_value(joint, kMotorSpeed), Value(40)) << "whatever its flip";
        EXPECT_EQ(b::physics_joint_get_value(joint, kLimitOn), Value(0));
        EXPECT_EQ(b::physics_joint_get_value(joint, k::phy_joint_max_motor_torque), Value(70));
        Value pivot = Var(cross, v::anchor);
        EXPECT_EQ(Var(pivot, v::object_index), Value(o::obj_rotator_anchor_mask.index));
        game.Step(1);
        EXPECT_EQ(b::physics_joint_get_value(joint, kMotorSpeed), Value(c.speed));
        EXPECT_EQ(Var(cross, v::image_xscale), Value(c.xscale));
        const double turn = Real(Var(cross, v::phy_rotation));
        game.Step(60);
        EXPECT_GT((Real(Var(cross, v::phy_rotation)) - turn) * c.speed, 0) << "turning the motor's way";
        EXPECT_NEAR(X(cross), 1900, 0.5) << "on its pivot";
        b::instance_destroy(cross);
        EXPECT_FALSE(Exists(pivot));
    }
}

// A load of 100 against its turning holds it back; the motor does not raise its torque of 70.
TEST_F(Crosses, ALoadBeyondItsTorqueStallsIt) {
    Value cross = Cross(1900, 600, 1);
    b2Body* body = Body(cross);
    const double turn = Real(Var(cross, v::phy_rotation));
    double most = turn;
    for (int k = 0; k < 90; ++k) {
        body->ApplyTorque(-100, true);
        game.Step(1);
        most = std::max(most, Real(Var(cross, v::phy_rotation)));
    }
    EXPECT_LT(most, turn + 0.5) << "never turned forwards";
    EXPECT_LT(Real(Var(cross, v::phy_rotation)), turn) << "turned back";
    // A load within its torque only slows it.
    const double now = Real(Var(cross, v::phy_rotation));
    for (int k = 0; k < 90; ++k) {
        body->ApplyTorque(-40, true);
        game.Step(1);
    }
    EXPECT_GT(Real(Var(cross, v::phy_rotation)), now);
}

}  // namespace
}  // namespace moving_test
