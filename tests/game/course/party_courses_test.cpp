// The party courses beyond the first, as the packed game holds them: in each room a race of one
// keyboard player, started as the party's start platform starts it, is driven by held keys from
// the start through every checkpoint in order to the finish, and the race records the finishing
// time, the same on a second run with the same seed.
#include <string>
#include <vector>

#include "course_room.h"

namespace course_test {
namespace {

// One stretch of a drive: the key held (+1 right, -1 left, 0 none) until the car has come down
// below `belowY` (out of the start funnel, or onto the next floor of the course) or has gone past
// `pastX` the way it is driven (to a wall where the course turns).
struct Leg {
    int dir;
    double belowY;
    double pastX = 0;

    bool Done(double x, double y) const {
        return y > belowY || (pastX != 0 && (dir > 0 ? x >= pastX : x <= pastX));
    }
};

struct Course {
    const char* name;
    int room;
    int checkpoints;
    std::vector<Leg> drive;
};

// What one run leaves to compare.
struct DriveResult {
    std::vector<double> checkpoints;  // the player's last checkpoint, each time it changes
    bool finished = false;
    double finishtime = 0;
    double state = -1;
    double x = 0, y = 0;
    int frames = 0;
};

constexpr int kRaceSeconds = 90;
constexpr int kSkipIntro = 32;

class PartyCourse : public CourseRoom {
protected:
    // A fresh game with `seed`: the course chosen from the party levels, the party of one keyboard
    // player sent there as the start platform sends it, and one race.
    DriveResult Drive(const Course& course, uint32_t seed) {
        TearDown();
        game.Finish();
        Begin(seed);
        DriveResult run;
        FreshRoom("alltogether");
        global[g::racetime] = kRaceSeconds;
        global[g::playercount] = 1;
        global[g::playerpad][0] = players_test::kKeyboard;
        global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
        int level = -1;
        for (int i = 0; i < 12; ++i)
            if (global[g::mplevel][i] == course.room) level = i;
        EXPECT_GE(level, 0) << "a party level";
        if (level < 0) return run;
        global[g::levelgroup] = 0;
        global[g::currentlevel] = level;
        s::__lf_obj_platform_start_alarm0_(global[g::mplevel][level]);
        for (int k = 0; k < 5 && game.Global(g::room) != Value(course.room); ++k) game.Step(1);
        EXPECT_EQ(game.Global(g::room), Value(course.room));
        game.Step(2);
        game.KeyTap(kSkipIntro);
        auto racing = [] {
            Value c = Control();
            return Exists(c) && at(c)[v::race] == 1 && global[g::pause] == 0 && global[g::racestart][0] == 0 &&
                   Exists(global[g::player][0]);
        };
        for (int k = 0; k < 600 && !racing(); ++k) game.Step(1);
        EXPECT_TRUE(racing()) << "the race gets past its count-down";
        EXPECT_EQ(global[g::checkpointcount], Value(course.checkpoints));
        Value car = global[g::player][0];

        const int right = (int)Value(global[g::kb_key_right]).Real();
        const int left = (int)Value(global[g::kb_key_left]).Real();
        run.checkpoints.push_back(global[g::mycheckpoint][0].Peek().Real());
        size_t leg = 0;
        int held = 0;
        for (; run.frames < kRaceSeconds * 30 && global[g::finished][0] != 1 && Exists(car); ++run.frames) {
            while (leg < course.drive.size() && course.drive[leg].Done(Var(car, v::x).Real(), Var(car, v::y).Real()))
                ++leg;
            int want = leg < course.drive.size() ? course.drive[leg].dir : 0;
            if (want != held) {
                if (held) game.KeyUp(held > 0 ? right : left);
                if (want) game.KeyDown(want > 0 ? right : left);
                held = want;
            }
            game.Step(1);
            double now = global[g::mycheckpoint][0].Peek().Real();
            if (now != run.checkpoints.back()) run.checkpoints.push_back(now);
        }
        if (held) game.KeyUp(held > 0 ? right : left);
        // The race's end check records the time a step after the finish.
        game.Step(2);
        run.finished = global[g::finished][0] == 1;
        run.finishtime = global[g::finishtime][0].Peek().Real();
        if (Exists(car)) {
            run.state = Var(car, v::playerstate).Real();
            run.x = Var(car, v::x).Real();
            run.y = Var(car, v::y).Real();
        }
        return run;
    }
};

// The car first drops out of the start funnel onto the start; each floor of a course is left
// over its edge onto the next, so a leg ends when the car is below the floor it was driven on.
const Course kCourses[] = {
    {"rm_winterwonderland", 20, 3, {{0, 620}, {1, 960}, {-1, 1340}, {1, 1830}, {-1, 1e9}}},
    {"rm_harbour", 16, 2, {{0, 700}, {-1, 1200}, {1, 1700}, {-1, 1e9}}},
    {"rm_inferno", 18, 3, {{0, 1400}, {1, 1e9, 3500}, {-1, 1e9, 400}, {1, 1e9, 3500}, {-1, 1e9}}},
    {"rm_broccoli", 13, 2, {{0, 700}, {1, 1700}, {-1, 1e9}}},
    {"rm_goinghome", 14, 2, {{0, 1100}, {1, 1700}, {-1, 1e9}}},
    {"rm_hotday", 15, 2, {{0, 1196}, {1, 1e9, 3500}, {-1, 1e9, 250}, {1, 1e9}}},
};

TEST_F(PartyCourse, OneCarDrivesEachCourseThroughEveryCheckpointToTheSameFinishingTime) {
    for (const Course& course : kCourses) {
        SCOPED_TRACE(course.name);
        DriveResult run = Drive(course, 7);
        std::vector<double> order;
        for (int c = 0; c <= course.checkpoints; ++c) order.push_back(c);
        EXPECT_EQ(run.checkpoints, order);
        EXPECT_TRUE(run.finished) << "after " << run.frames << " frames the car is at " << run.x << ", " << run.y;
        EXPECT_EQ(run.state, 1) << "still a car at the finish";
        // A clean run takes twenty seconds to a minute.
        EXPECT_GE(run.finishtime, 20);
        EXPECT_LE(run.finishtime, 60);
        DriveResult again = Drive(course, 7);
        EXPECT_EQ(again.checkpoints, run.checkpoints);
        EXPECT_EQ(again.finishtime, run.finishtime);
        EXPECT_EQ(again.frames, run.frames);
    }
}

}  // namespace
}  // namespace course_test
