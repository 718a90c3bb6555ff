// The party levels as a player reaches and drives them, shared by their tests
// (level_runs_test.cpp) and by the search of their drives (tools/level_search): each level's row
// (its room, its checkpoints, the legs its recording was driven by, what the recording gives, the
// parts a build round lays), the walk from the title menu into the level, and the drives: the
// legs as recorded, the legs reacted to late, and the legs at full throttle from the race's start
// or from a checkpoint, with what the drive came to and, where it failed, why.
//
// Driven at full throttle (drive::FullThrottle): the drive key down the whole way, in the direction
// of travel, from the race's count-down on; no leg that coasts, waits without the key or backs the
// car onto a finish it flew over; the key turned round only where the course turns, `late` frames
// after the place the legs turn at. From its start the drive begins with the race's own start;
// from checkpoint k it begins as the race puts a lone player back there after a self-destruct:
// the player counted past checkpoint k, the self-destruct key held until the car is wrecked, the
// vote for the same race again, and that race's start over the checkpoint. It passes when it takes
// every checkpoint in order and finishes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/room.h"
#include "drive_legs.h"
#include "harness/call_builtin.h"
#include "title_menu_fixture.h"

namespace level_test {

using namespace tsl;
using drive::Leg;

constexpr int kLobbyRoom = 6;
constexpr int kPartySetupRoom = 3;
constexpr int kSpace = 32;
constexpr uint32_t kSeed = 7;
constexpr int kRaceSeconds = 90;
// The start platform of the set-up room spans these x.
constexpr double kPlatformLeft = 2080, kPlatformRight = 2250;
// The car models the set-up room parks for the joined drivers to take (obj_cardummy_0 to 3).
constexpr int kSetUpModels = 4;
// Frames a drive at full throttle stands within kStuckBox pixels before it counts as stuck: more
// than any wait of the legs at a wall and the latest turn after it.
constexpr int kStuckFrames = 150;
constexpr double kStuckBox = 48;
// A car whose lowest point crosses a checkpoint's span less than this high over it flew over it; one
// higher up drives a floor above it.
constexpr double kOverHeight = 300;

struct Course {
    const char* name;  // the room's name, and the recording's and picture's
    int room;
    int checkpoints;
    std::vector<Leg> drive;  // how the recording was driven
    // What the recording gives: the finishing time, and the frame after the race's start at which
    // each checkpoint counted (a new recording prints its own).
    double finishtime;
    std::vector<int> checkpointFrames;
    // The leg of `drive` in which each checkpoint counts when the legs are driven: a drive from
    // checkpoint k goes on from that leg (a new recording prints them).
    std::vector<int> checkpointLegs;
    // Parts laid on the course before the race, as a build round lays them, where the course asks
    // for building before it is finished.
    struct Part {
        ObjectId object;
        double x, y;
    };
    std::vector<Part> built = {};
};

inline void PrintTo(const Course& c, std::ostream* os) { *os << c.name; }

// The car first drops out of the start funnel onto the start; a leg mostly ends where the car
// leaves a floor over its edge or reaches the wall where the course turns.
inline const Course kCourses[] = {
    // Out of the start funnel, right over the first checkpoint and out of the gate into the gulf,
    // onto the 6 x 2 ramp a player lays flipped to climb over the course's flat mark (data/README.md),
    // off whose crest the car, the drive key held, flies on over the lower far rim to the second
    // checkpoint and the finish: a 6 x 1 there lets models 0 and 8 from the race's start fly short
    // of the far rim, and the ramp on the sloped mark throws model 8 from the third place short.
    {"rm_collosseum", 9, 2, {{1}}, 7.83, {121, 211}, {0, 0}, {{o::obj_ramp_6x2_flip, 1680, 1752}}},
    // Right along the top shelf and coasting off its end, back left along the middle one, right
    // along the ground; each drop's wait lets the car settle.
    {"rm_breeze1", 8, 3,
     {{0, 600}, {1, 1e9, 3200}, {0, 1000}, {0, 1e9, 0, 30}, {-1, 1250}, {1, 1e9, 0, 20}, {0, 1500}, {0, 1e9, 0, 30}, {1, 1e9, 3100}, {0}},
     21.33, {169, 383, 555}, {1, 4, 8}},
    // Up the stern and along the deck, off the bow, back left under the ship to the stern, right
    // to the bow and back to the finish.
    {"rm_spaceship", 10, 3,
     {{0, 1650}, {1, 1e9, 3400}, {0, 1e9, 0, 30}, {-1, 1e9, 1820}, {0, 1e9, 0, 30}, {1, 1e9, 3400}, {0, 1e9, 0, 30}, {-1}},
     22.9, {217, 349, 503}, {1, 3, 5}},
    // Over the mound to the far wall, backed over it to the left end, then over it again to the
    // finish at the far wall.
    {"rm_strawberry", 12, 2,
     {{0, 1650}, {1, 1e9, 3400}, {0, 1e9, 0, 30}, {-1, 1e9, 1000}, {0, 1e9, 0, 30}, {1}},
     20.07, {180, 432}, {1, 3}},
    {"rm_harbour", 16, 2, {{1, 700, 3390}, {0, 700}, {-1, 1200}, {1, 1e9, 3450}, {0, 1700}, {-1}}, 25.8, {149, 290},
     {2, 3}},
    // Right into the crater and up into the cave, back left to the left wall, and right again onto
    // the finish at the cave's end wall.
    {"rm_inferno", 18, 3, {{0, 1400}, {1, 1e9, 3500}, {-1, 1e9, 400}, {1}}, 21.03, {154, 174, 467}, {1, 1, 2}},
    // Down the four floors. Their ice lies on plain platforms and grows no icicles over the floors
    // below; the bottom floor has none.
    {"rm_winterwonderland", 20, 3, {{0, 620}, {1, 960}, {-1, 1340}, {1, 1e9, 3300}, {0, 1830}, {-1}},
     38.4, {392, 767, 1081}, {2, 3, 5}},
    // Where a jump would fly past a checkpoint the car coasts onto it; falling, right held in the
    // air straightens a car that tips backwards.
    {"rm_broccoli", 13, 2, {{0, 700}, {1, 1e9, 900}, {0, 1e9, 0, 50}, {1, 1700}, {-1}}, 21.03, {167, 307}, {2, 3}},
    {"rm_goinghome", 14, 2, {{0, 1100}, {1, 1e9, 2000}, {0, 1e9, 0, 45}, {1, 1700}, {-1}}, 14.33, {202, 292}, {3, 4}},
    {"rm_hotday", 15, 2, {{0, 1196}, {1, 1e9, 3300}, {0, 1e9, 0, 30}, {-1, 1e9, 250}, {1}}, 16.6, {231, 401}, {2, 3}},
    {"rm_beast", 17, 2, {{0, 1560}, {1, 1e9, 3500}, {-1, 1300}, {0, 1850}, {0, 1e9, 0, 20}, {-1, 1e9, 300}, {1}},
     18.27, {218, 373}, {1, 5}},
    {"rm_downhill", 19, 3, {{0, 620}, {1, 1e9, 3500}, {-1, 1900}, {1}}, 24.3, {194, 427, 701}, {1, 2, 3}},
};

inline const Course* CourseNamed(const std::string& name) {
    for (const Course& c : kCourses)
        if (name == c.name) return &c;
    return nullptr;
}

// What one run leaves to compare.
struct LevelRunResult {
    std::vector<double> checkpoints;  // the player's last checkpoint, each time it changes
    std::vector<int> at;              // the frame of each change
    std::vector<int> legs;            // the leg driven at each change (driven runs)
    bool finished = false;
    double finishtime = 0;
    double state = -1;
    double x = 0, y = 0;
    double finishX = 0;
    int frames = 0;
    std::string trail;  // where the car was each second, for a failure's message
    // For a drive watched as it goes (a full-throttle drive): empty when it took every checkpoint
    // in order and finished, else the kind of failure (Fault) and what it came to.
    std::string fault, why;
    bool Passed() const { return fault.empty(); }
};

// The kinds of failure, in the order a failed drive is named by: the first that holds.
namespace fault {
constexpr const char* kOverFinish = "flew over the finish";  // every checkpoint taken, not finished
constexpr const char* kMissed = "missed a checkpoint";       // flew over the next one, or met a later one
constexpr const char* kFellOut = "fell out";
constexpr const char* kWrecked = "wrecked";
constexpr const char* kStuck = "stuck";
constexpr const char* kTimeUp = "time up";
}  // namespace fault

class LevelStart : public title_menu_test::TitleMenu {
protected:
    int IndexOf(const std::string& kind, int arg, const std::string& text) {
        std::vector<title_menu_test::Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (int)items[i].args.size() > arg && is_string(items[i].args[arg]) &&
                items[i].args[arg].Text() == text)
                return (int)i;
        return -1;
    }
    template <class F>
    bool StepUntil(F&& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) game.Step(1);
        return done();
    }
    static Value Player(int slot) { return Value(global[g::player])[slot]; }
    static bool Exists(const Value& id) { return b::instance_exists(id) == Value(1); }
    static double CarVar(VarId var) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(0);
        return Exists(id) ? Value(at(id)[var]).Real() : -1;
    }
    static Value ControlVar(VarId var) {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_control) == Value(1) ? Value(o::obj_control[var]) : Value(-1);
    }
    int KeyOf(int dir) const {
        return Value(game.Global(dir > 0 ? g::kb_key_right : g::kb_key_left)).Int();
    }
    drive::LegDriver::Keys Keys() const {
        return {KeyOf(1), KeyOf(-1), Value(game.Global(g::kb_key_jump)).Int(), Value(game.Global(g::kb_key_carreverse)).Int()};
    }
    bool Racing() {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_control) == Value(1) && o::obj_control[v::race] == 1 &&
               global[g::pause] == 0 && Exists(Player(0)) && global[g::racestart][0] == 0;
    }
    // The race's count-down: the car made at its start and held there. Keys held before it began
    // were spent by the race's start and act only once pressed again.
    bool CountingDown() {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_control) == Value(1) && o::obj_control[v::race] == 1 &&
               o::obj_control[v::levelintro] != 1 && global[g::pause] == 1 && Exists(Player(0)) &&
               global[g::racestart][0] == 1;
    }

    // A fresh game with the seed, walked from the title menu into the course's room: the main
    // page's multiplayer and party game, the party page's "Level:" and its level page's level
    // scroller stepped to the course, "Done", "start game"; in the set-up room the keyboard joins,
    // its driver gets into the nearest car body and drives it onto the start platform. The race is
    // then under way with its count-down run; `countDown`, when given, is called once in the
    // count-down's first frame (a player taking the drive key there).
    void EnterLevel(const Course& course, bool window = false, int model = -1,
                    const std::function<void()>& countDown = {}) {
        game.Seed(kSeed);
        Start(true, window);
        if (IsSkipped() || HasFatalFailure()) return;
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kLobbyRoom));
        ASSERT_TRUE(Shows(v::mr_party));

        int level = -1;
        for (int i = 0; i < 12; ++i)
            if (Value(game.Global(g::mplevel)[i]) == Value(course.room)) level = i;
        ASSERT_GE(level, 0) << "a party level";
        {
            // A player who has played the campaign through has every party level open.
            Frame frame("test", nullptr, nullptr);
            global[g::mp_level_locked] = 12;
        }
        int levelButton = IndexOf("button", 2, "Level:");
        ASSERT_GE(levelButton, 0);
        Choose(levelButton);
        ASSERT_TRUE(Shows(v::mr_levelselect));
        int scroller = IndexOf("scroller", 1, "level:");
        ASSERT_GE(scroller, 0);
        Select(scroller);
        for (int k = 0; k < 12 && game.Global(g::currentlevel) != Value(level); ++k) Press(kRight);
        ASSERT_EQ(game.Global(g::currentlevel), Value(level));
        Choose(IndexOf("button", 0, "Done"));
        ASSERT_TRUE(Shows(v::mr_party));
        EXPECT_EQ(game.Global(g::gameroom), Value(course.room)) << "the choice names the course's room";
        EXPECT_EQ(Items()[levelButton].Text(), std::string(Value(game.Global(g::mp_levelname)[level]).Text()))
            << "the level button shows the choice";
        int start = IndexOf("button", 0, "start game");
        ASSERT_GE(start, 0);
        Choose(start);
        game.StepToRoom(kPartySetupRoom, 10);
        ASSERT_EQ(game.Global(g::room), Value(kPartySetupRoom));
        game.Step(5);

        // The keyboard's first press joins it, as a driver on foot at the first start; he walks left
        // into the nearest car body, which offers itself, and gets in with the car key.
        game.KeyDown(KeyOf(-1));
        StepUntil([&] { return game.Global(g::playercount) == Value(1); }, 30);
        ASSERT_EQ(game.Global(g::playercount), Value(1));
        ASSERT_EQ(CarVar(v::playerstate), 0) << "a driver on foot";
        StepUntil([&] { return Exists(Value(CarVar(v::dummy))); }, 90);
        game.KeyUp(KeyOf(-1));
        const int inout = Value(game.Global(g::kb_key_carinout)).Int();
        for (int k = 0; k < 10 && CarVar(v::playerstate) != 1; ++k) {
            game.KeyDown(inout);
            game.Step(1);
            game.KeyUp(inout);
            game.Step(1);
        }
        ASSERT_EQ(CarVar(v::playerstate), 1) << "the driver took a car";
        if (model >= 0) {
            Frame frame("test", nullptr, nullptr);
            global[g::playercartype][0] = model;
        }
        game.Step(10);
        // Onto the start platform: the driver steers back when the car rolls past either end, and
        // the party goes once it stands there.
        int held = 0;
        for (int k = 0; k < 900 && game.Global(g::room) == Value(kPartySetupRoom); ++k) {
            double x = CarVar(v::x);
            int want = x > kPlatformRight ? -1 : x < kPlatformLeft ? 1 : 0;
            if (want != held) {
                if (held) game.KeyUp(KeyOf(held));
                if (want) game.KeyDown(KeyOf(want));
                held = want;
            }
            game.Step(1);
        }
        if (held) game.KeyUp(KeyOf(held));
        game.StepToRoom(course.room, 30);
        ASSERT_EQ(game.Global(g::room), Value(course.room));
        {
            Frame frame("test", nullptr, nullptr);
            EXPECT_EQ(harness::CallBuiltin("room_get_name", course.room), Value(course.name));
        }
        EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));

        // The jump key skips the level's intro; the race counts down by itself.
        game.Step(2);
        game.KeyTap(kSpace);
        if (countDown) {
            ASSERT_TRUE(StepUntil([&] { return CountingDown(); }, 600)) << "the race counts down";
            countDown();
        }
        ASSERT_TRUE(StepUntil([&] { return Racing(); }, 600)) << "the race gets past its count-down";
        EXPECT_EQ(game.Global(g::checkpointcount), Value(course.checkpoints));
    }

    // Frames between the places a run's trail notes.
    int trailEvery = 30;
    // Frames a watched car stands before its driver taps the jump key, as a person does with a car
    // on its roof or on end (the jump or the roof kick may free it), and again every 30 frames while
    // it stands; 0: never (the tests' drives, which count a car standing as stuck).
    int jumpWhenStanding = 0;

    // The parts a build round would have laid where the course asks for them.
    static void LayBuilt(const Course& course) {
        Frame frame("test", nullptr, nullptr);
        for (const Course::Part& part : course.built) b::instance_create_layer(part.x, part.y, "instances", part.object);
    }

    // The drive from the race's start to the finish: with `drive`, the course's legs held on the
    // keyboard (the recording run), else the recording's frames as they are played back.
    LevelRunResult Race(const Course& course, bool drive, int late = 0) {
        drive::LegDriver legs(game, course.drive, Keys(), late);
        return Race(course, drive ? &legs : nullptr);
    }
    LevelRunResult Race(const Course& course, drive::LegDriver* legs, bool watch = false) {
        LevelRunResult run;
        run.checkpoints.push_back(Value(game.Global(g::mycheckpoint)[0]).Real());
        run.at.push_back(0);
        run.legs.push_back(0);
        const int limit = kRaceSeconds * 30;
        Watch watching(course);
        bool jumped = false;
        auto finished = [&] { return Value(game.Global(g::finished)[0]) == Value(1); };
        for (; run.frames < limit && !finished() && CarVar(v::playerstate) >= 0; ++run.frames) {
            if (legs) legs->BeforeStep(CarVar(v::x), CarVar(v::y));
            game.Step(1);
            if (run.frames % trailEvery == 0) {
                char line[80];
                snprintf(line, sizeof line, " %d:(%.0f,%.0f %.0f)", run.frames, CarVar(v::x), CarVar(v::y),
                         CarVar(v::phy_rotation));
                run.trail += line;
            }
            double now = Value(game.Global(g::mycheckpoint)[0]).Real();
            if (now != run.checkpoints.back()) {
                run.checkpoints.push_back(now);
                run.at.push_back(run.frames + 1);
                run.legs.push_back(legs ? (int)legs->LegNow() : -1);
            }
            if (watch && !watching.Step(run.frames + 1)) {
                ++run.frames;
                break;
            }
            if (jumped) {
                game.KeyUp(Keys().jump);
                jumped = false;
            }
            const int standing = watch ? watching.Standing(run.frames + 1) : 0;
            if (jumpWhenStanding > 0 && standing >= jumpWhenStanding && (standing - jumpWhenStanding) % 30 == 0) {
                game.KeyDown(Keys().jump);
                jumped = true;
            }
        }
        if (jumped) game.KeyUp(Keys().jump);
        if (legs) legs->Release();
        // The race's end check records the time a step after the finish.
        game.Step(2);
        run.finished = finished();
        run.finishtime = Value(game.Global(g::finishtime)[0]).Real();
        run.state = CarVar(v::playerstate);
        run.x = CarVar(v::x);
        run.y = CarVar(v::y);
        run.finishX = game.Get(o::obj_platform_finish, v::x).Real();
        if (watch) watching.Judge(run);
        return run;
    }

    // Course `course` driven at full throttle by car `model` from `from` (0: the race's own start;
    // k: checkpoint k, as the race puts a lone player back there after a self-destruct), its turns
    // `late` frames after their places. The drive key goes down in the count-down's first frame, or
    // with `goLate` that many frames after "GO!!" (a player who takes it then). Over a checkpoint
    // the race puts the car at its player's place of arrival: `place` 0 a lone player's (the first),
    // 1 to 3 those of the second to fourth of a party. Starts a game of its own; the caller tears
    // it down.
    LevelRunResult FullThrottle(const Course& course, int from, int model, int late, int goLate = 0, int place = 0) {
        LevelRunResult run;
        std::vector<Leg> legs;
        std::unique_ptr<drive::LegDriver> driver;
        // In the direction the drive sets off in: over the start funnel the way the race faces the
        // car along the course, over a checkpoint the way the legs first drive from there.
        auto takeKey = [&] {
            legs = drive::FullThrottle(course.drive, from == 0 ? 0 : course.checkpointLegs[from - 1],
                                       from == 0 ? StartDirection() : 0);
            driver = std::make_unique<drive::LegDriver>(game, legs, Keys(), late, true);
            if (goLate == 0) driver->Hold(legs[0].dir);
        };
        EnterLevel(course, false, model, from == 0 ? std::function<void()>(takeKey) : std::function<void()>());
        if (IsSkipped() || HasFatalFailure()) return run;
        EXPECT_EQ(CarVar(v::cartype), model) << "the car the driver took";
        LayBuilt(course);
        if (from > 0) {
            BackAtCheckpoint(from, place, takeKey);
            if (HasFatalFailure()) return run;
        }
        if (goLate == 0) {
            EXPECT_FALSE(Spent(KeyOf(legs[0].dir))) << "the key held through the count-down drives";
        }
        game.Step(goLate);
        return Race(course, driver.get(), true);
    }

    // A control the race's start spent: held then, it acts only once let go and pressed again.
    static bool Spent(int key) {
        Frame frame("test", nullptr, nullptr);
        Value list = global[g::spent_controls].Peek();
        for (int32_t i = 0; is_array(list) && i < list.Length(); ++i)
            if (list.Peek(i) == Value(key)) return true;
        return false;
    }

    // The way the race faces a car at the level's start: along the course to the first
    // checkpoint (or the finish), as the race's start places its players.
    static int StartDirection() {
        Frame frame("test", nullptr, nullptr);
        Value start = b::instance_find(o::obj_platform_startpos, 0);
        Value target = global[g::checkpointcount] > 0 ? Value(global[g::checkpoint][1])
                                                      : b::instance_find(o::obj_platform_finish, 0);
        return Value(at(start)[v::x]).Real() > Value(at(target)[v::x]).Real() ? -1 : 1;
    }

    // From the race under way: the lone player counted past checkpoint k as the `place`-th to
    // come there (from 0), his car wrecked by the self-destruct key, the vote taken for the same
    // race again, which puts him back over checkpoint k; `countDown` is called in the first frame
    // of that race's count-down, and the race is let go.
    void BackAtCheckpoint(int k, int place, const std::function<void()>& countDown) {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::mycheckpoint][0] = k;
            global[g::cp_position][0] = place;
        }
        const int destruct = Value(game.Global(g::kb_key_selfdestruct)).Int();
        game.KeyDown(destruct);
        const bool wrecked = StepUntil([&] { return !Exists(Player(0)) || CarVar(v::playerstate) != 1; }, 300);
        game.KeyUp(destruct);
        ASSERT_TRUE(wrecked) << "the self-destruct wrecks the car";
        ASSERT_TRUE(StepUntil([&] { return ControlVar(v::drawvote) == Value(1); }, 600)) << "the vote after the race";
        Press(Value(game.Global(g::kb_key_voteretry)).Int());
        ASSERT_TRUE(StepUntil([&] { return CountingDown(); }, 900)) << "the same race again";
        {
            Frame frame("test", nullptr, nullptr);
            Value checkpoint = global[g::checkpoint][k];
            EXPECT_EQ(Value(global[g::mycheckpoint][0]), Value(k)) << "still past checkpoint " << k;
            // Where a part lies at the car's place (a corner's slope at a wall) the car is made
            // in it and pushed out of it.
            EXPECT_NEAR(CarVar(v::y), Value(at(checkpoint)[v::y]).Real() - 72, 96) << "over checkpoint " << k;
            EXPECT_NEAR(CarVar(v::x), Value(at(checkpoint)[v::x]).Real(), 200) << "over checkpoint " << k;
        }
        countDown();
        ASSERT_TRUE(StepUntil([&] { return Racing(); }, 600)) << "the race gets past its count-down";
    }

    // What a drive passes on its way, frame by frame: the next checkpoint (or the finish) flown
    // over or under, a later one met first ("MISSED CHECKPOINT!"), a car that stands, one wrecked
    // or fallen out of the room. Step says whether the drive goes on.
    class Watch {
    public:
        explicit Watch(const Course& course) : course_(course) {
            Frame frame("test", nullptr, nullptr);
            for (int k = 1; k <= course.checkpoints; ++k) targets_.push_back(Box(global[g::checkpoint][k]));
            targets_.push_back(Box(b::instance_find(o::obj_platform_finish, 0)));
            height_ = Value(global[g::room_height]).Real();
        }
        bool Step(int frame) {
            Frame f("test", nullptr, nullptr);
            Value car = Player(0);
            if (!Exists(car) || Value(at(car)[v::playerstate]).Real() != 1) {
                gone_ = true;
                return false;
            }
            const double x = Value(at(car)[v::x]).Real(), y = Value(at(car)[v::y]).Real();
            x_ = x, y_ = y, rot_ = Value(at(car)[v::phy_rotation]).Real();
            if (y > height_) {
                fell_ = true;
                return false;
            }
            if (Value(at(car)[v::criticalhp]).Real() <= 0) {
                wrecked_ = true;
                return false;
            }
            const int next = Value(global[g::mycheckpoint][0]).Int() + 1;
            // What was passed on the way to a target that is taken since is no fault.
            if (next != next_) next_ = next, side_ = 0, lowest_ = -1e9, passed_.clear(), missed_.clear();
            const Target& t = targets_[std::min<size_t>(next - 1, targets_.size() - 1)];
            // Which side of the next target the car is on: a car that comes into its span from one
            // side and leaves it on the other without taking it, its wheels never down on it and
            // never much higher (a floor higher up runs over it), flew over it.
            const int side = x < t.left ? -1 : x > t.right ? 1 : 0;
            if (side == 0) {
                lowest_ = std::max(lowest_, Value(at(car)[v::bbox_bottom]).Real());
            } else {
                if (side_ == -side && passed_.empty() && lowest_ < t.top && lowest_ > t.top - kOverHeight) {
                    char line[160];
                    snprintf(line, sizeof line, "flew over %s (%.0f px over it at most)", Name(next).c_str(),
                             t.top - lowest_);
                    passed_ = line;
                }
                side_ = side, lowest_ = -1e9;
            }
            if (Value(at(car)[v::showinfo]) == Value(1) && Value(at(car)[v::info]) == Value(1) && missed_.empty()) {
                char line[160];
                missedAt_ = At(x, y + 48);
                snprintf(line, sizeof line, "met %s at %.0f,%.0f first (\"MISSED CHECKPOINT!\")", Name(missedAt_).c_str(), x, y);
                missed_ = line;
            }
            // Standing: within the box for kStuckFrames.
            if (std::abs(x - ax_) > kStuckBox / 2 || std::abs(y - ay_) > kStuckBox / 2) ax_ = x, ay_ = y, since_ = frame;
            if (frame - since_ >= kStuckFrames) {
                stuck_ = true;
                return false;
            }
            return true;
        }
        // Frames the car has stood within the stuck box.
        int Standing(int frame) const { return frame - since_; }
        void Judge(LevelRunResult& run) const {
            // Every checkpoint in order from the one the drive started past.
            std::vector<double> order;
            for (int k = (int)run.checkpoints[0]; k <= course_.checkpoints; ++k) order.push_back(k);
            if (run.finished && run.checkpoints == order) return;
            char where[160];
            snprintf(where, sizeof where, "at %.0f,%.0f (turned %.0f)", x_, y_, rot_);
            std::string end = fell_ ? "fell out of the room at x " + std::to_string((int)x_)
                              : wrecked_ ? std::string("wrecked ") + where
                              : gone_ ? std::string("gone ") + where
                              : stuck_ ? std::string("stuck ") + where
                                       : std::string("still going ") + where + " when the race's time was up";
            const int next = next_;
            std::string notes;
            for (const std::string* n : {&passed_, &missed_})
                if (!n->empty()) notes += *n + "; ";
            if (next > course_.checkpoints && !passed_.empty())
                run.fault = fault::kOverFinish;
            // The finish met before the last checkpoint is no fault of itself where the course
            // crosses it on the way there (the inferno, the mothership).
            else if (next <= course_.checkpoints && (!passed_.empty() || (!missed_.empty() && missedAt_ <= course_.checkpoints)))
                run.fault = fault::kMissed;
            else
                run.fault = fell_ ? fault::kFellOut : wrecked_ || gone_ ? fault::kWrecked : stuck_ ? fault::kStuck : fault::kTimeUp;
            run.why = notes + end + (next <= course_.checkpoints ? ", " + Name(next) + " to take" : ", the finish to reach");
        }

    private:
        struct Target {
            double left, right, top, bottom;
        };
        static Target Box(const Value& inst) {
            return {Value(at(inst)[v::bbox_left]).Real(), Value(at(inst)[v::bbox_right]).Real(),
                    Value(at(inst)[v::bbox_top]).Real(), Value(at(inst)[v::bbox_bottom]).Real()};
        }
        std::string Name(int k) const { return k > course_.checkpoints ? "the finish" : "checkpoint " + std::to_string(k); }
        // The target the car at x, y meets: the one whose box is nearest.
        int At(double x, double y) const {
            int best = 1;
            double far = 1e18;
            for (size_t i = 0; i < targets_.size(); ++i) {
                const Target& t = targets_[i];
                const double dx = x < t.left ? t.left - x : x > t.right ? x - t.right : 0;
                const double dy = y < t.top ? t.top - y : y > t.bottom ? y - t.bottom : 0;
                if (dx * dx + dy * dy < far) far = dx * dx + dy * dy, best = (int)i + 1;
            }
            return best;
        }

        const Course& course_;
        std::vector<Target> targets_;
        double height_ = 0;
        double x_ = 0, y_ = 0, rot_ = 0;
        double ax_ = -1e9, ay_ = -1e9;
        int since_ = 0;
        int next_ = 0, side_ = 0;
        double lowest_ = -1e9;  // the car's lowest point over the next target's span
        std::string passed_, missed_;
        int missedAt_ = 0;  // the target met out of turn
        bool gone_ = false, fell_ = false, wrecked_ = false, stuck_ = false;
    };
};

}  // namespace level_test
