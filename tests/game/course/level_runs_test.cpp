// The party levels as a player reaches them: from the title menu to the party page, the level
// chosen on its "Level:" page, "start game", the keyboard player joined in the set-up room and
// driven onto the start platform, the level's intro skipped and its count-down run. From there a
// recorded run of the drive (tests/fixtures/levels/<room name>.rec.gz, the runtime's own -record
// frames, gzip-compressed) is played back through the runtime's playback, over the parts a build
// round would have laid where the course asks for them: the car goes from the start through every
// checkpoint in order to the finish, and two runs give the same finishing time.
// A second test takes a picture of each level's start with the game's screenshot key; a third plays
// the first race of a first match on the default level, the drive key held, to its build round.
//
// The command line's -record opens its file when input starts, so a recording made that way would
// begin at the title menu and hold the whole walk; the recorder is opened at the race's start
// instead (harness/input_file.h), so that the walk stays the test's own and the file holds the drive
// only. The walk is part of what a recording replays against: a change to it, a course or a car
// asks for new recordings.
//
// A new level is one row of kCourses (level_drives.h) and one recording. To record the recordings again, run
//   SCRIVLET_LEVEL_RUNS_RECORD=../tests/fixtures/levels tests/game/course/test_game_course --gtest_filter='Levels/LevelRun.*'
// in the build folder: each course is then driven by its legs with the recorder on, the file is
// written there, its playback is checked to be the run recorded, and the test skips and prints
// the course's finishing time and checkpoint frames for its row of kCourses, against which the
// next run checks. The pictures come from
//   SCRIVLET_SCREENSHOT_DIR=../docs/screenshots tests/game/course/test_game_course --gtest_filter='LevelScreenshots.*'
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness/input_file.h"
#include "harness/screenshot_check.h"
#include "level_drives.h"

namespace level_test {
namespace {

class LevelRun : public LevelStart, public ::testing::WithParamInterface<Course> {
protected:
    // The recording of the course: the one just made in recording mode, else the kept one.
    static std::string Fixture(const Course& course) {
        const char* recordTo = RecordTo();
        return (recordTo ? std::string(recordTo) : std::string(SCRIVLET_FIXTURES "/levels")) + "/" + course.name + ".rec.gz";
    }
    static const char* RecordTo() {
        const char* recordTo = getenv("SCRIVLET_LEVEL_RUNS_RECORD");
        return recordTo && *recordTo ? recordTo : nullptr;
    }

    // One run of the level in a game of its own: entered from the title menu, the recording
    // played back from the race's start. With `recordTo` the legs are driven and recorded first.
    LevelRunResult Run(const Course& course, const char* recordTo = nullptr) {
        LevelRunResult run;
        EnterLevel(course);
        if (HasFatalFailure()) return run;
        LayBuilt(course);
        TempDir dir;
        std::string file = dir.File("run.rec");
        if (recordTo) {
            EXPECT_TRUE(input_file::Record(file));
            run = Race(course, true);
            input_file::Stop();
            std::filesystem::create_directories(recordTo);
            EXPECT_TRUE(input_file::Compress(file, std::string(recordTo) + "/" + course.name + ".rec.gz"));
        } else {
            EXPECT_TRUE(input_file::Uncompress(Fixture(course), file)) << Fixture(course) << " cannot be read";
            int64_t frames = input_file::Frames(file);
            EXPECT_GT(frames, 0);
            EXPECT_TRUE(input_file::PlayBack(file));
            run = Race(course, false);
            input_file::Stop();
            // The recording ends two frames after the finish, so it is played to its end.
            EXPECT_EQ(run.frames + 2, frames) << "the recording is played to its end";
        }
        TearDown();
        return run;
    }
};

TEST_P(LevelRun, ARecordedRunPlayedBackDrivesThroughEveryCheckpointToTheSameFinishingTime) {
    const Course& course = GetParam();
    if (const char* recordTo = RecordTo()) {
        // Recording mode: the course driven and recorded, its playback the run it recorded, and
        // the new figures printed for kCourses; the checks against the figures wait for them.
        LevelRunResult recorded = Run(course, recordTo);
        if (HasFatalFailure()) return;
        LevelRunResult played = Run(course);
        if (HasFatalFailure()) return;
        EXPECT_EQ(played.at, recorded.at) << "the playback is the run it recorded";
        EXPECT_EQ(played.finishtime, recorded.finishtime) << "the playback is the run it recorded";
        std::string frames, legs;
        for (size_t i = 1; i < recorded.at.size(); ++i) {
            frames += (i > 1 ? ", " : "") + std::to_string(recorded.at[i]);
            legs += (i > 1 ? ", " : "") + std::to_string(recorded.legs[i]);
        }
        printf("%s: recorded %d frames; kCourses: finishing time %.10g, checkpoint frames {%s}, checkpoint legs {%s}\n",
               course.name, recorded.frames, recorded.finishtime, frames.c_str(), legs.c_str());
        GTEST_SKIP() << "recorded to " << recordTo << ": put the printed figures in kCourses";
    }
    LevelRunResult run = Run(course);
    if (HasFatalFailure()) return;
    std::vector<double> order;
    for (int c = 0; c <= course.checkpoints; ++c) order.push_back(c);
    EXPECT_EQ(run.checkpoints, order) << run.trail;
    std::vector<int> at = {0};
    at.insert(at.end(), course.checkpointFrames.begin(), course.checkpointFrames.end());
    EXPECT_EQ(run.at, at) << "the frames at which the checkpoints counted";
    ASSERT_TRUE(run.finished) << "after " << run.frames << " frames the car is at " << run.x << ", " << run.y
                              << run.trail;
    EXPECT_EQ(run.state, 1) << "still a car at the finish";
    EXPECT_LT(std::abs(run.x - run.finishX), 264) << "on the finish platform";
    EXPECT_EQ(run.finishtime, course.finishtime);

    LevelRunResult again = Run(course);
    if (HasFatalFailure()) return;
    EXPECT_EQ(again.checkpoints, run.checkpoints);
    EXPECT_EQ(again.at, run.at);
    EXPECT_EQ(again.finishtime, run.finishtime);
    EXPECT_EQ(again.frames, run.frames);
    EXPECT_EQ(again.x, run.x);
    EXPECT_EQ(again.y, run.y);
}

// A person drives the levels whose drops end at a wall by the levels' own legs, each leg begun a
// few frames after the place it waits for (the time a person takes to see it), the drive key held
// through each drop, in more than the default car: every drive reaches the finish through every
// checkpoint. Each row is a drive that once ended with the car on its nose or its roof in a corner
// under a drop or against the wall it meets, wedged nose down in the slot between a shelf's end and
// the wall, in the harbour's water (in its second gap, nose first against the far edge after the
// first gap's kicker set the car rocking), in the hot day's canyon, which a car driven off the
// plateau a moment late fell short into, out of the broccoli's room through the slot at its
// ground's end, or on its roof in the beast's belly lane after the drop through the hole under its
// back, its tail struck on the belly's flank; the strawberry's rows are drives that the mound threw
// past the finish, to stand still beyond it, or onto its nose against the far wall.
class PersonsDrive : public LevelStart {
protected:
    struct Case {
        const char* course;
        int model;
        int late;  // frames between a place reached and the next leg
    };
    void Drive(const Case& c) {
        SCOPED_TRACE(std::string(c.course) + " car " + std::to_string(c.model) + " late " + std::to_string(c.late));
        const Course* course = CourseNamed(c.course);
        ASSERT_NE(course, nullptr);
        EnterLevel(*course, false, c.model);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(CarVar(v::cartype), c.model) << "the car the driver took";
        drive::LegDriver legs(game, course->drive, Keys(), c.late);
        LevelRunResult run = Race(*course, &legs, true);
        std::vector<double> order;
        for (int k = 0; k <= course->checkpoints; ++k) order.push_back(k);
        EXPECT_EQ(run.checkpoints, order) << run.why << ";" << run.trail;
        EXPECT_TRUE(run.finished) << "after " << run.frames << " frames the car is at " << run.x << ", " << run.y << ": "
                                  << run.why << ";" << run.trail;
        TearDown();
    }
};

TEST_F(PersonsDrive, TheLevelsLegsReactedToLateFinishInSeveralCars) {
    const Case cases[] = {
        {"rm_downhill", 0, 7}, {"rm_downhill", 0, 14}, {"rm_downhill", 1, 2}, {"rm_downhill", 1, 8},
        {"rm_downhill", 1, 9}, {"rm_downhill", 1, 11}, {"rm_downhill", 8, 4}, {"rm_downhill", 8, 18}, {"rm_downhill", 8, 9},
        {"rm_winterwonderland", 0, 8}, {"rm_winterwonderland", 1, 6},
        {"rm_winterwonderland", 1, 14}, {"rm_winterwonderland", 8, 12}, {"rm_winterwonderland", 8, 16},
        {"rm_winterwonderland", 0, 9}, {"rm_winterwonderland", 0, 19}, {"rm_winterwonderland", 1, 7},
        {"rm_winterwonderland", 1, 13}, {"rm_winterwonderland", 1, 19},
        {"rm_breeze1", 0, 16}, {"rm_breeze1", 1, 10}, {"rm_breeze1", 2, 2}, {"rm_breeze1", 4, 16},
        {"rm_breeze1", 6, 18}, {"rm_breeze1", 0, 11}, {"rm_breeze1", 0, 19}, {"rm_breeze1", 1, 7},
        {"rm_harbour", 0, 0}, {"rm_harbour", 1, 4}, {"rm_harbour", 2, 12},
        {"rm_harbour", 3, 20}, {"rm_harbour", 7, 2}, {"rm_hotday", 0, 6}, {"rm_hotday", 1, 2},
        {"rm_hotday", 3, 10}, {"rm_hotday", 6, 14}, {"rm_hotday", 8, 2}, {"rm_hotday", 8, 15},
        {"rm_broccoli", 1, 2}, {"rm_broccoli", 2, 6}, {"rm_broccoli", 3, 8}, {"rm_broccoli", 5, 12},
        {"rm_broccoli", 7, 20}, {"rm_broccoli", 0, 1}, {"rm_broccoli", 0, 4}, {"rm_broccoli", 0, 6},
        {"rm_broccoli", 0, 11}, {"rm_broccoli", 0, 14}, {"rm_broccoli", 1, 5}, {"rm_broccoli", 1, 13},
        {"rm_broccoli", 0, 19}, {"rm_broccoli", 1, 7}, {"rm_broccoli", 4, 7},
        {"rm_harbour", 0, 8}, {"rm_harbour", 2, 10}, {"rm_harbour", 4, 10}, {"rm_harbour", 6, 8},
        {"rm_harbour", 1, 9},  // once launched off the left wall's corner slope over checkpoint 2
        {"rm_beast", 1, 4}, {"rm_beast", 2, 8}, {"rm_beast", 3, 6}, {"rm_beast", 5, 10}, {"rm_beast", 7, 12},
        {"rm_beast", 0, 18}, {"rm_beast", 0, 2}, {"rm_beast", 0, 5}, {"rm_beast", 1, 7},
        {"rm_strawberry", 0, 8}, {"rm_strawberry", 2, 14}, {"rm_strawberry", 5, 20}, {"rm_strawberry", 1, 4},
        {"rm_strawberry", 3, 4}, {"rm_strawberry", 6, 4}, {"rm_strawberry", 0, 10}, {"rm_strawberry", 0, 20},
        {"rm_strawberry", 8, 13},
        {"rm_spaceship", 1, 13}, {"rm_spaceship", 1, 14}, {"rm_spaceship", 8, 7},
        {"rm_inferno", 0, 5}, {"rm_inferno", 8, 4},
        {"rm_goinghome", 0, 2}, {"rm_goinghome", 0, 7}, {"rm_goinghome", 0, 16}, {"rm_goinghome", 1, 5},
        {"rm_goinghome", 1, 7}, {"rm_goinghome", 1, 15}, {"rm_goinghome", 4, 15},
    };
    for (const Case& c : cases) {
        Drive(c);
        if (IsSkipped() || HasFatalFailure()) return;
    }
}

// The same drives that fail today under the set-up room's car models (the level search's --legs),
// what each comes to: the levels to ease. Once a level is eased, the search is run again and its
// rows here move to the test above; run them with --gtest_also_run_disabled_tests.
TEST_F(PersonsDrive, DISABLED_TheLevelsLegsReactedToLateThatFailToday) {
    const Case cases[] = {
        {"rm_spaceship", 8, 13},  // stuck at 3316,1557 (turned -117)
        {"rm_harbour", 0, 11},  // stuck at 222,1252 (turned -90)
        {"rm_inferno", 8, 3},  // met the finish at 3212,1474 first; stuck at 3632,1474 (turned 160)
        {"rm_broccoli", 0, 0},  // stuck at 3600,1758 (turned 172)
        {"rm_broccoli", 0, 12},  // stuck at 3604,1727 (turned 90)
        {"rm_broccoli", 1, 14},  // stuck at 3575,1760 (turned 180)
        {"rm_broccoli", 1, 16},  // stuck at 3514,1760 (turned 180)
        {"rm_broccoli", 8, 4},  // stuck at 2954,1750 (turned -199)
        {"rm_goinghome", 8, 0},  // stuck at 3311,1750 (turned 162)
        {"rm_goinghome", 8, 18},  // met the finish at 573,1541 first; stuck at 521,1558 (turned 162)
        {"rm_hotday", 1, 5},  // stuck at 3081,1728 (turned -90)
        {"rm_beast", 0, 16},  // stuck at 421,1952 (turned -180)
        {"rm_beast", 1, 17},  // stuck at 2462,1952 (turned 180)
        {"rm_beast", 1, 19},  // stuck at 3571,768 (turned 90)
        {"rm_beast", 8, 10},  // met checkpoint 2 at 713,1919 first; stuck at 872,1942 (turned -198)
    };
    for (const Case& c : cases) {
        Drive(c);
        if (IsSkipped() || HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRun, ::testing::ValuesIn(kCourses),
                         [](const auto& info) { return std::string(info.param.name); });

// The legs as a person drives them at full throttle, the key held on each: over the start funnel
// and through every coasting leg and wait the way the car goes (the harbour's start faces left,
// where its legs first hold right in the funnel), a mending leg left out (one that backs the car
// onto a finish it flew over) and a nudge too (a press against the travel for some frames in the
// air between legs along it), a turn in the air kept (the breeze's onto the ground), and from a
// checkpoint from the leg it counts in.
TEST(FullThrottleLegs, HoldTheKeyTheWayTheCarGoesAndTurnOnlyWhereTheCourseTurns) {
    struct Case {
        const char* course;
        int from;          // 0: the start; k: checkpoint k
        int startDir;      // the way the race faces the car at the start (0 over a checkpoint)
        std::vector<int> dirs;
    };
    const Case cases[] = {
        {"rm_harbour", 0, -1, {-1, -1, -1, 1, 1, -1}},
        {"rm_harbour", 2, 0, {1, 1, -1}},
        {"rm_strawberry", 0, 1, {1, 1, 1, -1, -1, 1}},
        {"rm_inferno", 0, 1, {1, 1, -1, 1}},
        {"rm_downhill", 0, 1, {1, 1, -1, 1}},
        {"rm_breeze1", 0, 1, {1, 1, 1, 1, -1, 1, 1, 1, 1, 1}},
        {"rm_hotday", 1, 0, {-1, -1, 1}},
    };
    for (const Case& c : cases) {
        const Course* course = CourseNamed(c.course);
        ASSERT_NE(course, nullptr) << c.course;
        const std::vector<Leg> legs =
            drive::FullThrottle(course->drive, c.from ? course->checkpointLegs[c.from - 1] : 0, c.startDir);
        std::vector<int> dirs;
        for (const Leg& leg : legs) dirs.push_back(leg.dir);
        EXPECT_EQ(dirs, c.dirs) << c.course << " from " << c.from;
    }
    // A right press of 20 frames in the air between two legs driven left is no turn of the course.
    const std::vector<Leg> nudged = {{0, 620}, {1, 1e9, 3500}, {-1, 1100}, {1, 1e9, 0, 20}, {-1, 1900}, {1}};
    std::vector<int> dirs;
    for (const Leg& leg : drive::FullThrottle(nudged, 0, 1)) dirs.push_back(leg.dir);
    EXPECT_EQ(dirs, (std::vector<int>{1, 1, -1, -1, 1})) << "the nudge left out";
    // A leg that backs the car onto the finish it flew over is no drive of a person's.
    const std::vector<Leg> mended = {{0, 1400}, {1, 1e9, 3500}, {-1, 1e9, 400}, {1, 1e9, 3500}, {.dir = -1, .mends = true}};
    dirs.clear();
    for (const Leg& leg : drive::FullThrottle(mended, 0, 1)) dirs.push_back(leg.dir);
    EXPECT_EQ(dirs, (std::vector<int>{1, 1, -1, 1})) << "the mending leg left out";
    // The harbour's first leg ended past x 3390 to the right: driven left it waits for the drop alone.
    const std::vector<Leg> harbour = drive::FullThrottle(CourseNamed("rm_harbour")->drive, 0, -1);
    EXPECT_EQ(harbour[0].pastX, 0);
    EXPECT_EQ(harbour[0].belowY, 700);
}

// A person drives each level at full throttle (level_drives.h): the drive key down the whole way
// from the race's count-down, no coasting and no backing onto a finish flown over, the key turned
// round only where the course turns, `late` frames after its place; on the car models the set-up
// room parks (0, and 1 for 1 to 3, which share a hull and drive alike) and on model 8, the one other
// hull a player may drive, from the race's own start and from each checkpoint as the race puts a
// lone player back there after a self-destruct, or a party's later players at their places of
// arrival. Every drive takes every checkpoint in order and finishes. The rows are the level
// search's (tools/level_search --throttle, --places 0:3): for each start and model the lates nearest
// 0 and 20 that pass, and on an eased level drives that failed before it was eased.
struct Throttle {
    const char* course;
    int from;   // 0: the race's start; k: checkpoint k
    int model;
    int late;   // frames each turn comes after its place
    int place = 0;  // over a checkpoint, the place of arrival: 0 a lone player's, 1 to 3 a party's later ones
};
const std::vector<Throttle> kFullThrottle = {
    {"rm_collosseum", 0, 0, 0}, {"rm_collosseum", 0, 0, 20}, {"rm_collosseum", 0, 1, 0}, {"rm_collosseum", 0, 1, 20},
    {"rm_collosseum", 0, 8, 0}, {"rm_collosseum", 0, 8, 20}, {"rm_collosseum", 1, 0, 0}, {"rm_collosseum", 1, 0, 20},
    {"rm_collosseum", 1, 1, 0}, {"rm_collosseum", 1, 1, 20}, {"rm_collosseum", 1, 8, 0}, {"rm_collosseum", 1, 0, 0, 3},
    {"rm_collosseum", 1, 1, 20, 3}, {"rm_collosseum", 1, 8, 10, 3}, {"rm_collosseum", 1, 0, 7, 2}, {"rm_collosseum", 1, 8, 0, 2},
    {"rm_collosseum", 2, 0, 0}, {"rm_collosseum", 2, 0, 20}, {"rm_collosseum", 2, 1, 0}, {"rm_collosseum", 2, 1, 20},
    {"rm_breeze1", 0, 0, 0}, {"rm_breeze1", 0, 0, 20}, {"rm_breeze1", 0, 1, 0}, {"rm_breeze1", 0, 1, 12},
    {"rm_breeze1", 0, 1, 20}, {"rm_breeze1", 0, 8, 0},
    {"rm_breeze1", 1, 0, 0}, {"rm_breeze1", 1, 0, 1}, {"rm_breeze1", 1, 0, 4}, {"rm_breeze1", 1, 0, 20},
    {"rm_breeze1", 1, 1, 0}, {"rm_breeze1", 1, 1, 6}, {"rm_breeze1", 1, 1, 20}, {"rm_breeze1", 1, 8, 0},
    {"rm_breeze1", 1, 0, 0, 1}, {"rm_breeze1", 1, 0, 0, 2}, {"rm_breeze1", 1, 8, 0, 3},
    {"rm_breeze1", 2, 0, 0}, {"rm_breeze1", 2, 0, 1}, {"rm_breeze1", 2, 0, 20}, {"rm_breeze1", 2, 1, 0},
    {"rm_breeze1", 2, 1, 20}, {"rm_breeze1", 2, 8, 0}, {"rm_breeze1", 2, 1, 0, 3}, {"rm_breeze1", 2, 8, 0, 1},
    {"rm_breeze1", 3, 0, 0}, {"rm_breeze1", 3, 0, 20}, {"rm_breeze1", 3, 1, 0}, {"rm_breeze1", 3, 1, 20},
    {"rm_breeze1", 3, 8, 0}, {"rm_breeze1", 3, 0, 0, 2},
    {"rm_spaceship", 0, 0, 0}, {"rm_spaceship", 0, 0, 20}, {"rm_spaceship", 0, 1, 0}, {"rm_spaceship", 0, 1, 20},
    {"rm_spaceship", 1, 0, 0}, {"rm_spaceship", 1, 0, 20}, {"rm_spaceship", 1, 1, 0}, {"rm_spaceship", 1, 1, 20},
    {"rm_spaceship", 2, 0, 0}, {"rm_spaceship", 2, 0, 20}, {"rm_spaceship", 2, 1, 0}, {"rm_spaceship", 2, 1, 20},
    {"rm_spaceship", 3, 0, 0}, {"rm_spaceship", 3, 0, 20}, {"rm_spaceship", 3, 1, 0}, {"rm_spaceship", 3, 1, 20},
    {"rm_spaceship", 0, 0, 2}, {"rm_spaceship", 0, 1, 13}, {"rm_spaceship", 1, 1, 3}, {"rm_spaceship", 1, 1, 19},
    {"rm_spaceship", 0, 8, 7}, {"rm_spaceship", 1, 8, 0}, {"rm_spaceship", 1, 1, 15, 1}, {"rm_spaceship", 2, 8, 5, 1},
    {"rm_spaceship", 3, 8, 13, 2},
    {"rm_strawberry", 0, 0, 0}, {"rm_strawberry", 0, 0, 1}, {"rm_strawberry", 0, 0, 19}, {"rm_strawberry", 0, 1, 0},
    {"rm_strawberry", 0, 1, 5}, {"rm_strawberry", 0, 1, 17}, {"rm_strawberry", 0, 1, 20}, {"rm_strawberry", 0, 8, 0},
    {"rm_strawberry", 1, 0, 0}, {"rm_strawberry", 1, 0, 8}, {"rm_strawberry", 1, 0, 20}, {"rm_strawberry", 1, 1, 0},
    {"rm_strawberry", 1, 1, 7}, {"rm_strawberry", 1, 1, 20}, {"rm_strawberry", 1, 8, 0}, {"rm_strawberry", 1, 0, 0, 1},
    {"rm_strawberry", 1, 1, 0, 2}, {"rm_strawberry", 1, 8, 0, 3}, {"rm_strawberry", 2, 0, 0},
    {"rm_strawberry", 2, 0, 8}, {"rm_strawberry", 2, 0, 12}, {"rm_strawberry", 2, 1, 0}, {"rm_strawberry", 2, 1, 4},
    {"rm_strawberry", 2, 1, 20}, {"rm_strawberry", 2, 8, 0}, {"rm_strawberry", 2, 0, 0, 1},
    {"rm_strawberry", 2, 1, 0, 2}, {"rm_strawberry", 2, 8, 0, 3},
    {"rm_strawberry", 1, 0, 13}, {"rm_strawberry", 1, 1, 15, 2}, {"rm_strawberry", 1, 1, 6, 3},
    {"rm_strawberry", 1, 8, 0, 2},
    {"rm_harbour", 0, 0, 0}, {"rm_harbour", 0, 0, 20}, {"rm_harbour", 0, 1, 0}, {"rm_harbour", 0, 1, 18},
    {"rm_harbour", 0, 1, 20}, {"rm_harbour", 0, 8, 0},
    {"rm_harbour", 1, 0, 0}, {"rm_harbour", 1, 0, 20}, {"rm_harbour", 1, 1, 0}, {"rm_harbour", 1, 1, 6},
    {"rm_harbour", 1, 1, 20}, {"rm_harbour", 1, 8, 0}, {"rm_harbour", 1, 8, 0, 1}, {"rm_harbour", 1, 0, 0, 2},
    {"rm_harbour", 1, 1, 0, 3}, {"rm_harbour", 1, 0, 11}, {"rm_harbour", 1, 8, 5},
    {"rm_harbour", 2, 0, 0}, {"rm_harbour", 2, 0, 20}, {"rm_harbour", 2, 1, 0}, {"rm_harbour", 2, 1, 20},
    {"rm_harbour", 2, 8, 0}, {"rm_harbour", 2, 8, 0, 2}, {"rm_harbour", 2, 1, 20, 1},
    {"rm_inferno", 0, 0, 0}, {"rm_inferno", 0, 0, 1}, {"rm_inferno", 0, 0, 20}, {"rm_inferno", 0, 1, 0},
    {"rm_inferno", 0, 1, 1}, {"rm_inferno", 0, 1, 20}, {"rm_inferno", 0, 8, 0}, {"rm_inferno", 1, 0, 0},
    {"rm_inferno", 1, 0, 6}, {"rm_inferno", 1, 0, 20}, {"rm_inferno", 1, 1, 0}, {"rm_inferno", 1, 1, 1},
    {"rm_inferno", 1, 1, 20}, {"rm_inferno", 1, 8, 0}, {"rm_inferno", 1, 0, 1, 1}, {"rm_inferno", 1, 1, 0, 2},
    {"rm_inferno", 1, 8, 0, 3}, {"rm_inferno", 2, 0, 0}, {"rm_inferno", 2, 0, 3}, {"rm_inferno", 2, 0, 9},
    {"rm_inferno", 2, 0, 20}, {"rm_inferno", 2, 1, 0}, {"rm_inferno", 2, 1, 1}, {"rm_inferno", 2, 1, 19},
    {"rm_inferno", 2, 1, 20}, {"rm_inferno", 2, 8, 0}, {"rm_inferno", 2, 0, 0, 1}, {"rm_inferno", 2, 1, 0, 2},
    {"rm_inferno", 2, 8, 0, 3}, {"rm_inferno", 3, 0, 0}, {"rm_inferno", 3, 0, 1}, {"rm_inferno", 3, 0, 20},
    {"rm_inferno", 3, 1, 0}, {"rm_inferno", 3, 1, 1}, {"rm_inferno", 3, 1, 18}, {"rm_inferno", 3, 8, 0},
    {"rm_inferno", 3, 0, 0, 1}, {"rm_inferno", 3, 1, 0, 2}, {"rm_inferno", 3, 8, 0, 3},
    {"rm_inferno", 1, 0, 12}, {"rm_inferno", 1, 0, 0, 1}, {"rm_inferno", 2, 1, 13}, {"rm_inferno", 1, 8, 15, 1},
    {"rm_inferno", 1, 8, 16, 2}, {"rm_inferno", 2, 8, 17}, {"rm_inferno", 2, 8, 14, 1},
    {"rm_winterwonderland", 0, 0, 0}, {"rm_winterwonderland", 0, 0, 6}, {"rm_winterwonderland", 0, 0, 20},
    {"rm_winterwonderland", 0, 1, 0}, {"rm_winterwonderland", 0, 1, 20}, {"rm_winterwonderland", 0, 8, 0},
    {"rm_winterwonderland", 1, 0, 0}, {"rm_winterwonderland", 1, 0, 4}, {"rm_winterwonderland", 1, 0, 9},
    {"rm_winterwonderland", 1, 0, 14}, {"rm_winterwonderland", 1, 0, 20}, {"rm_winterwonderland", 1, 1, 0},
    {"rm_winterwonderland", 1, 1, 7}, {"rm_winterwonderland", 1, 1, 13}, {"rm_winterwonderland", 1, 1, 17},
    {"rm_winterwonderland", 1, 1, 20}, {"rm_winterwonderland", 1, 8, 1}, {"rm_winterwonderland", 1, 0, 0, 1},
    {"rm_winterwonderland", 1, 1, 0, 2}, {"rm_winterwonderland", 1, 8, 0, 3},
    {"rm_winterwonderland", 2, 0, 0}, {"rm_winterwonderland", 2, 0, 20}, {"rm_winterwonderland", 2, 1, 0},
    {"rm_winterwonderland", 2, 1, 20}, {"rm_winterwonderland", 2, 8, 0}, {"rm_winterwonderland", 2, 0, 0, 2},
    {"rm_winterwonderland", 3, 0, 0}, {"rm_winterwonderland", 3, 0, 20}, {"rm_winterwonderland", 3, 1, 0},
    {"rm_winterwonderland", 3, 1, 20}, {"rm_winterwonderland", 3, 8, 0}, {"rm_winterwonderland", 3, 1, 0, 3},
    {"rm_broccoli", 0, 0, 0}, {"rm_broccoli", 0, 0, 20}, {"rm_broccoli", 0, 1, 0}, {"rm_broccoli", 0, 1, 10},
    {"rm_broccoli", 0, 1, 20}, {"rm_broccoli", 0, 8, 0}, {"rm_broccoli", 1, 0, 0}, {"rm_broccoli", 1, 0, 20},
    {"rm_broccoli", 1, 1, 0}, {"rm_broccoli", 1, 8, 0}, {"rm_broccoli", 1, 0, 0, 1}, {"rm_broccoli", 1, 1, 0, 2},
    {"rm_broccoli", 1, 8, 0, 3}, {"rm_broccoli", 2, 0, 0}, {"rm_broccoli", 2, 0, 20}, {"rm_broccoli", 2, 1, 0},
    {"rm_broccoli", 2, 8, 0}, {"rm_broccoli", 2, 0, 0, 1}, {"rm_broccoli", 2, 1, 0, 2}, {"rm_broccoli", 2, 8, 0, 3},
    {"rm_goinghome", 0, 0, 0}, {"rm_goinghome", 0, 1, 0}, {"rm_goinghome", 0, 1, 20}, {"rm_goinghome", 0, 8, 0},
    {"rm_goinghome", 1, 0, 0}, {"rm_goinghome", 1, 0, 20}, {"rm_goinghome", 1, 1, 0}, {"rm_goinghome", 1, 1, 20},
    {"rm_goinghome", 1, 8, 0}, {"rm_goinghome", 1, 0, 0, 1}, {"rm_goinghome", 1, 1, 0, 2}, {"rm_goinghome", 1, 8, 0, 3},
    {"rm_goinghome", 2, 0, 0}, {"rm_goinghome", 2, 0, 20}, {"rm_goinghome", 2, 1, 0}, {"rm_goinghome", 2, 1, 20},
    {"rm_goinghome", 2, 8, 0}, {"rm_goinghome", 2, 0, 0, 1}, {"rm_goinghome", 2, 1, 0, 2}, {"rm_goinghome", 2, 8, 0, 3},
    {"rm_goinghome", 1, 1, 14, 2}, {"rm_goinghome", 1, 8, 10}, {"rm_goinghome", 1, 8, 3, 1},
    {"rm_goinghome", 1, 8, 11, 1}, {"rm_goinghome", 1, 8, 13, 1},
    {"rm_hotday", 0, 0, 0}, {"rm_hotday", 0, 0, 20}, {"rm_hotday", 0, 1, 0}, {"rm_hotday", 0, 1, 20},
    {"rm_hotday", 1, 0, 0}, {"rm_hotday", 1, 0, 20}, {"rm_hotday", 1, 1, 0}, {"rm_hotday", 1, 1, 20},
    {"rm_hotday", 1, 8, 0}, {"rm_hotday", 1, 0, 0, 3}, {"rm_hotday", 1, 1, 20, 3}, {"rm_hotday", 1, 8, 10, 3},
    {"rm_hotday", 2, 0, 0}, {"rm_hotday", 2, 0, 20}, {"rm_hotday", 2, 1, 0}, {"rm_hotday", 2, 1, 20},
    {"rm_hotday", 2, 8, 0}, {"rm_hotday", 0, 8, 15}, {"rm_hotday", 0, 8, 19}, {"rm_hotday", 1, 0, 7, 1},
    {"rm_hotday", 1, 0, 20, 1},
    {"rm_beast", 0, 0, 0}, {"rm_beast", 0, 0, 20}, {"rm_beast", 0, 1, 0}, {"rm_beast", 0, 1, 20},
    {"rm_beast", 0, 8, 0}, {"rm_beast", 1, 0, 0}, {"rm_beast", 1, 0, 5}, {"rm_beast", 1, 0, 20},
    {"rm_beast", 1, 1, 0}, {"rm_beast", 1, 1, 2}, {"rm_beast", 1, 1, 20}, {"rm_beast", 1, 8, 0},
    {"rm_beast", 1, 0, 4, 1}, {"rm_beast", 1, 1, 0, 2}, {"rm_beast", 1, 0, 2, 3}, {"rm_beast", 2, 8, 0},
    {"rm_beast", 2, 0, 0}, {"rm_beast", 2, 0, 20}, {"rm_beast", 2, 1, 0}, {"rm_beast", 2, 1, 20},
    {"rm_beast", 0, 0, 12}, {"rm_beast", 1, 8, 6}, {"rm_beast", 1, 1, 15, 1}, {"rm_beast", 1, 0, 8, 3},
    {"rm_beast", 2, 0, 9, 2}, {"rm_beast", 0, 0, 1}, {"rm_beast", 0, 8, 1},
    {"rm_downhill", 0, 0, 0}, {"rm_downhill", 0, 0, 11}, {"rm_downhill", 0, 0, 20}, {"rm_downhill", 0, 1, 2},
    {"rm_downhill", 0, 1, 14}, {"rm_downhill", 0, 1, 20}, {"rm_downhill", 0, 8, 0}, {"rm_downhill", 0, 8, 16},
    {"rm_downhill", 0, 8, 1}, {"rm_downhill", 0, 8, 17}, {"rm_downhill", 1, 8, 0, 2},
    {"rm_downhill", 1, 0, 0}, {"rm_downhill", 1, 0, 20}, {"rm_downhill", 1, 1, 3}, {"rm_downhill", 1, 1, 20},
    {"rm_downhill", 1, 8, 0}, {"rm_downhill", 1, 0, 7, 1}, {"rm_downhill", 1, 0, 14, 2}, {"rm_downhill", 1, 1, 12, 3},
    {"rm_downhill", 1, 8, 0, 1}, {"rm_downhill", 1, 8, 7},
    {"rm_downhill", 2, 0, 0}, {"rm_downhill", 2, 0, 20}, {"rm_downhill", 2, 1, 0}, {"rm_downhill", 2, 1, 20},
    {"rm_downhill", 2, 8, 0}, {"rm_downhill", 2, 0, 5, 1}, {"rm_downhill", 2, 8, 5, 1},
    {"rm_downhill", 3, 0, 0}, {"rm_downhill", 3, 0, 20}, {"rm_downhill", 3, 1, 0}, {"rm_downhill", 3, 1, 20},
};
// The drives at full throttle that fail today, one for each way a start fails for a car model (what
// it comes to after it): the levels to ease. Once a level is eased, the search is run again and its
// rows here move to kFullThrottle; run them with --gtest_also_run_disabled_tests.
const std::vector<Throttle> kFullThrottleToMend = {
    {"rm_breeze1", 0, 0, 18},  // flew over checkpoint 3; met the finish at 3070,1745 first; stuck at 3502,1747 (turned -6)
    {"rm_breeze1", 0, 8, 3},  // flew over checkpoint 3; met the finish at 3084,1747 first; stuck at 3520,1730 (turned -81)
    {"rm_breeze1", 1, 8, 14},  // flew over checkpoint 2; met checkpoint 3 at 1210,1694 first; stuck at 3468,1735 (turned 117)
    {"rm_breeze1", 1, 8, 17, 1},  // stuck at 315,784 (turned 96)
    {"rm_breeze1", 2, 1, 20, 2},  // stuck at 496,1680 (turned -90)
    {"rm_spaceship", 0, 0, 14},  // met the finish at 2187,1739 first; stuck at 2866,1728 (turned 90)
    {"rm_spaceship", 0, 1, 3},  // met the finish at 2165,1727 first; stuck at 2142,1728 (turned -90)
    {"rm_spaceship", 1, 1, 5, 1},  // stuck at 2360,1728 (turned -90)
    {"rm_spaceship", 2, 0, 4},  // stuck at 3010,1728 (turned 90)
    {"rm_spaceship", 3, 1, 7, 2},  // stuck at 2375,1728 (turned -90)
    {"rm_strawberry", 1, 0, 16, 2},  // met the finish at 3037,1746 first; stuck at 2888,1728 (turned -90)
    {"rm_strawberry", 0, 8, 3},  // flew over checkpoint 2; met the finish at 3048,1741 first; stuck at 3510,1730 (turned -53)
    {"rm_strawberry", 1, 8, 5, 1},  // met the finish at 3048,1742 first; stuck at 3497,1733 (turned 116)
    {"rm_harbour", 1, 1, 18},  // stuck at 3671,1868 (turned 121)
    {"rm_harbour", 1, 8, 9},  // stuck at 3670,1870 (turned 109)
    {"rm_harbour", 2, 1, 10, 1},  // stuck at 3645,1847 (turned -38)
    {"rm_inferno", 1, 1, 16, 2},  // stuck at 477,1484 (turned -180)
    {"rm_inferno", 2, 0, 8, 1},  // met the finish at 3230,1470 first; stuck at 2693,1452 (turned -90)
    {"rm_inferno", 2, 0, 6, 2},  // stuck at 309,1452 (turned -90)
    {"rm_inferno", 1, 8, 6},  // stuck at 261,1457 (turned -117)
    {"rm_inferno", 1, 8, 16},  // stuck at 262,1474 (turned -198)
    {"rm_inferno", 1, 8, 6, 3},  // stuck at 2931,1474 (turned 162)
    {"rm_inferno", 2, 8, 1, 1},  // stuck at 1844,1665 (turned 201)
    {"rm_inferno", 2, 8, 3, 2},  // stuck at 1956,1666 (turned 198)
    {"rm_inferno", 2, 8, 16, 3},  // stuck at 2946,1474 (turned 199)
    {"rm_inferno", 3, 8, 3, 1},  // stuck at 2864,1474 (turned 162)
    {"rm_winterwonderland", 0, 1, 12},  // stuck at 3531,2017 (turned 105)
    {"rm_winterwonderland", 0, 8, 10},  // flew over checkpoint 2; met checkpoint 3 at 1642,1936 first; stuck at 602,1943 (turned -109)
    {"rm_winterwonderland", 0, 8, 12},  // stuck at 226,1479 (turned -135)
    {"rm_winterwonderland", 1, 8, 14},  // stuck at 3518,2019 (turned 135)
    {"rm_winterwonderland", 1, 1, 11, 3},  // stuck at 2799,1962 (turned 167)
    {"rm_goinghome", 1, 8, 2},  // stuck at 1665,1750 (turned -199)
    {"rm_goinghome", 1, 8, 17, 1},  // stuck at 3327,1733 (turned -116)
    {"rm_hotday", 1, 1, 15, 1},  // stuck at 1399,2016 (turned 90)
    {"rm_hotday", 2, 1, 18},  // stuck at 1551,2016 (turned 90)
    {"rm_beast", 0, 1, 1},  // stuck at 1563,1920 (turned -90)
    {"rm_beast", 0, 8, 20},  // stuck at 3170,773 (turned -117)
    {"rm_beast", 1, 8, 3},  // stuck at 222,1584 (turned 86)
    {"rm_beast", 1, 1, 9, 3},  // stuck at 1125,1920 (turned 90)
    {"rm_beast", 2, 1, 16, 1},  // stuck at 1065,1920 (turned 90)
    {"rm_beast", 2, 8, 12, 1},  // stuck at 2943,1942 (turned 162)
    {"rm_downhill", 0, 8, 20},  // stuck at 2965,1030 (turned -198)
    {"rm_downhill", 1, 8, 16, 3},  // stuck at 495,1992 (turned -165)
};

// A table's rows of one level.
struct ThrottleLevel {
    const char* course;
    bool toMend;
};
void PrintTo(const ThrottleLevel& l, std::ostream* os) { *os << l.course; }

std::vector<ThrottleLevel> ThrottleLevels(bool toMend) {
    std::vector<ThrottleLevel> levels;
    for (const Course& course : kCourses)
        for (const Throttle& t : toMend ? kFullThrottleToMend : kFullThrottle)
            if (std::string(t.course) == course.name) {
                levels.push_back({course.name, toMend});
                break;
            }
    return levels;
}

class FullThrottleDrives : public LevelStart, public ::testing::WithParamInterface<ThrottleLevel> {};

TEST_P(FullThrottleDrives, TakeEveryCheckpointInOrderAndFinish) {
    const Course* course = CourseNamed(GetParam().course);
    ASSERT_NE(course, nullptr);
    for (const Throttle& t : GetParam().toMend ? kFullThrottleToMend : kFullThrottle) {
        if (std::string(t.course) != course->name) continue;
        ASSERT_LE(t.from, course->checkpoints);
        SCOPED_TRACE(std::string(t.course) + (t.from ? " from checkpoint " + std::to_string(t.from) : " from the start") +
                     (t.place ? ", place " + std::to_string(t.place + 1) : "") + ", car " + std::to_string(t.model) +
                     ", late " + std::to_string(t.late));
        LevelRunResult run = FullThrottle(*course, t.from, t.model, t.late, 0, t.place);
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(run.Passed()) << run.fault << ": " << run.why << ";" << run.trail;
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FullThrottleDrives, ::testing::ValuesIn(ThrottleLevels(false)),
                         [](const auto& info) { return std::string(info.param.course); });
INSTANTIATE_TEST_SUITE_P(DISABLED_ToMend, FullThrottleDrives, ::testing::ValuesIn(ThrottleLevels(true)),
                         [](const auto& info) { return std::string(info.param.course); });

// The party page's default level as a first match plays it: the keyboard player's car, the drive
// key taken before "GO!!" and held on, crosses the first checkpoint and is lost in the gulf before
// the second and the finish; the race ends unfinished, the vote for building is taken, and the
// match goes on to a build round rather than to its results.
class FirstMatch : public LevelStart {};

TEST_F(FirstMatch, TheDefaultLevelDrivenByAHeldKeyIsNotFinishedAndGoesToABuildRound) {
    const Course& course = kCourses[0];
    ASSERT_EQ(course.room, 9);
    EnterLevel(course);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(game.Global(g::currentlevel), Value(0)) << "the party page's first level";
    game.KeyDown(KeyOf(1));
    double mostCheckpoints = 0;
    const int limit = (Value(game.Global(g::racetime)).Int() + 30) * 30;
    const bool ended = StepUntil(
        [&] {
            mostCheckpoints = std::max(mostCheckpoints, Value(game.Global(g::mycheckpoint)[0]).Real());
            return ControlVar(v::race) != Value(1) || ControlVar(v::drawvote) == Value(1) ||
                   Value(game.Global(g::finished)[0]) == Value(1);
        },
        limit);
    game.KeyUp(KeyOf(1));
    ASSERT_TRUE(ended) << "the first race ends";
    EXPECT_EQ(game.Global(g::finished)[0], Value(0)) << "not finished by the held key";
    EXPECT_EQ(mostCheckpoints, 1) << "the first checkpoint on the way, the second past the gulf";
    EXPECT_EQ(Command_InstanceNumber(o::obj_game_summary.index), 0) << "no results after one race";
    if (ControlVar(v::drawvote) == Value(1) || StepUntil([&] { return ControlVar(v::drawvote) == Value(1); }, 300))
        Press(Value(game.Global(g::kb_key_votebuild)).Int());
    EXPECT_TRUE(StepUntil([&] { return ControlVar(v::build) == Value(1); }, 300)) << "a build round";
    EXPECT_EQ(Command_InstanceNumber(o::obj_game_summary.index), 0);
}

// Every course is laid out of the static track parts and the course pieces alone: nothing whose own
// behaviour is still to come (moving parts, traps, props, tools) stands in a party level.
class LevelParts : public LevelStart {};

TEST_F(LevelParts, EveryCourseIsMadeOfStaticPartsAndCoursePiecesAlone) {
    Start(true);
    const std::set<std::string> kBuilt = {
        // what every game room holds
        "obj_camera", "obj_view_control", "obj_shop_spawner",
        // the course pieces and the VIP cars' places
        "obj_platform_startpos", "obj_platform_finish", "obj_checkpoint_1", "obj_checkpoint_2", "obj_checkpoint_3",
        "obj_checkpoint_4", "obj_vipstart1", "obj_vipstart2", "obj_vipstart3", "obj_vipstart4",
        // the static track parts
        "obj_platform_1x1", "obj_platform_2x1", "obj_platform_3x1", "obj_platform_6x1", "obj_platform_6x6",
        "obj_platform_ice", "obj_glassblock", "obj_pieslice", "obj_pieslice_flip", "obj_ramp_3x1", "obj_ramp_3x1_flip",
        "obj_ramp_3x2", "obj_ramp_3x2_flip", "obj_ramp_6x2", "obj_ramp_6x2_flip", "obj_ramp_6x4", "obj_ramp_6x4_flip"};
    for (const Course& course : kCourses) {
        SCOPED_TRACE(course.name);
        const CRoom* room = Room_Data(course.room);
        ASSERT_NE(room, nullptr);
        EXPECT_STREQ(room->name, course.name);
        std::set<std::string> placed;
        for (int i = 0; i < room->instanceRecordCount; ++i) {
            const char* name = Object_Name(room->instanceRecords[i].objectIndex);
            placed.insert(name ? name : "(no object)");
        }
        for (const char* piece : {"obj_platform_startpos", "obj_platform_finish", "obj_checkpoint_1", "obj_shop_spawner",
                                  "obj_vipstart1", "obj_vipstart2", "obj_vipstart3", "obj_vipstart4"})
            EXPECT_EQ(placed.count(piece), 1u) << "the course has its " << piece;
        for (const std::string& name : placed) EXPECT_EQ(kBuilt.count(name), 1u) << "the course places " << name;
    }
}

// Each level's start, the car on the start after the count-down, through the screenshot key on the
// real OpenGL device: a picture of the window that is not of one colour, and another picture for
// every level, which shows the car and the start platform where the game has them (seen through
// view 0, or over the whole room without a view) and the player's panel where the HUD puts it.
class LevelScreenshots : public LevelStart {
protected:
    // Where a box of the room lies in the picture: through view 0's camera when the view is on,
    // otherwise the whole room drawn over the window.
    static screenshot::Region InPicture(const screenshot::Picture& p, const Value& id) {
        auto i = at(id);
        double vx = 0, vy = 0, vw = Value(global[g::room_width]).Real(), vh = Value(global[g::room_height]).Real();
        if (Value(global[g::view_enabled]).Real() && harness::CallBuiltin("view_get_visible", 0).Real()) {
            Value camera = global[g::view_camera][0];
            vx = b::camera_get_view_x(camera).Real(), vy = b::camera_get_view_y(camera).Real();
            vw = b::camera_get_view_width(camera).Real(), vh = b::camera_get_view_height(camera).Real();
        }
        auto x = [&](const Value& rx) { return (int)std::floor((Value(rx).Real() - vx) * p.w / vw); };
        auto y = [&](const Value& ry) { return (int)std::floor((Value(ry).Real() - vy) * p.h / vh); };
        return {x(i[v::bbox_left]), y(i[v::bbox_top]), x(i[v::bbox_right]), y(i[v::bbox_bottom])};
    }
    // The colours that cover at least `share` of the region.
    static std::set<uint32_t> ColoursOf(const screenshot::Picture& p, screenshot::Region r, double share) {
        std::map<uint32_t, size_t> counts;
        size_t all = 0;
        for (int yy = std::max(r.y0, 0); yy <= std::min(r.y1, p.h - 1); ++yy)
            for (int xx = std::max(r.x0, 0); xx <= std::min(r.x1, p.w - 1); ++xx) ++counts[p.At(xx, yy) & 0xFFFFFFu], ++all;
        std::set<uint32_t> out;
        for (const auto& [colour, n] : counts)
            if (all && (double)n >= share * (double)all) out.insert(colour);
        return out;
    }
    static std::set<uint32_t> Common(const std::set<uint32_t>& a, const std::set<uint32_t>& b) {
        std::set<uint32_t> out;
        for (uint32_t c : a)
            if (b.count(c)) out.insert(c);
        return out;
    }

    // The level started as the set-up room's start platform starts it, for a party of one keyboard
    // player, on the real window. The walk there from the title menu is the level runs' to check;
    // drawn in software, frame by frame, it would cost a picture several times its own time. For the
    // same reason the frames up to the race's start run with the draw event off
    // (`draw_enable_drawevent`, as a game skips drawing); the picture's frames are drawn.
    void StartLevel(const Course& course) {
        game.Seed(kSeed);
        Start(true, true);
        if (IsSkipped() || HasFatalFailure()) return;
        int level = -1;
        {
            Frame frame("test", nullptr, nullptr);
            harness::CallBuiltin("draw_enable_drawevent", false);
            for (int i = 0; i < 12; ++i)
                if (Value(global[g::mplevel][i]) == Value(course.room)) level = i;
            ASSERT_GE(level, 0) << "a party level";
            global[g::gamemode] = "alltogether";
            global[g::tankgame] = 0;
            global[g::current_gameround] = 0;
            global[g::startinitialized] = 0;
            global[g::checkpointcount] = 0;
            global[g::leveledit] = 0;
            global[g::playercount] = 1;
            global[g::playerpad][0] = 69;
            global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
            global[g::levelgroup] = 0;
            global[g::currentlevel] = level;
            s::__lf_obj_platform_start_alarm0_(global[g::mplevel][level]);
        }
        game.StepToRoom(course.room, 10);
        ASSERT_EQ(game.Global(g::room), Value(course.room));
        game.Step(2);
        game.KeyTap(kSpace);
        ASSERT_TRUE(StepUntil([&] { return Racing(); }, 600)) << "the race gets past its count-down";
    }
};

TEST_F(LevelScreenshots, EachLevelsStartThroughTheScreenshotKey) {
    const char* copyTo = getenv("SCRIVLET_SCREENSHOT_DIR");
    if (copyTo && *copyTo) std::filesystem::create_directories(std::filesystem::path(copyTo) / "levels");
    std::vector<screenshot::Picture> pictures;
    // The start platform is the same sprite in every level: some colour of it covers a good part
    // of its box in every picture, whatever lies behind it.
    std::set<uint32_t> startColours;
    for (const Course& course : kCourses) {
        SCOPED_TRACE(course.name);
        StartLevel(course);
        if (IsSkipped() || HasFatalFailure()) return;
        // The car falls out of the start funnel onto the start, and the game's camera follows it
        // there: the picture is taken once the camera has stood still for ten frames, drawn as
        // the frames before it were not.
        int ran = 0, still = 0;
        for (double lastX = NAN, lastY = NAN; still < 10 && ran < 300; ++ran) {
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            Value camera = global[g::view_camera][0];
            const double x = b::camera_get_view_x(camera).Real(), y = b::camera_get_view_y(camera).Real();
            still = std::abs(x - lastX) < 0.5 && std::abs(y - lastY) < 0.5 ? still + 1 : 0;
            lastX = x, lastY = y;
        }
        ASSERT_LT(ran, 300) << "the camera never came to rest on the start";
        {
            Frame frame("test", nullptr, nullptr);
            harness::CallBuiltin("draw_enable_drawevent", true);
        }
        game.Step(2);
        screenshot::Picture picture;
        std::string copyName = std::string("levels/") + course.name + ".png";
        screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), copyName.c_str(), 10, &picture);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            Value start = b::instance_find(o::obj_platform_startpos, 0);
            ASSERT_TRUE(b::instance_exists(start));
            std::set<uint32_t> start1 = ColoursOf(picture, InPicture(picture, start), 0.25);
            startColours = pictures.empty() ? start1 : Common(startColours, start1);
            EXPECT_FALSE(startColours.empty()) << "the start platform's colours in its box";
            // The player's panel on the GUI, its name and points in yellow.
            Value panel = global[g::gui][0];
            ASSERT_TRUE(b::instance_exists(panel));
            auto gx = [&](const Value& gui) { return (int)(Value(gui).Real() * picture.w / b::display_get_gui_width().Real()); };
            auto gy = [&](const Value& gui) { return (int)(Value(gui).Real() * picture.h / b::display_get_gui_height().Real()); };
            auto pb = at(panel);
            const screenshot::Region onPanel{gx(pb[v::bbox_left]), gy(pb[v::bbox_top]), gx(pb[v::bbox_right]), gy(pb[v::bbox_bottom])};
            const screenshot::Region yellow = picture.BoxOf(screenshot::PictureColour(Value(global[g::colour][1]).Real()), onPanel);
            EXPECT_LE(yellow.x0, yellow.x1) << "the panel's yellow texts";
        }
        for (size_t i = 0; i < pictures.size(); ++i) {
            size_t differing = 0;
            for (size_t p = 0; p < picture.pixels.size() && p < pictures[i].pixels.size(); ++p)
                differing += picture.pixels[p] != pictures[i].pixels[p];
            // Two flat arenas share most of their background: a fiftieth of the picture at least.
            EXPECT_GT(differing, picture.pixels.size() / 50) << "the same picture as " << kCourses[i].name;
        }
        // The car: a picture of the next frame without it differs from this one in much of the car's
        // box (about 60%; a fifth where the race clock lies over it).
        Value car;
        {
            Frame frame("test", nullptr, nullptr);
            car = global[g::player][0];
            ASSERT_TRUE(b::instance_exists(car));
            at(car)[v::visible] = 0;
        }
        game.Step(1);
        screenshot::Picture without;
        screenshot::ShootAndCheck(game, SavePath("Screens/Screen_1.png"), nullptr, 10, &without);
        if (HasFatalFailure()) return;
        {
            Frame frame("test", nullptr, nullptr);
            const screenshot::Region box = InPicture(picture, car);
            size_t all = 0, changed = 0;
            for (int yy = std::max(box.y0, 0); yy <= std::min(box.y1, picture.h - 1); ++yy)
                for (int xx = std::max(box.x0, 0); xx <= std::min(box.x1, picture.w - 1); ++xx)
                    ++all, changed += picture.At(xx, yy) != without.At(xx, yy);
            EXPECT_GT(changed, all / 6) << "the car in its box: " << changed << " of " << all << " pixels";
        }
        pictures.push_back(std::move(picture));
        TearDown();
    }
}

}  // namespace
}  // namespace level_test
