// The party courses of the breeze, the mothership and the strawberry rooms as the packed game
// holds them: one car put on a course's start position and driven as a player drives it passes
// every checkpoint in order and reaches the finish, in a run of 20 to 60 seconds, and the same
// seed and the same input drive the same run.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "course_room.h"

namespace course_test {
namespace {

// Another course stands as the match's room, so that entering a course starts no match around
// the car.
constexpr int kStandInGameRoom = 9;

// A stretch of the drive: `key` ("right", "left" or "none") is held while the car's x is short
// of `untilX` in the key's direction (for "none", for `frames` frames). The car keeps facing
// right: the left key backs it, at about a third of its speed forwards.
struct Leg {
    const char* key;
    double untilX;
    int frames;
};

struct Course {
    const char* name;
    int room;
    int checkpoints;
    std::vector<Leg> drive;
};

// What one run leaves to compare: the checkpoints in the order the car passed them, the frame
// of each pass and of the finish, the car's place at the end, and the trail for a failure's
// message.
struct CourseRun {
    std::vector<double> passed{0};
    std::vector<int> at{0};
    int finishFrame = -1;
    double x = 0, y = 0;
    double state = -1;
    double temptime = -1;
    std::string trail;
};

class DrivenCourse : public CourseRoom {
protected:
    void Enter(int room) {
        FreshRoom();
        global[g::playercount] = 0;
        global[g::gameroom] = kStandInGameRoom;
        global[g::room] = room;
        for (int k = 0; k < 5 && game.Global(g::room) != Value(room); ++k) game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(room));
        game.Step(1);
        global[g::checkpointcount] = Count(o::obj_checkpoint_parent) - 1;
    }

    int KeyOf(const std::string& key) {
        if (key == "right") return (int)Value(global[g::kb_key_right]).Real();
        if (key == "left") return (int)Value(global[g::kb_key_left]).Real();
        return 0;
    }

    void Drive(const Course& course, CourseRun* run) {
        Enter(course.room);
        if (HasFatalFailure()) return;
        Value start = b::instance_find(o::obj_start1, 0);
        ASSERT_NE(start, Value(-4)) << "the start position makes the first start";
        Value car = Join(0, Var(start, v::x).Real(), Var(start, v::y).Real());
        global[g::mycheckpoint][0] = 0;
        global[g::finished][0] = 0;
        game.Step(16);

        int frame = 0;
        const int limit = 60 * 30;
        auto step = [&] {
            game.Step(1);
            ++frame;
            double now = global[g::mycheckpoint][0].Peek().Real();
            if (now != run->passed.back()) {
                run->passed.push_back(now);
                run->at.push_back(frame);
                char line[64];
                snprintf(line, sizeof line, " [checkpoint %.0f at %.0f,%.0f]", now, Var(car, v::x).Real(), Var(car, v::y).Real());
                run->trail += line;
            }
            if (frame % 15 == 0) {
                char line[64];
                snprintf(line, sizeof line, " %d:(%.0f,%.0f)", frame, Var(car, v::x).Real(), Var(car, v::y).Real());
                run->trail += line;
            }
            if (run->finishFrame < 0 && global[g::finished][0] == 1) run->finishFrame = frame;
        };
        for (const Leg& leg : course.drive) {
            int key = KeyOf(leg.key);
            if (key) game.KeyDown(key);
            if (!key) {
                for (int k = 0; k < leg.frames && frame < limit; ++k) step();
            } else {
                double sign = std::string(leg.key) == "right" ? 1 : -1;
                while (frame < limit && run->finishFrame < 0 && sign * (Var(car, v::x).Real() - leg.untilX) < 0) step();
            }
            if (key) game.KeyUp(key);
            if (run->finishFrame >= 0) break;
        }
        run->x = Var(car, v::x).Real();
        run->y = Var(car, v::y).Real();
        run->state = Var(car, v::playerstate).Real();
        run->temptime = global[g::temptime][0].Peek().Real();
    }
};

class DrivenCourses : public DrivenCourse, public ::testing::WithParamInterface<Course> {};

TEST_P(DrivenCourses, OneCarDrivesThroughEveryCheckpointToTheFinishAndTheSameSeedDrivesTheSameRun) {
    const Course& course = GetParam();
    CourseRun first, again;
    Drive(course, &first);
    if (HasFatalFailure()) return;
    std::vector<double> order;
    for (int c = 0; c <= course.checkpoints; ++c) order.push_back(c);
    EXPECT_EQ(global[g::checkpointcount], Value(course.checkpoints));
    EXPECT_EQ(first.passed, order) << first.trail;
    ASSERT_GE(first.finishFrame, 0) << "the car is at (" << first.x << ", " << first.y << ")" << first.trail;
    EXPECT_GE(first.finishFrame, 20 * 30) << "a run of at least 20 seconds" << first.trail;
    EXPECT_LE(first.finishFrame, 60 * 30) << "a run of at most 60 seconds";
    EXPECT_EQ(first.state, 1) << "still a car, not wrecked on the way";
    Value finish = b::instance_find(o::obj_platform_finish, 0);
    EXPECT_LT(std::abs(first.x - Var(finish, v::x).Real()), 264);
    // The finish's time reading, which the round keeps as the player's finishing time.
    EXPECT_GT(first.temptime, 0);

    TearDown();
    game.Finish();
    Begin(57);
    if (HasFatalFailure()) return;
    Drive(course, &again);
    EXPECT_EQ(again.passed, first.passed);
    EXPECT_EQ(again.at, first.at);
    EXPECT_EQ(again.finishFrame, first.finishFrame);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    EXPECT_EQ(again.temptime, first.temptime);
}

INSTANTIATE_TEST_SUITE_P(Rooms, DrivenCourses,
                         ::testing::Values(
                             // Right along the top shelf, back left along the middle one, right
                             // along the ground; each drop's wait lets the car settle.
                             Course{"breeze", 8, 3, {{"right", 3380, 0}, {"none", 0, 60}, {"left", 640, 0}, {"none", 0, 60}, {"right", 4000, 0}}},
                             // Up the stern and along the deck, off the bow, back left under the
                             // ship to the stern, right to the bow and back to the finish.
                             Course{"mothership", 10, 3, {{"right", 3400, 0}, {"none", 0, 30}, {"left", 1820, 0}, {"none", 0, 30},
                                                          {"right", 3400, 0}, {"none", 0, 30}, {"left", -1, 0}}},
                             // Over the mound to the far wall, backed over it to the left end,
                             // over it again and back onto the finish if the jump flew past it.
                             Course{"strawberry", 12, 2, {{"right", 3400, 0}, {"none", 0, 30}, {"left", 1000, 0}, {"none", 0, 30},
                                                          {"right", 3400, 0}, {"none", 0, 30}, {"left", -1, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace course_test
