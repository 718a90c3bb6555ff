// The small flag: free until its alarm a sixth of a second after it is made, then put back on its
// anchor and pinned there, free to swing one way only, through its `rot` and a degree more; any
// other `rot` pins nothing. It takes its anchor with it.
#include "moving_room.h"

namespace moving_test {
namespace {

class SmallFlags : public MovingRoom {
protected:
    // A flag as a level puts one down, given its `rot` by the room's creation code.
    static Value Flag(double x, double y, double rot) {
        Value flag = b::instance_create_layer(x, y, "instances", o::obj_smallflag);
        at(flag)[v::rot] = rot;
        return flag;
    }
    // The turns the flag reaches pushed by `impulse` for a second, then the other way for a second.
    std::pair<double, double> Swing(const Value& flag, double impulse) {
        b2Body* body = Body(flag);
        double most = -1e9, least = 1e9;
        for (double way : {1.0, -1.0})
            for (int k = 0; k < 30; ++k) {
                body->ApplyAngularImpulse((float)(way * impulse), true);
                game.Step(1);
                most = std::max(most, Real(Var(flag, v::phy_rotation)));
                least = std::min(least, Real(Var(flag, v::phy_rotation)));
            }
        return {least, most};
    }
};

TEST_F(SmallFlags, ItSwingsOneWayThroughItsTurnAndADegree) {
    struct Case {
        double rot;
        double most;   // the farthest turn, clockwise on screen; it never turns the other way
    };
    const Case cases[] = {{0, 0}, {90, 91}, {180, 181}, {270, 271}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        Value flag = Flag(1900, 500, c.rot);
        Value anchor = Var(flag, v::anchor);
        EXPECT_EQ(Var(anchor, v::object_index), Value(o::obj_anchor.index));
        EXPECT_EQ(Var(flag, v::cat), Value(2));
        EXPECT_EQ(Var(flag, v::part), Value(4));
        ASSERT_EQ(Body(flag)->GetType(), b2_dynamicBody);
        EXPECT_NEAR(Body(flag)->GetFixtureList()->GetDensity(), 0.5, 1e-6);
        game.Step(4);
        EXPECT_EQ(Body(flag)->GetJointList(), nullptr) << "free for a sixth of a second";
        EXPECT_GT(Y(flag), 500) << "falling meanwhile";
        game.Step(1);
        ASSERT_NE(Body(flag)->GetJointList(), nullptr);
        EXPECT_NE(Body(flag)->GetJointList()->next, nullptr) << "two joints";
        EXPECT_NEAR(X(flag), 1900, 0.5) << "put back on its anchor";
        EXPECT_NEAR(Y(flag), 500, 0.5);
        auto [least, most] = Swing(flag, 200);
        EXPECT_NEAR(most, c.most, 1);
        EXPECT_NEAR(least, 0, 1);
        EXPECT_NEAR(X(flag), 1900, 0.5) << "held at its pole";
        EXPECT_NEAR(Y(flag), 500, 0.5);
        b::instance_destroy(flag);
        EXPECT_FALSE(Exists(anchor)) << "its anchor goes with it";
    }
}

// Another turn pins nothing: the flag is put on its anchor's point and left free.
TEST_F(SmallFlags, AnotherTurnLeavesItFree) {
    for (double rot : {45.0, -90.0}) {
        SCOPED_TRACE(rot);
        Value flag = Flag(1900, 500, rot);
        game.Step(4);
        ASSERT_GT(Y(flag), 501) << "fallen meanwhile";
        at(flag)[v::alarm][0] = -1;
        Perform(flag, k::ev_alarm, 0);
        EXPECT_EQ(Body(flag)->GetJointList(), nullptr);
        EXPECT_NEAR(X(flag), 1900, 1e-3);
        EXPECT_NEAR(Y(flag), 500, 1e-3);
        game.Step(5);
        EXPECT_GT(Y(flag), 500) << "falling";
        b::instance_destroy(flag);
    }
}

// An anchor gone before the alarm leaves the flag nothing to be pinned to, nor put back on.
TEST_F(SmallFlags, WithoutItsAnchorItStaysAsItIs) {
    Value flag = Flag(1900, 500, 90);
    b::instance_destroy(Var(flag, v::anchor));
    game.Step(4);
    const double y = Y(flag);
    game.Step(1);
    EXPECT_EQ(Body(flag)->GetJointList(), nullptr);
    EXPECT_GE(Y(flag), y) << "not put back";
    EXPECT_TRUE(Exists(flag));
}

}  // namespace
}  // namespace moving_test
