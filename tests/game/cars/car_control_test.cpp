// The driving routine: throttle, braking and coasting, who may drive, the pushes and motors, the
// caps, and a car driven along the floor by the keyboard.
#include "car_room.h"

namespace cars_test {
namespace {

class Driving : public CarRoom {
protected:
    // A car whose inputs the test sets (a remote copy polls nothing), resting on the floor.
    Value RemoteCar() {
        Value car = MakeCar(3, 600, kFloorTop - 28);
        at(car)[v::is_remote] = 1;
        game.Step(5);
        return car;
    }
    // Runs the routine with the inputs held and gives spd after each step.
    std::vector<double> Drive(const Value& car, int right, int left, int steps) {
        std::vector<double> out;
        for (int i = 0; i < steps; ++i) {
            at(car)[v::right] = right;
            at(car)[v::left] = left;
            Control(car);
            out.push_back(Var(car, v::spd).Real());
        }
        return out;
    }
};

// Holding right from rest: 0.3 a step, the 67th step lifts 19.8 to 20.1 and it stays; the motors
// turn at spd x 4.
TEST_F(Driving, WorkedExample) {
    Value car = RemoteCar();
    std::vector<double> spd = Drive(car, 1, 0, 70);
    EXPECT_NEAR(spd[65], 19.8, 1e-6);
    EXPECT_NEAR(spd[66], 20.1, 1e-6);
    EXPECT_NEAR(spd[69], 20.1, 1e-6);
    EXPECT_EQ(Var(car, v::braking), Value(0));
    EXPECT_NEAR(b::physics_joint_get_value(Var(car, v::wheeljoint1), k::phy_joint_motor_speed).Real(), 80.4, 1e-3);
    EXPECT_NEAR(b::physics_joint_get_value(Var(car, v::wheeljoint2), k::phy_joint_motor_speed).Real(), 80.4, 1e-3);

    // Against the motion from 10: 10, 6, 2, -2, then 0.1 a step back to a quarter of maxspd.
    at(car)[v::spd] = 10;
    spd = Drive(car, 0, 1, 40);
    EXPECT_NEAR(spd[0], 6, 1e-6);
    EXPECT_NEAR(spd[1], 2, 1e-6);
    EXPECT_NEAR(spd[2], -2, 1e-6);
    EXPECT_NEAR(spd[3], -2.1, 1e-6);
    EXPECT_NEAR(spd[32], -5, 1e-6);
    EXPECT_NEAR(spd[39], -5, 1e-6);
    EXPECT_EQ(Var(car, v::bwd), Value(1));
    EXPECT_EQ(Var(car, v::fwd), Value(0));
}

TEST_F(Driving, ThrottleTable) {
    struct Case {
        double flipx, spd;
        int right, left;
        double next, braking, fwd;
    };
    const Case cases[] = {
        {-1, 5, 1, 1, 1.3, 1, 0},     // both held: +0.3 then -4
        {-1, -3, 1, 0, 1, 1, 1},      // right against reverse brakes
        {1, 0, 1, 0, 0.1, 0, 0},      // mirrored: right is backwards, slowly
        {1, 5, 1, 0, 5, 0, 0},        // beyond a quarter: no change, the flags still set
        {1, 0, 0, 1, -0.3, 0, 1},     // mirrored: left is forwards
        {-1, 25, 1, 0, 25, 0, 1},     // above a lowered maxspd: no decay while held
        {-1, 1.3, 0, 0, 0, 0, 1},     // coasting to 0.8 snaps to 0 in the same step
        {-1, 3, 0, 0, 2.5, 1, 1},     // coasting
        {-1, -2.5, 0, 0, -2, 1, 1},
    };
    Value car = RemoteCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipx << " " << c.spd << " " << c.right << c.left);
        at(car)[v::flipx] = c.flipx;
        at(car)[v::spd] = c.spd;
        at(car)[v::braking] = 0;
        at(car)[v::fwd] = 1;
        at(car)[v::bwd] = 0;
        Drive(car, c.right, c.left, 1);
        EXPECT_NEAR(Var(car, v::spd).Real(), c.next, 1e-6);
        EXPECT_EQ(Var(car, v::braking), Value(c.braking));
        EXPECT_EQ(Var(car, v::fwd), Value(c.fwd));
    }
}

// A finished or dead player, or no turn time left, may not drive.
TEST_F(Driving, MayNotDrive) {
    Value car = MakeCar(3, 600, kFloorTop - 28);
    game.Step(5);
    struct Case {
        VarId what;
        int index;
    };
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        global[g::finished][0] = which == 0 ? 1 : 0;
        global[g::death][0] = which == 1 ? 1 : 0;
        o::obj_control[v::turntime] = which == 2 ? 0 : 60;
        at(car)[v::spd] = 12;
        at(car)[v::braking] = 1;
        Control(car);
        for (VarId var : {v::right, v::left, v::A, v::reverse}) EXPECT_EQ(Var(car, var), Value(-1));
        EXPECT_EQ(Var(car, v::spd), Value(0));
        EXPECT_EQ(Var(car, v::motor), Value(0));
        EXPECT_EQ(Var(car, v::braking), Value(0));
    }
}

// The caps: 30 px a step each way, a spring launch climbs at up to 36 until it falls.
TEST_F(Driving, VelocityCaps) {
    Value car = MakeCar(3, 600, 600);
    at(car)[v::is_remote] = 1;
    at(car)[v::phy_speed_x] = 50;
    at(car)[v::phy_speed_y] = -50;
    Control(car);
    EXPECT_NEAR(Var(car, v::phy_speed_x).Real(), 30, 1e-3);
    EXPECT_NEAR(Var(car, v::phy_speed_y).Real(), -30, 1e-3);

    at(car)[v::spring] = 1;
    at(car)[v::phy_speed_x] = -50;
    at(car)[v::phy_speed_y] = -50;
    Control(car);
    EXPECT_NEAR(Var(car, v::phy_speed_x).Real(), -36, 1e-3);
    EXPECT_NEAR(Var(car, v::phy_speed_y).Real(), -36, 1e-3);
    EXPECT_EQ(Var(car, v::spring), Value(1));
    at(car)[v::phy_speed_y] = 45;
    Control(car);
    EXPECT_EQ(Var(car, v::spring), Value(0));
    EXPECT_NEAR(Var(car, v::phy_speed_y).Real(), 45, 1e-3);
}

// At game speed 60 the steps are halved and the caps with them.
TEST_F(Driving, GameSpeedSixty) {
    Value car = RemoteCar();
    o::obj_control[v::gamespeed] = 60;
    std::vector<double> spd = Drive(car, 1, 0, 2);
    EXPECT_NEAR(spd[1], 0.3, 1e-6);
    at(car)[v::phy_speed_x] = 20;
    Control(car);
    EXPECT_NEAR(Var(car, v::phy_speed_x).Real(), 15, 1e-3);
}

// D held on the keyboard drives the car along the floor through the player's own step; the top
// speed and the nose lift of the first 40 frames are printed for the record.
TEST_F(Driving, KeyboardDrivesAlongTheFloor) {
    Value car = MakeCar(3, 300, kFloorTop - 28);
    game.Step(10);
    ASSERT_EQ(Var(car, v::flying), Value(0));
    ASSERT_EQ(Var(car, v::wheelcontact1), Value(1));
    double startX = Var(car, v::x).Real();
    game.KeyDown(68);
    double lift = 0, top = 0;
    for (int frame = 0; frame < 120; ++frame) {
        game.Step(1);
        double rot = Var(car, v::phy_rotation).Real();
        if (frame < 40) lift = std::max(lift, -rot);
        top = std::max(top, Var(car, v::phy_speed_x).Real());
        ASSERT_FALSE(std::isnan(Var(car, v::x).Real()));
    }
    game.KeyUp(68);
    EXPECT_GT(Var(car, v::x).Real(), startX + 840);
    EXPECT_GT(top, 7);
    // The car's step caps the body at 30 px a frame; the frame's physics step comes after it and
    // adds that frame's drive, so a reading after the frame may pass the cap by less than 1.
    EXPECT_LE(top, 31);
    std::printf("[figures] top speed %.2f px/frame, nose lift in 40 frames %.2f degrees\n", top, lift);
}

}  // namespace
}  // namespace cars_test
