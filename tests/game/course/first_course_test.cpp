// The first built course, room 9 as the packed game holds it: a car put on the start position
// and driven right crosses both checkpoint parts in order and comes to the finish.
#include <cmath>

#include "course_room.h"

namespace course_test {
namespace {

constexpr int kCourseRoom = 9;

class FirstCourse : public CourseRoom {
protected:
    // The course alone: another room stands as the match's room, so that entering this one starts
    // no match around the car.
    void EnterCourse() {
        FreshRoom();
        global[g::playercount] = 0;
        global[g::gameroom] = 8;
        global[g::room] = kCourseRoom;
        for (int k = 0; k < 5 && game.Global(g::room) != Value(kCourseRoom); ++k) game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kCourseRoom));
        game.Step(1);
        global[g::checkpointcount] = Count(o::obj_checkpoint_parent) - 1;
    }

    static int RightKey() { return (int)Value(global[g::kb_key_right]).Real(); }
};

TEST_F(FirstCourse, ACarDrivenRightFromTheStartCrossesBothCheckpointsToTheFinish) {
    EnterCourse();
    ASSERT_EQ(global[g::checkpointcount], Value(2));
    Value start = b::instance_find(o::obj_start1, 0);
    ASSERT_NE(start, Value(-4)) << "the start position makes the first start";
    Value car = Join(0, Var(start, v::x).Real(), Var(start, v::y).Real());
    global[g::mycheckpoint][0] = 0;
    global[g::finished][0] = 0;
    game.Step(16);

    std::vector<double> seen{0};
    game.KeyDown(RightKey());
    int frame = 0;
    for (; frame < 900 && global[g::finished][0] != 1; ++frame) {
        game.Step(1);
        double now = global[g::mycheckpoint][0].Peek().Real();
        if (now != seen.back()) seen.push_back(now);
    }
    game.KeyUp(RightKey());
    EXPECT_EQ(seen, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(global[g::finished][0], Value(1)) << "after " << frame << " frames the car is at x "
                                                 << Var(car, v::x).Real();
    Value finish = b::instance_find(o::obj_platform_finish, 0);
    EXPECT_LT(std::abs(Var(car, v::x).Real() - Var(finish, v::x).Real()), 264);
    EXPECT_EQ(Var(car, v::playerstate), Value(1)) << "still a car, not wrecked on the way";
}

}  // namespace
}  // namespace course_test
