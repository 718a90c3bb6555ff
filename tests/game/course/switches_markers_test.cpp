// The direction switches turning the cars that touch them, and the checkpoint markers showing a
// followed player's progress.
#include "course_room.h"

namespace course_test {
namespace {

class SwitchesAndMarkers : public CourseRoom {
protected:
    void SetUp() override {
        CourseRoom::SetUp();
        global[g::playercount] = 0;
        car = Join(0, 600, 400);
        global[g::racestart][0] = 1;
    }
    // Holds the car on the spot (it would fall to the floor).
    void Hold(const Value& id, double x, double y) {
        at(id)[v::x] = x;
        at(id)[v::y] = y;
    }
    Value car;
};

TEST_F(SwitchesAndMarkers, TheDirectionSwitchReversesACarThenRests) {
    Value sw = Make(o::obj_switch_dir, 600, 400);
    at(car)[v::flipx] = 1;
    Perform(sw, 3, 0);
    EXPECT_EQ(Var(car, v::flipx), Value(-1));
    EXPECT_EQ(Var(sw, v::pswitch), Value(1));
    EXPECT_EQ(Var(sw, v::car), Value(-4));
    EXPECT_EQ(at(sw)[v::alarm][0], Value(5)) << "a sixth of a second at 30 steps";
    // Resting: the car on it stays as it is until the alarm has run out.
    for (int k = 0; k < 4; ++k) {
        Perform(sw, 3, 0);
        EXPECT_EQ(Var(car, v::flipx), Value(-1)) << k;
    }
    Perform(sw, 2, 0);
    EXPECT_EQ(Var(sw, v::pswitch), Value(0));
    Perform(sw, 3, 0);
    EXPECT_EQ(Var(car, v::flipx), Value(1));

    // Two cars on it: only the first one found turns.
    Value second = Join(1, 600, 400);
    at(sw)[v::pswitch] = 0;
    at(car)[v::flipx] = 1;
    at(second)[v::flipx] = 1;
    Perform(sw, 3, 0);
    EXPECT_EQ(Var(car, v::flipx) + Var(second, v::flipx), Value(0));
}

TEST_F(SwitchesAndMarkers, TheStartSwitchTurnsOnlyALeftFacingCarAtTheStart) {
    Value sw = Make(o::obj_switch_startdir, 600, 400);
    struct Case {
        const char* name;
        double racestart, flipx, expected;
    };
    const Case cases[] = {
        {"left at the start", 1, -1, 1},
        {"right at the start", 1, 1, 1},
        {"left in the race", 0, -1, -1},
    };
    for (const Case& c : cases) {
        global[g::racestart][0] = c.racestart;
        at(car)[v::flipx] = c.flipx;
        Perform(sw, 3, 0);
        EXPECT_EQ(Var(car, v::flipx), Value(c.expected)) << c.name;
        EXPECT_EQ(Var(sw, v::car), Var(car, v::id)) << c.name;
    }
    at(car)[v::x] = 2000;
    Perform(sw, 3, 0);
    EXPECT_EQ(Var(sw, v::car), Value(-4));
}

TEST_F(SwitchesAndMarkers, AMarkerShowsItsPlayerPassingItDuringARace) {
    Value marker = Make(o::obj_cp_3, 1500, 900);
    EXPECT_EQ(global[g::checkpoint][3], marker);
    EXPECT_EQ(Var(marker, v::position), Value(3));
    EXPECT_EQ(Var(marker, v::curplayer), Value(0));
    Value first = Var(marker, v::sprite_index);

    at(Control())[v::race] = 0;
    global[g::mycheckpoint][0] = 3;
    game.Step(1);
    EXPECT_EQ(Var(marker, v::sprite_index), first) << "outside a race";

    at(Control())[v::race] = 1;
    global[g::mycheckpoint][0] = 2;
    global[g::mycheckpoint][1] = 4;   // another player's progress does not count
    game.Step(1);
    EXPECT_EQ(Var(marker, v::sprite_index), first);
    global[g::mycheckpoint][0] = 3;
    game.Step(1);
    EXPECT_EQ(Var(marker, v::sprite_index), Value(546));
    global[g::mycheckpoint][0] = 0;
    game.Step(1);
    EXPECT_EQ(Var(marker, v::sprite_index), Value(546)) << "the passed look stays";

    // The entry names whichever point of the number came last.
    Value part = Make(o::obj_checkpoint_2, 2000, 1000);
    EXPECT_EQ(global[g::checkpoint][2], part);
    Value two = Make(o::obj_cp_2, 2000, 900);
    EXPECT_EQ(global[g::checkpoint][2], two);
}

}  // namespace
}  // namespace course_test
