// The hatch at room speed 60: the door made a sixth of a second after its base, its hinge, its
// range and motor, and the two halves going together.
#include "parts_fixture.h"

namespace parts_test {
namespace {

using Hatch = PartsTest;

// Holds -4 until the base has made its door, so a test must run ten steps after Make before using
// the result.
Value DoorOf(const Value& base) { return at(base)[v::door]; }

// The hinge lies 24 pixels from the base's origin and turns with it: at 0 degrees 800 + 24 gives x
// 824, at 90 degrees 400 - 24 gives y 376, since y grows downwards.
TEST_F(Hatch, TheDoorComesTenStepsAfterItsBaseAtTheHinge) {
    struct Case { ObjectId base, door; double rotation; double hx, hy; };
    const Case cases[] = {
        {o::obj_hedge_down_place, o::obj_hedge_down, 0, 824, 400},
        {o::obj_hedge_up_place, o::obj_hedge_up, 0, 824, 400},
        {o::obj_hedge_down_place, o::obj_hedge_down, 90, 800, 376},
        {o::obj_hedge_down_place, o::obj_hedge_down, -90, 800, 376},   // the hinge ignores the sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Object_Name(c.base.index)) + " at " + std::to_string(c.rotation));
        Value base = Make(c.base, 800, 400);
        // Read before any step runs: no door yet, and rot still 0 whatever the case's rotation.
        EXPECT_EQ((std::vector<Value>{Var(base, v::cat), Var(base, v::part), Var(base, v::builder), Var(base, v::rot),
                                      Var(base, v::flip), Var(base, v::door)}),
                  (std::vector<Value>{0, 6, 0, 0, -1, -4}));
        // Turned only now, before the door exists; by the time the door is made, rot has taken up
        // this angle.
        at(base)[v::phy_rotation] = c.rotation;
        // Nine steps and then one pin the delay exactly: at 60 steps a second, ten are a sixth of
        // a second.
        game.Step(9);
        EXPECT_EQ(Count(c.door), 0);
        game.Step(1);
        ASSERT_EQ(Count(c.door), 1);
        Value door = DoorOf(base);
        EXPECT_EQ(Value(b::instance_find(c.door, 0)), door);
        EXPECT_EQ(Var(door, v::creator), base);
        EXPECT_EQ(Var(door, v::xstart), Value(c.hx));
        EXPECT_EQ(Var(door, v::ystart), Value(c.hy));
        EXPECT_NEAR(Var(door, v::phy_position_x).Real(), c.hx, 0.01);
        EXPECT_NEAR(Var(door, v::phy_position_y).Real(), c.hy, 0.01);
        EXPECT_EQ(Var(base, v::rot), Value(c.rotation));
        EXPECT_NEAR(Var(door, v::phy_rotation).Real(), c.rotation, 0.01) << "lined up with its base";
        EXPECT_EQ((std::vector<Value>{Var(door, v::cat), Var(door, v::part), Var(door, v::builder), Var(door, v::flip)}),
                  (std::vector<Value>{0, 6, 0, -1}));
        // Asserted because the lines below dereference the body and then its first joint.
        ASSERT_NE(Body(door), nullptr);
        EXPECT_EQ(Body(door)->GetType(), b2_dynamicBody);
        ASSERT_NE(Body(door)->GetJointList(), nullptr);
        EXPECT_EQ(Body(door)->GetJointList()->joint->GetType(), e_revoluteJoint);
        // The door goes with its base, which also clears the room: three cases share a door
        // object, and each expects none at step nine.
        b::instance_destroy(base);
        EXPECT_EQ(Count(c.door), 0);
    }
}

// A door pushed open stops a quarter turn from its base and the motor brings it back.
TEST_F(Hatch, PushedDoorsStopAtAQuarterTurnAndSwingBack) {
    // The sign of push is the way that door opens, and limit carries the same sign.
    struct Case { ObjectId base; double push; double limit; };
    const Case cases[] = {{o::obj_hedge_down_place, 40, 90}, {o::obj_hedge_up_place, -40, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Object_Name(c.base.index));
        Value base = Make(c.base, 800, 400);
        game.Step(10);
        Value door = DoorOf(base);
        ASSERT_TRUE(b::instance_exists(door));
        game.Step(30);
        EXPECT_NEAR(Var(door, v::phy_rotation).Real(), 0, 3) << "the motor holds it shut";
        double furthest = 0;
        for (int step = 0; step < 10; ++step) {
            // Set anew before each step, as the motor and the limit change it. At 40 radians a
            // second a free door would turn about 38 degrees a step, so ten steps are ample to
            // reach 90.
            Body(door)->SetAngularVelocity((float)c.push);   // radians a second: a hard shove
            game.Step(1);
            double r = Var(door, v::phy_rotation).Real();
            // Compared by size but stored with its sign, so the upward door can be checked against
            // -90.
            if (std::abs(r) > std::abs(furthest)) furthest = r;
            EXPECT_NEAR(Var(door, v::phy_position_x).Real(), 824, 0.01) << "the hinge stays put";
        }
        EXPECT_NEAR(furthest, c.limit, 4);
        // Against the door's weight the motor takes a few seconds to close it.
        bool back = false;
        // At most ten seconds, ending early once the door is within one degree of shut.
        for (int step = 0; step < 600 && !back; ++step) {
            game.Step(1);
            back = std::abs(Var(door, v::phy_rotation).Real()) < 1;
        }
        EXPECT_TRUE(back) << "left at " << Var(door, v::phy_rotation).Real();
        b::instance_destroy(door);
        EXPECT_FALSE(b::instance_exists(base)) << "the door takes its base with it";
    }
}

// The two hatches use different door objects, so each count tells whose door is there.
TEST_F(Hatch, ABaseGoneBeforeItsDoorTakesNothing) {
    Value standing = Make(o::obj_hedge_down_place, 1200, 400);
    game.Step(10);
    ASSERT_EQ(Count(o::obj_hedge_down), 1);
    Value lone = Make(o::obj_hedge_up_place, 400, 400);
    b::instance_destroy(lone);
    EXPECT_EQ(Count(o::obj_hedge_down), 1) << "another hatch's door stays";
    EXPECT_TRUE(b::instance_exists(standing));
    // Well past the ten steps, so a door still due from the destroyed base would have appeared.
    game.Step(20);
    EXPECT_EQ(Count(o::obj_hedge_up), 0);
}

}  // namespace
}  // namespace parts_test
