// The campaign's levels as a player plays them: each walked into from its marker on the map, built
// where it has a drop or a shop, and raced. For every level a recorded skilled run (its race's
// input, tests/fixtures/campaign/<room name>.rec.gz, the runtime's -record frames from the race's
// start) is played back: it finishes at its frame, through its checkpoints, takes its collectibles
// and earns gold within 15 % under the gold time. A plain drive that leaves the star, each of its
// key changes 0.3 s late as a player who reacts to what comes drives it, finishes within bronze
// and not within gold; a player who does nothing does not finish; where the level gives parts, the
// recorded drive without them does not finish; and a car in any pit of a course drives out of it.
//
// The walk, the build and the plain drives are the test's own key input (campaign_drive.h); the
// recordings hold the skilled races only. A change to a course, a car, the walk or the build asks
// for new recordings:
//   SCRIVLET_CAMPAIGN_RUNS_RECORD=../tests/fixtures/campaign tests/game/campaign/test_game_campaign --gtest_filter='Courses/*'
// in the build folder drives each level's skilled legs with the recorder on, writes the file there,
// checks that its playback is the run recorded, and prints the figures for the level's row of
// kCourses; the test then skips. SCRIVLET_CAMPAIGN_RUNS_ONLY=<level> limits a recording to one level.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "campaign_courses.h"
#include "campaign_drive.h"
#include "harness/screenshot_check.h"

namespace campaign_test {
namespace {

// What the level's result page says of a finished run.
struct Result {
    bool shown = false;
    double fintime = 0, gold = 0, silver = 0, bronze = 0;
    bool goldMedal = false;
};

class CampaignRuns : public CampaignDrive, public ::testing::WithParamInterface<CampaignCourse> {
protected:
    static const char* RecordTo() {
        const char* to = getenv("SCRIVLET_CAMPAIGN_RUNS_RECORD");
        return to && *to ? to : nullptr;
    }
    static std::string Fixture(const CampaignCourse& c) {
        const char* to = RecordTo();
        return (to ? std::string(to) : std::string(SCRIVLET_FIXTURES "/campaign")) + "/" + c.room + ".rec.gz";
    }

    // The level entered from the map and built: the race waits at its start.
    void ToTheStart(const CampaignCourse& c) {
        WalkIn(c.level, kSeed);
        if (IsSkipped() || HasFatalFailure() || !Gives(c)) return;
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        Build(c.build, c.drop == kCrates, c.shop);
    }

    // The race driven by `legs`, or, without them, by the recording's playback.
    CampaignRun RaceOnce(const CampaignCourse& c, const std::vector<Leg>* legs, const char* recordTo = nullptr) {
        CampaignRun run;
        TempDir dir;
        std::string file = dir.File("run.rec");
        if (recordTo) {
            // The recording ends on the frame of the finish with the keys still held: played back
            // where chance has the car come there later (the whole campaign), it drives on as the
            // last frame left it instead of stopping short.
            EXPECT_TRUE(input_file::Record(file));
            run = Race(legs, 60, 0, [] { input_file::Stop(); });
            std::filesystem::create_directories(recordTo);
            EXPECT_TRUE(input_file::Compress(file, std::string(recordTo) + "/" + c.room + ".rec.gz"));
        } else if (legs) {
            run = Race(legs);
        } else {
            EXPECT_TRUE(input_file::Uncompress(Fixture(c), file)) << Fixture(c) << " cannot be read";
            EXPECT_TRUE(input_file::PlayBack(file));
            run = Race(nullptr);
            input_file::Stop();
        }
        return run;
    }

    Result ResultPage() {
        Result r;
        if (!StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) return r;
        Frame frame("test", nullptr, nullptr);
        Value page = b::instance_find(o::obj_game_summary_sp, 0);
        auto p = at(page);
        const int l = GetParam().level - 1;
        r.shown = true;
        r.fintime = Value(p[v::fintime]).Real();
        r.gold = Value(p[v::goldtime][l]).Real();
        r.silver = Value(p[v::silvertime][l]).Real();
        r.bronze = Value(p[v::bronzetime][l]).Real();
        r.goldMedal = p[v::gold] == 1;
        return r;
    }

    static std::string Frames(const std::vector<int>& at) {
        std::string s;
        for (size_t i = 1; i < at.size(); ++i) s += (i > 1 ? ", " : "") + std::to_string(at[i]);
        return s;
    }
    static std::string Names(const std::vector<std::string>& names) {
        std::string s;
        for (size_t i = 0; i < names.size(); ++i) s += (i ? ", \"" : "\"") + names[i] + "\"";
        return s;
    }
};

TEST_P(CampaignRuns, TheRecordedRunFinishesWithGold) {
    const CampaignCourse& c = GetParam();
    if (const char* recordTo = RecordTo()) {
        const char* only = getenv("SCRIVLET_CAMPAIGN_RUNS_ONLY");
        if (only && *only && atoi(only) != c.level) GTEST_SKIP() << "another level is recorded";
        ToTheStart(c);
        if (IsSkipped() || HasFatalFailure()) return;
        CampaignRun recorded = RaceOnce(c, &c.skilled, recordTo);
        Result page = ResultPage();
        TearDown();
        ToTheStart(c);
        if (IsSkipped() || HasFatalFailure()) return;
        CampaignRun played = RaceOnce(c, nullptr);
        EXPECT_EQ(played.at, recorded.at) << "the playback is the run recorded";
        EXPECT_EQ(played.finishtime, recorded.finishtime) << "the playback is the run recorded";
        printf("%s: finished %d at frame %d in %.10g s (%g stars: %.2f of gold %.2f, bronze %.2f); kCourses: %d, {%s}, %.10g, {%s}\n%s\n",
               c.room, recorded.finished, recorded.frames, recorded.finishtime, recorded.stars, page.fintime, page.gold,
               page.bronze, recorded.frames, Frames(recorded.at).c_str(), recorded.finishtime,
               Names(recorded.taken).c_str(), recorded.trail.c_str());
        TearDown();
        ToTheStart(c);
        if (IsSkipped() || HasFatalFailure()) return;
        CampaignRun plain = Race(&c.plain, 60, kLate);
        Result plainPage = ResultPage();
        printf("%s: the plain drive, late, finished %d at frame %d in %.2f s (%g stars: %.2f of bronze %.2f)\n%s\n",
               c.room, plain.finished, plain.frames, plain.finishtime, plain.stars, plainPage.fintime, plainPage.bronze,
               plain.trail.c_str());
        GTEST_SKIP() << "recorded to " << recordTo << ": put the printed figures in kCourses";
    }
    ToTheStart(c);
    if (IsSkipped() || HasFatalFailure()) return;
    CampaignRun run = RaceOnce(c, nullptr);
    ASSERT_TRUE(run.finished) << "after " << run.frames << " frames the car is at " << run.x << ", " << run.y << run.trail;
    EXPECT_EQ(run.frames, c.finishFrame) << "the frame of the finish";
    std::vector<int> at = {0};
    at.insert(at.end(), c.checkpointFrames.begin(), c.checkpointFrames.end());
    EXPECT_EQ(run.at, at) << "the frames at which the checkpoints counted";
    std::vector<double> order;
    for (size_t k = 0; k < at.size(); ++k) order.push_back(static_cast<double>(k));
    EXPECT_EQ(run.checkpoints, order) << "every checkpoint in order";
    EXPECT_EQ(run.finishtime, c.finishtime);
    EXPECT_EQ(run.taken, c.takes) << "the collectibles taken";
    const Result page = ResultPage();
    ASSERT_TRUE(page.shown) << "the result page";
    EXPECT_DOUBLE_EQ(page.fintime, run.finishtime - 5 * run.stars) << "five seconds off for each star";
    EXPECT_LE(page.fintime, page.gold) << "gold";
    // Where a plain drive earns gold, the star's five seconds put the recorded run far under it.
    if (!c.plainGold) {
        EXPECT_GE(page.fintime, page.gold * 0.85) << "within 15 % of the gold time: gold asks for a good drive";
    }
    EXPECT_TRUE(page.goldMedal);
}

// A plain drive as a player who reacts a little late drives it: each key change of its legs 0.3 s
// after its place.
TEST_P(CampaignRuns, APlainDriveThatLeavesTheStarFinishesWithinBronze) {
    const CampaignCourse& c = GetParam();
    ToTheStart(c);
    if (IsSkipped() || HasFatalFailure()) return;
    CampaignRun run = Race(&c.plain, 60, kLate);
    ASSERT_TRUE(run.finished) << "after " << run.frames << " frames the car is at " << run.x << ", " << run.y << run.trail;
    EXPECT_EQ(run.stars, 0) << "the star left where it stands";
    const Result page = ResultPage();
    ASSERT_TRUE(page.shown);
    EXPECT_LE(page.fintime, page.bronze) << "a medal for a plain drive";
    if (c.plainGold) EXPECT_LE(page.fintime, page.gold) << "gold for the plain drive";
    else EXPECT_GT(page.fintime, page.gold) << "gold asks for more than a plain drive";
}

TEST_P(CampaignRuns, APlayerWhoDoesNothingDoesNotFinish) {
    const CampaignCourse& c = GetParam();
    ToTheStart(c);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<Leg> still = {{0, 1e9, 0, 900}};
    CampaignRun run = Race(&still, 30);
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(Value(Global(g::racestart)[0]), Value(1)) << "the race still waits for its start";
    EXPECT_EQ(run.checkpoints, std::vector<double>{0});
}

// The parts a level gives are what makes it: its first race, before anything is built, driven as
// the recorded run drives does not reach the finish.
TEST_P(CampaignRuns, WithoutItsPartsTheRecordedDriveDoesNotFinish) {
    const CampaignCourse& c = GetParam();
    if (!Gives(c)) GTEST_SKIP() << "level " << c.level << " is raced as it is";
    WalkIn(c.level, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    CampaignRun run = RaceOnce(c, nullptr);
    EXPECT_FALSE(run.finished) << run.trail;
}

// A car in a pit drives out of it: driven in as a player who misses the jump over it drives in,
// it comes down below the pit's lip, and then, with the keys a player tries, drives or jumps out
// onto a floor over the lip (on to the finish where the way out leads on).
struct PitCourse {
    int level;
    std::vector<Leg> legs;   // into the pit and out of it
    double inBelowY;         // the car is in the pit below this
    double outX0, outX1;     // and out on the floor between these, above the lip
    int late = 0;            // the legs' key changes as late as the plain drive's
    // Where the pit's walls stand, for a pit whose floor must hold a car driven in at speed: the
    // car never stands on its nose in it, nor reaches past them below the lane's underside (into
    // a slot under the lane). Equal: not watched.
    double wallX0 = 0, wallX1 = 0;
};

const PitCourse kPits[] = {
    // The pit after the second wall, come down in after a jump over the wall; jumped out of.
    {1, {{1, 1e9, 1300}, {1, 1e9, 0, 9, 3}, {1, 1e9, 3460}, {1, 1e9, 0, 9, 3}, {.dir = 1, .belowY = 1760}, {.dir = 1, .frames = 20},
         {.dir = -1, .frames = 25}, {.dir = 1, .frames = 8}, {.dir = 1, .frames = 30, .jump = 5}, {.dir = -1, .frames = 25},
         {.dir = 1, .frames = 12}, {.dir = 1, .frames = 30, .jump = 5}, {.dir = 1}},
     1760, 6288, 7728, 0, 5808, 6288},
    // The pool, rolled into off its near lip; turned round, up the ramp and jumped out back onto the
    // start's side.
    {30, {{.dir = 1, .pastX = 2900}, {.dir = 0, .frames = 60}, {.dir = 1, .belowY = 1900}, {.dir = 1, .frames = 30}, {.dir = -1, .frames = 60, .turn = true},
          {.dir = -1, .frames = 90, .jump = 10}, {.dir = -1}},
     1900, 192, 3264},
    // The pits that the fan at their far wall leaves: dropped into and blown out.
    {36, {{.dir = 1}}, T0 + 48, 3216, 5376, kLate},
    {42, {{.dir = 1, .pastX = 2840}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}}, T0 + 48, 5424, 6432, kLate},
};

class CampaignPits : public CampaignRuns {};

TEST_F(CampaignPits, ACarInEachPitDrivesOutOfIt) {
    for (const PitCourse& pit : kPits) {
        const CampaignCourse& c = RowOfLevel(pit.level);
        SCOPED_TRACE(c.room);
        ToTheStart(c);
        if (IsSkipped() || HasFatalFailure()) return;
        drive::LegDriver driver(game, pit.legs,
                                {kRightKey, kLeftKey, Value(game.Global(g::kb_key_jump)).Int(),
                                 Value(game.Global(g::kb_key_carreverse)).Int()},
                                pit.late);
        bool in = false, out = false;
        std::string trail, onItsNose, underTheLane;
        for (int k = 0; k < 30 * 30 && !out && Value(game.Global(g::death)[0]) != Value(1); ++k) {
            const double x = CarVar(v::x), y = CarVar(v::y);
            if (k % 15 == 0) trail.append(" ").append(std::to_string((int)x) + "," + std::to_string((int)y));
            in = in || y > pit.inBelowY;
            out = in && y < T0 - 8 && x > pit.outX0 && x < pit.outX1;
            if (pit.wallX0 < pit.wallX1 && in && !out) {
                const std::string at = " frame " + std::to_string(k) + " at " + std::to_string((int)x) + "," +
                                       std::to_string((int)y);
                // Nose down (or up): the car's length tilted more than 45 degrees from level.
                const double turned = std::fmod(std::fabs(CarVar(v::image_angle)), 180.0);
                if (onItsNose.empty() && std::min(turned, 180 - turned) > 45)
                    onItsNose = at + " turned " + std::to_string((int)CarVar(v::image_angle));
                // The car's box past a wall of the pit and more than a few pixels below the lane's
                // underside, a unit under its top: part of the car in a slot under the lane.
                const bool past = CarVar(v::bbox_right) > pit.wallX1 || CarVar(v::bbox_left) < pit.wallX0;
                if (underTheLane.empty() && past && CarVar(v::bbox_bottom) > T0 + 48 + 4) underTheLane = at;
            }
            driver.BeforeStep(x, y);
            game.Step(1);
        }
        driver.Release();
        EXPECT_TRUE(in) << "the car came down in the pit:" << trail;
        EXPECT_TRUE(out) << "and drove out of it:" << trail;
        EXPECT_EQ(onItsNose, "") << "the car stood on its nose in the pit:" << trail;
        EXPECT_EQ(underTheLane, "") << "the car got under the lane beside the pit:" << trail;
        TearDown();
    }
}

// How much a medal forgives, as a person who knows the course reacts: each key change late.
// (tools/campaign/medal_table.cpp prints each level's times driven so, late by other amounts.)
class MedalTolerance : public CampaignRuns {};

// A person who knows the course and reacts as a person does: on the levels fitted for it, the
// skilled line with every key change 6 frames late earns gold in the first car and silver or
// better in the second; and the plain drive (each key change 9 frames late) has a medal but not
// gold in the second car as in the first (whose plain drive the rows above race).
TEST_F(MedalTolerance, ASkilledLineDrivenLateStillWinsAndAPlainDriveHasAMedal) {
    constexpr int kPersonLate = 6;
    struct Case {
        int level, car;
        bool skilled;    // the skilled line late, or the plain drive
        int medalAtMost; // 1 gold, 2 silver, 3 bronze
    };
    const Case cases[] = {
        {1, 0, true, 1}, {1, 1, true, 2}, {4, 0, true, 1}, {4, 1, true, 2}, {5, 0, true, 1}, {5, 1, true, 2},
        {7, 0, true, 1}, {7, 1, true, 2}, {8, 0, true, 1}, {8, 1, true, 2}, {9, 0, true, 1}, {9, 1, true, 2},
        // The second car's plain drive on levels 2, 3 and 10 is not yet within bronze.
        {1, 1, false, 3}, {4, 1, false, 3}, {5, 1, false, 3}, {6, 1, false, 3}, {7, 1, false, 3},
        {8, 1, false, 3}, {9, 1, false, 3},
    };
    for (const Case& k : cases) {
        const CampaignCourse& c = RowOfLevel(k.level);
        SCOPED_TRACE(std::string(c.room) + ", car " + std::to_string(k.car) +
                     (k.skilled ? ", the skilled line late" : ", the plain drive"));
        WalkIn(c.level, kSeed, false, k.car);
        if (IsSkipped() || HasFatalFailure()) return;
        if (Gives(c)) {
            ToTheBuildRound();
            if (HasFatalFailure()) return;
            Build(c.build, c.drop == kCrates, c.shop);
            if (HasFatalFailure()) return;
        }
        CampaignRun run = Race(k.skilled ? &c.skilled : &c.plain, 60, k.skilled ? kPersonLate : kLate);
        EXPECT_TRUE(run.finished) << "after " << run.frames << " frames the car is at " << run.x << ", " << run.y
                                  << run.trail;
        if (run.finished) {
            EXPECT_TRUE(StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) << "the result page";
            Frame frame("test", nullptr, nullptr);
            Value page = b::instance_find(o::obj_game_summary_sp, 0);
            const int l = k.level - 1;
            const double time = Value(at(page)[v::fintime]).Real();
            const double limit = Value(at(page)[k.medalAtMost == 1   ? v::goldtime
                                                : k.medalAtMost == 2 ? v::silvertime
                                                                     : v::bronzetime][l])
                                     .Real();
            EXPECT_LE(time, limit) << "medal " << k.medalAtMost << " or better";
            if (!k.skilled && !c.plainGold) {
                EXPECT_GT(time, Value(at(page)[v::goldtime][l]).Real()) << "gold asks for more";
            }
        }
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, CampaignRuns, ::testing::ValuesIn(kCourses),
                         [](const auto& info) { return std::string(info.param.room); });

}  // namespace
}  // namespace campaign_test

namespace campaign_test {
namespace {

// A car that rolls on past the finish may still stand on a board or a hint: under the level's
// result page neither draws, not even the jump board, which shows through a pause.
class OverTheResultPage : public CampaignDrive {};

TEST_F(OverTheResultPage, NoBoardOrHintDraws) {
    const CampaignCourse& level1 = kCourses[0];
    WalkIn(level1.level, kSeed);
    if (IsSkipped() || HasFatalFailure()) return;
    CampaignRun run = Race(&level1.plain);
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 30));
    auto drawnTexts = [&] {
        gui_test::DrawSpy spy;
        game.Step(1);
        std::vector<std::string> texts;
        for (const gui_test::DrawCall& c : spy.Of("draw_text")) texts.push_back(c.Text(2));
        return texts;
    };
    {
        Frame frame("test", nullptr, nullptr);
        const Value x = CarVar(v::x), y = CarVar(v::y);
        for (ObjectId help : {o::obj_jump_help, o::obj_draw_jump}) {
            Value id = b::instance_create_layer(x, y, "instances", help);
            at(id)[v::image_xscale] = 6;
            at(id)[v::image_yscale] = 6;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const std::vector<std::string> texts = drawnTexts();
        for (const char* line : {"Jump!", " JUMP"})
            EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 0) << line << " over the result page";
    }
    // Without the page, the same board and hint show on the car.
    {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }
    }
    const std::vector<std::string> texts = drawnTexts();
    EXPECT_GE(std::count(texts.begin(), texts.end(), "Jump!"), 1);
    EXPECT_GE(std::count(texts.begin(), texts.end(), " JUMP"), 1);
}

}  // namespace
}  // namespace campaign_test

namespace campaign_test {
namespace {

// Each level's start as the player sees it, walked in from the map, the race started with the start
// key and the camera come to rest on the car still at the start, through the screenshot key on the
// real OpenGL device: a picture that is not of one colour and differs from every other level's of
// its range (the levels in five ranges, each a test of its own: a window a level costs time). With
// SCRIVLET_SCREENSHOT_DIR set (to ../docs/screenshots from the build folder) the pictures are
// copied to campaign/<room name>.png there.
struct LevelRange {
    int first, last;
};
void PrintTo(const LevelRange& r, std::ostream* os) { *os << r.first << "-" << r.last; }

class CampaignScreenshots : public CampaignDrive, public ::testing::WithParamInterface<LevelRange> {};

TEST_P(CampaignScreenshots, EachLevelsStartThroughTheScreenshotKey) {
    const char* copyTo = getenv("SCRIVLET_SCREENSHOT_DIR");
    if (copyTo && *copyTo) std::filesystem::create_directories(std::filesystem::path(copyTo) / "campaign");
    std::vector<screenshot::Picture> pictures;
    std::vector<const char*> rooms;
    for (const CampaignCourse& c : kCourses) {
        if (c.level < GetParam().first || c.level > GetParam().last) continue;
        SCOPED_TRACE(c.room);
        WalkIn(c.level, kSeed, true);
        if (IsSkipped() || HasFatalFailure()) return;
        // The start key, and the zoom key: the camera half as far out again, over the course round
        // the start. The start's first look dims the level for a while.
        Tap(kEnter);
        game.Step(2);
        Tap(Value(game.Global(g::kb_key_zoom)).Int());
        game.Step(90);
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
        screenshot::Picture picture;
        const std::string copyName = std::string("campaign/") + c.room + ".png";
        screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), copyName.c_str(), 25, &picture);
        if (HasFatalFailure()) return;
        for (size_t i = 0; i < pictures.size(); ++i) {
            size_t differing = 0;
            for (size_t p = 0; p < picture.pixels.size() && p < pictures[i].pixels.size(); ++p)
                differing += picture.pixels[p] != pictures[i].pixels[p];
            // The starts have much in common (the start, the floor, the wall behind): a two-hundredth
            // at least.
            EXPECT_GT(differing, picture.pixels.size() / 200) << "the same picture as " << rooms[i];
        }
        pictures.push_back(std::move(picture));
        rooms.push_back(c.room);
        TearDown();
    }
}

// The levels in consecutive ranges, as even as whole levels go: as many as the whole run has
// screenshot shards (tests/game/campaign/CMakeLists.txt), each a range's real-window frames alone.
std::vector<LevelRange> ScreenshotRanges() {
    const int levels = (int)std::size(kCourses), ranges = SCRIVLET_SCREENSHOT_RANGES;
    std::vector<LevelRange> out;
    for (int r = 0; r < ranges; ++r) out.push_back({1 + r * levels / ranges, (r + 1) * levels / ranges});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignScreenshots, ::testing::ValuesIn(ScreenshotRanges()),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "to" + std::to_string(info.param.last);
                         });

}  // namespace
}  // namespace campaign_test

namespace campaign_test {
namespace {

// The whole campaign as one player plays it: new game from the title menu, then every level in
// the map's order, each entered by a click on its marker, built as its row builds it, raced by its
// recording and continued from its result page back to the map. Level 10's gate lets the player in
// on the gold medals of the nine before it. At the end every level is won and the progress file
// holds a medal's time for each; the same seed plays the same campaign again to the same times.
// A recording plays back here in a game whose random draws have run on from the levels before,
// not from a fresh start as in its own row: where chance moves a part the car meets (level 2's
// piggy bank bursts into pieces flung at random; level 37's lake is poured at random), the run may
// end a little apart from its row's, but every level's recording finishes at its first try.
class WholeCampaign : public CampaignDrive {
protected:
    static const CampaignCourse* RowOf(int level) {
        for (const CampaignCourse& c : kCourses)
            if (c.level == level) return &c;
        return nullptr;
    }
    // The level's bronze time, as its marker on the map holds it.
    double Bronze(int level) const {
        Frame frame("test", nullptr, nullptr);
        return Value(at(Spot(level))[v::bronzetime][level - 1]).Real();
    }
    // One try at a level from its marker on the map: true when the recording finished the race,
    // false when the car stands short of the finish once the recording has run out.
    bool TryLevel(const CampaignCourse& c) {
        game.Step(3);
        const auto [hx, hy] = Gui(c.level);
        EXPECT_EQ(S(c.level, v::show), Value(1)) << "level " << c.level << " open on the map";
        Click(hx, hy);
        EXPECT_TRUE(game.StepToRoom(LevelRoom(c.level - 1), 10)) << "level " << c.level << "'s room";
        EXPECT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20)) << "its first race";
        if (HasFailure()) return false;
        game.Step(2);
        if (Gives(c)) {
            ToTheBuildRound();
            if (HasFatalFailure()) return false;
            Build(c.build, c.drop == kCrates, c.shop);
            if (HasFatalFailure()) return false;
        }
        TempDir dir;
        const std::string file = dir.File("run.rec");
        const std::string fixture = std::string(SCRIVLET_FIXTURES "/campaign/") + c.room + ".rec.gz";
        EXPECT_TRUE(input_file::Uncompress(fixture, file)) << fixture;
        EXPECT_TRUE(input_file::PlayBack(file));
        CampaignRun run = Race(nullptr);
        input_file::Stop();
        if (!run.finished) lastTrail_ = "after " + std::to_string(run.frames) + " frames the car is at " +
                                        std::to_string(run.x) + ", " + std::to_string(run.y) + run.trail;
        return run.finished;
    }
    // One level from its marker on the map back to the map: gives the result page's time. A
    // recording is played back open-loop, and here in a game whose random draws have run on: where
    // they leave the car short of the finish (the lake's water lies where its row's did not), the
    // level is entered again, up to kTries times in all, and raced afresh, so that the play-through
    // goes on to its end and names each level that needed it.
    double PlayLevel(const CampaignCourse& c) {
        SCOPED_TRACE(c.room);
        constexpr int kTries = 3;
        bool finished = false;
        int attempt = 0;
        for (; attempt < kTries && !finished; ++attempt) {
            finished = TryLevel(c);
            if (HasFailure()) return -1;
            if (!finished) {
                // As a player gives up a race gone wrong.
                ++retries_;
                LeaveForTheMap();
                if (HasFatalFailure()) return -1;
            }
        }
        tries_.push_back(attempt);
        EXPECT_TRUE(finished) << kTries << " tries, the last " << lastTrail_;
        if (!finished) return -1;
        double fintime = -1;
        EXPECT_TRUE(StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) << "its result";
        if (Count(o::obj_game_summary_sp) == 1) fintime = Value(game.Get(o::obj_game_summary_sp, v::fintime)).Real();
        // The page offers its choices once the medal has popped in and its panel is drawn.
        EXPECT_TRUE(ResultTakesPresses(300)) << "the result page's choices";
        if (HasFailure()) return -1;
        Choose(0);   // "Continue"
        EXPECT_TRUE(game.StepToRoom(kOverworld, 10)) << "back on the map";
        game.Step(2);
        EXPECT_EQ(Global(g::sp_room), Value(c.level)) << "the next level open";
        return fintime;
    }
    std::string lastTrail_;
    int retries_ = 0;
    std::vector<int> tries_;   // of each level played in the last play-through, in order

    // New game to the end of the campaign; the result page's time of each level.
    std::vector<double> PlayThrough(uint32_t seed) {
        std::vector<double> times;
        tries_.clear();
        Boot(seed);
        if (IsSkipped() || HasFatalFailure()) return times;
        NewGame();
        if (HasFatalFailure()) return times;
        for (int level = 1; level <= 43; ++level) {
            const CampaignCourse* c = RowOf(level);
            if (c == nullptr) {
                ADD_FAILURE() << "level " << level << " has no row in kCourses";
                return times;
            }
            times.push_back(PlayLevel(*c));
            if (HasFailure()) return times;
        }
        return times;
    }
};

TEST_F(WholeCampaign, NewGameToTheLastLevelWinsEveryLevelAndPlaysTheSameAgain) {
    const std::vector<double> first = PlayThrough(kSeed);
    if (IsSkipped() || HasFailure()) return;
    RecordProperty("levels_entered_again", retries_);
    ASSERT_EQ(first.size(), 43u);
    // A level whose recording falls short is entered again, and that fails the play-through: it is
    // seeded and plays the same every time, so a level that needs a second try is a course or a
    // recording that has drifted from the other, whichever level it is.
    const std::vector<int> firstTries = tries_;
    std::string again;
    for (size_t k = 0; k < firstTries.size(); ++k)
        if (firstTries[k] > 1) again += " " + std::to_string(k + 1) + " (" + std::to_string(firstTries[k]) + " tries)";
    EXPECT_EQ(retries_, 0) << "levels entered again:" << again;
    EXPECT_EQ(Global(g::sp_room), Value(43)) << "every level won";
    // What the progress file holds, read back as "continue" reads it: each level's best time, the
    // one its run gave, within its bronze time, and a medal counted for each.
    {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
        EXPECT_EQ(global[g::sp_room], Value(43));
        for (int level = 1; level <= 43; ++level) {
            const double best = Value(global[g::sp_leveltime][level - 1]).Real();
            EXPECT_GT(best, 0) << "level " << level << " has a time";
            EXPECT_LE(best, Bronze(level)) << "level " << level << " has a medal";
            EXPECT_DOUBLE_EQ(best, first[level - 1]) << "level " << level;
        }
        EXPECT_EQ(Value(global[g::gold_medals] + global[g::silver_medals] + global[g::bronze_medals]), Value(43))
            << "one medal a level";
        EXPECT_GE(Value(global[g::gold_medals]).Real(), 3) << "gold enough for level 10's gate";
    }
    // With SCRIVLET_CAMPAIGN_SAVE_TO set, the progress files are copied there (into savegames/), for
    // a look at the map in the game's own window with the whole campaign won.
    if (const char* to = getenv("SCRIVLET_CAMPAIGN_SAVE_TO"); to && *to) {
        const std::filesystem::path into = std::filesystem::path(to) / "savegames";
        std::filesystem::create_directories(into);
        for (const char* name : {"sp_save.dat", "save.dat"})
            std::filesystem::copy_file(files.Path(std::string("savegames/") + name), into / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    TearDown();
    const std::vector<double> second = PlayThrough(kSeed);
    if (HasFailure()) return;
    EXPECT_EQ(second, first) << "the same seed, the same campaign";
    EXPECT_EQ(tries_, firstTries) << "each level entered as often as the first time";
}

}  // namespace
}  // namespace campaign_test
