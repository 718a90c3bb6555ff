// The boxing glove: its glove on a motorised slider a step after the base is made, a punch as
// soon as a car enters the strip in front of the base (motor speed 500 at a force of 8,000, the
// two punch sounds), the pull back a second later (speed -555 at 555), the strip of each of the
// four facings, the arm drawn only once the glove is well out, and the two pieces ending together.
#include "traps_room.h"

namespace traps_test {
namespace {

constexpr double kForce = 14, kSpeed = 7;   // phy_joint_max_motor_force, phy_joint_motor_speed

class Glove : public Traps {
protected:
    // The slider's motor as the base last set it: (maximum force, speed).
    static std::pair<double, double> Motor(const Value& base) {
        Value joint = at(base)[v::joint];
        return {b::physics_joint_get_value(joint, kForce).Real(), b::physics_joint_get_value(joint, kSpeed).Real()};
    }
    static double Out(const Value& base) { return Real(base, v::out); }
    static constexpr std::pair<double, double> kRest{8000, 0}, kPunch{8000, 500}, kPull{555, -555};
};

// A base of player 1 at rotation 0 on the floor, player 0's car let down into the strip: the
// punch comes in the step the car's box meets the strip, with sounds 235 and 236; the glove
// pushes the car off to the right; one second on from the step after the punch, it is pulled back.
TEST_F(Glove, APunchAsACarEntersTheStripAndAPullBackASecondLater) {
    Car(1, 3400);
    const double bx = 1500, by = kFloorTop - 24;
    Value base = Place(o::obj_boxglove, bx, by);
    game.Step(2);
    Value glove = at(base)[v::glove];
    ASSERT_TRUE(Exists(glove));
    ASSERT_NE(Real(base, v::joint), -1);
    EXPECT_EQ(Motor(base), kRest);
    SoundLog sounds;
    Value car = Car(0, bx + 120, kCarY - 300, 0);
    const int punched = StepUntil([&] { return Out(base) == 1; }, 120);
    ASSERT_GT(punched, 0) << "no punch";
    EXPECT_EQ(Motor(base), kPunch);
    std::vector<int> punch;
    for (int s : sounds.Played())
        if (s == 235 || s == 236) punch.push_back(s);
    EXPECT_EQ(punch, (std::vector<int>{235, 236}));
    const double hit = Real(car, v::x);
    for (int f = 1; f <= 30; ++f) {
        game.Step(1);
        ASSERT_EQ(Out(base), 1) << "frame " << f;
    }
    game.Step(1);
    EXPECT_EQ(Out(base), -1) << "pulled back on the 31st step";
    EXPECT_EQ(Motor(base), kPull);
    EXPECT_GT(Real(car, v::x), hit + 40) << "the car was pushed off";
}

// The strip of each facing, by the base's turn: a car inside it makes the next step punch, one
// beside it does not. A base at any other turn has no slider and never punches.
TEST_F(Glove, TheStripOfEachFacing) {
    Value car = Car(0, 600);
    struct Case {
        double rot;
        double inX, inY, outX, outY;   // the car's middle about the base
    };
    const Case cases[] = {
        {0, 150, 0, 300, 0},      {90, 0, -120, 120, -120}, {180, -150, 0, -300, 0},
        {270, 0, 120, 120, 120},  {45, 150, 0, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rot " + std::to_string((int)c.rot));
        const double bx = 1800, by = 700;
        Value base = Place(o::obj_boxglove, bx, by, 1, c.rot);
        game.Step(1);
        const bool faces = c.rot != 45;
        EXPECT_EQ(Real(base, v::joint) != -1, faces);
        for (bool inside : {false, true}) {
            SCOPED_TRACE(inside ? "inside" : "beside");
            MoveCar(car, bx + (inside ? c.inX : c.outX), by + (inside ? c.inY : c.outY));
            game.Step(2);
            EXPECT_EQ(Out(base) == 1, inside && faces);
        }
        MoveCar(car, 600, kCarY);
        b::instance_destroy(base);
        game.Step(1);
    }
}

// Right after the pull back, with a car still in the strip, the next step punches again; in the
// build phase or while paused a car in the strip does nothing.
TEST_F(Glove, PunchesAgainAfterThePullBackButNotInTheBuildPhase) {
    Value car = Car(0, 600);
    const double bx = 1800, by = 700;
    Value base = Place(o::obj_boxglove, bx, by, 1);
    game.Step(1);
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase == 0 ? "build phase" : "paused");
        if (phase == 0) BuildPhase();
        else global[g::pause] = 1;
        MoveCar(car, bx + 150, by);
        game.Step(3);
        EXPECT_EQ(Out(base), -1);
        EXPECT_EQ(Real(base, v::idle), 1);
        Race("alltogether");
    }
    // Each punch rings; the pull back and the next punch fall in one step, so that step rings.
    SoundLog sounds;
    std::vector<int> punches;
    size_t heard = 0;
    for (int f = 1; f <= 70; ++f) {
        MoveCar(car, bx + 150, by);   // held in the strip
        game.Step(1);
        const std::vector<int> played = sounds.Played();
        for (size_t k = heard; k < played.size(); ++k)
            if (played[k] == 235) punches.push_back(f);
        heard = played.size();
    }
    ASSERT_EQ(punches.size(), 3u);
    EXPECT_EQ(punches[1] - punches[0], 31) << "out, back a second after the step that timed it, and out again";
    EXPECT_EQ(punches[2] - punches[1], 31);
    EXPECT_EQ(Out(base), 1);
    EXPECT_EQ(Motor(base), kPunch);
}

// The arm shows only while the glove is more than 120 pixels from where it was made.
TEST_F(Glove, TheArmShowsOnceTheGloveIsWellOut) {
    Value glove = b::instance_create_layer(1000, 400, "foreground", o::obj_boxglove_front);
    for (double d : {100.0, 140.0}) {
        at(glove)[v::phy_position_x] = 1000 + d;
        at(glove)[v::phy_position_y] = 400;
        game.Step(1);
        const double out = b::point_distance(1000, 400, Real(glove, v::x), Real(glove, v::y)).Real();
        CallRecorder draws({"draw_sprite_ext"});
        Event(glove, k::ev_draw, 0);
        bool arm = false;
        for (const auto& c : draws.calls) arm = arm || c.Arg(0) == 319;
        EXPECT_EQ(arm, out > 120) << out;
    }
}

// Destroying either piece removes both.
TEST_F(Glove, BothPiecesGoTogether) {
    for (bool glovefirst : {false, true}) {
        Value base = Place(o::obj_boxglove, 1800, 700);
        game.Step(1);
        Value glove = at(base)[v::glove];
        ASSERT_TRUE(Exists(glove));
        b::instance_destroy(glovefirst ? glove : base);
        EXPECT_FALSE(Exists(base));
        EXPECT_FALSE(Exists(glove));
    }
}

}  // namespace
}  // namespace traps_test
