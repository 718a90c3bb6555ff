// Drives on the first built course, shared by its tests and by the search that finds what they
// keep (tools/course_search): a car of a model put where a race starts it, a part of the first
// build round laid in the gulf, the keys a player holds frame by frame, and what the drive came to.
// On the course the start and the first checkpoint lie in a closed hall, left through a low gate
// whose icy lintel reaches over the gulf and ends in a hood stepping down over the car's fall; the
// far rim, the second checkpoint and the finish (in a hall of its own) lie eight units lower.
#pragma once
#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/room.h"
#include "course_room.h"

namespace course_test {

constexpr int kSetUpRoom = 3;
constexpr int kCourseRoom = 9;
constexpr int kStandInGameRoom = 8;
constexpr int kEmptyRoom = 7;
// Every drive's random numbers start from this seed, whichever drives came before it.
constexpr uint32_t kDriveSeed = 57;
// The cars a player drives in a party.
constexpr int kModels = 17;
// The gulf: its near rim (the end of the hall's floor) and its far rim (the second checkpoint's
// face), the hall's floor's top and the far floor's top, and the bottom of the second checkpoint.
constexpr double kRim = 1104, kFarRim = 2784, kFloorTop = 1632, kFarRimTop = 2016, kFarRimBottom = 2112;
// A drive's frames at most: a car that crosses is over the second checkpoint long before.
constexpr int kDriveFrames = 30 * 30;

// The keys a player holds in one frame; a key held in one frame and not in the one before is a
// press.
struct Keys {
    bool right = false, left = false, jump = false, reverse = false, destruct = false;
};
using KeysOf = std::function<Keys(int frame, const Value& car)>;

// What a drive came to.
struct Drive {
    std::vector<double> checkpoints{0};  // the player's last checkpoint, each time it changes
    bool finished = false;
    bool fell = false;  // down in the gulf, below its rims
    // The furthest the car's front came while its wheels were no lower than the far rim's top: a
    // car that comes no further is below the rim when it gets there and meets its face.
    double reach = 0;
    double x = 0, y = 0;
    int frames = 0;
    int atRim = -1;  // the frame the car first came past the rim
    // Over the second checkpoint to the finish.
    bool Across() const { return finished && checkpoints == std::vector<double>{0, 1, 2}; }
};

// A part of a build round laid at each place of a band across the gulf's landing zone.
struct Band {
    const char* name;
    ObjectId object;
    double halfHeight;  // from the part's centre to its top
    double top;
    std::vector<double> xs;  // the part's centre
    bool struck = true;      // the press in the frame the front wheels strike the part crosses too
    std::vector<int> models = {0};
    // Driven from the first checkpoint, where the race after the build round starts a car lost in
    // the gulf (the default rules), or else from the level's start through the start funnel, as an
    // all-together race starts it; from the place of the player who came `arrival`-th (from 0).
    bool fromCheckpoint = false;
    int arrival = 0;
    // Turned by the placer's rotate key, 90 degrees a press: 180 is the part upside down, a ramp's
    // or the bowl's flat underside then its top.
    int turn = 0;
    // Shorter parts laid end to end where one long part would lie: each one's centre, from the
    // place driven (none: the one part there).
    std::vector<double> endToEnd = {};
};

inline std::vector<double> Every24(double from, double to) {
    std::vector<double> xs;
    for (double x = from; x <= to; x += 24) xs.push_back(x);
    return xs;
}

// Car models 1 to 7 and 9 to 16, which share one hull and one pair of wheel mounts (model 0's
// wheels are mounted otherwise and model 8's hull is its own).
inline std::vector<int> SharedHull() {
    std::vector<int> models;
    for (int model = 1; model < kModels; ++model)
        if (model != 8) models.push_back(model);
    return models;
}

inline Keys Held() {
    Keys k;
    k.right = true;
    return k;
}

// The frames, counted from the touchdown, at which a press of the jump is tried over a band: from
// six before (lost in the air: only a wheel on the track jumps) to six after. In the bowl the car
// rides up its curve and a jump pressed there throws it off, so a bowl's presses stop two frames
// before the touchdown.
inline std::vector<int> PressWindow(const Band& band) {
    const bool ridesTheCurve = band.object.index == o::obj_bowl_7x7.index && band.turn == 0;
    std::vector<int> window;
    for (int d = -6; d <= (ridesTheCurve ? -2 : 6); ++d) window.push_back(d);
    return window;
}
// The press two frames before the touchdown seen comes in the frame the front wheels strike the
// part, nose down; a band that names no strike leaves it out.
constexpr int kStrikePress = -2;

// The frame in which the car, out of the gate and through the air, is first seen with a wheel on
// what lies in the gulf, below the hall's floor (a car that bounces up under the gate's icy lintel
// meets it over the gulf): a key pressed in it is read in the step after that touchdown. A car that
// strikes a ramp nose first can be thrown up off it within a step, no wheel ever seen on it: its
// touchdown is then the frame it is first seen rising again over the gulf. -1 when it never comes
// down there.
class Touchdown {
public:
    void operator()(int frame, const Value& car) {
        const bool ground = at(car)[v::wheelcontact1] == Value(1) || at(car)[v::wheelcontact2] == Value(1);
        const double x = Value(at(car)[v::x]).Real(), y = Value(at(car)[v::y]).Real();
        const bool over = x > kRim + 24 && x < kFarRim - 48;
        if (!ground && x > kRim) airborne_ = true;
        if (frame_ < 0 && ground && airborne_ && over && y > kFloorTop) frame_ = frame;
        if (thrown_ < 0 && airborne_ && over && falling_ && y < lastY_ && y > kFloorTop) thrown_ = frame;
        if (airborne_) falling_ = y > lastY_;
        lastY_ = y;
    }
    int Frame() const { return frame_ >= 0 ? frame_ : thrown_; }

private:
    bool airborne_ = false, falling_ = false;
    double lastY_ = 0;
    int frame_ = -1, thrown_ = -1;
};

// The frame in which the car, out of the gate, strikes what lies in the gulf: the first past the
// rim's end in which its forward speed falls below 60 % of the frame before's (from over 15 pixels a
// step). -1 while it has struck nothing.
class Strike {
public:
    void operator()(int frame, const Value& car) {
        const double vx = Value(at(car)[v::phy_speed_x]).Real(), x = Value(at(car)[v::x]).Real();
        if (frame_ < 0 && x > kRim + 48 && lastVx_ > 15 && vx < lastVx_ * 0.6) frame_ = frame;
        lastVx_ = vx;
    }
    int Frame() const { return frame_; }

private:
    double lastVx_ = 0;
    int frame_ = -1;
};

// A player leaning his car back after a steep ramp has thrown it up nose down: from `reaction`
// frames after the strike he lets the drive key go and holds the back key while the car's nose is
// more than 10 degrees down, and drives on once it has come up to within 10 degrees of level.
class LeanBack {
public:
    explicit LeanBack(int reaction) : reaction_(reaction) {}
    Keys operator()(int frame, const Value& car) {
        strike_(frame, car);
        Keys k;
        k.right = true;
        const int start = strike_.Frame() < 0 ? -1 : strike_.Frame() + reaction_;
        if (start < 0 || frame < start || done_) return k;
        if (Value(at(car)[v::phy_rotation]).Real() > kLevel) leaning_ = true;
        else if (leaning_) done_ = true;
        if (leaning_ && !done_) k.left = true, k.right = false;
        return k;
    }

private:
    static constexpr double kLevel = 10;
    int reaction_;
    Strike strike_;
    bool leaning_ = false, done_ = false;
};
// The lean begun this many frames after the strike, the first and last a player takes; a press of
// the jump over a band is tried with the lean begun kLeanPress frames after it.
constexpr int kLeanFirst = 3, kLeanLast = 6, kLeanPress = 4;

// A way of driving at the gulf with no part laid, told by its kind and up to three numbers, so that
// the search's findings can be kept as rows of a table. `rim` is the frame the car, the drive key
// held, first comes past the rim.
struct GulfWay {
    enum Kind {
        kHeld,      // the drive key held through
        kJumpAt,    // a jump pressed at frame a
        kEvery,     // a jump pressed every a-th frame, from frame b
        kHop,       // a hop at frame a, a jump b frames on
        kReverse,   // the reverse key tapped a frames from the rim, a jump b frames from it (-1: none)
        kLean,      // leaning back a frames past the rim for b frames, the drive key held with it if c
        kDestruct,  // the self-destruct held from a frames from the rim, a jump four frames before
        kBounce,    // standing at the start a jump every 21 frames from frame a, driven out after 8 s
    };
    Kind kind = kHeld;
    int a = 0, b = 0, c = 0;

    std::string Name() const {
        auto n = [](int i) { return std::to_string(i); };
        switch (kind) {
            case kHeld: return "the drive key held";
            case kJumpAt: return "a jump at frame " + n(a);
            case kEvery: return "a jump every " + n(a) + " frames from " + n(b);
            case kHop: return "a hop at " + n(a) + ", a jump " + n(b) + " on";
            case kReverse: return "the reverse key at the rim " + n(a) + ", a jump " + n(b);
            case kLean: return "leaning back " + n(a) + " frames past the rim for " + n(b) + (c ? ", the drive key held" : "");
            case kDestruct: return "self-destruct from the rim " + n(a);
            case kBounce: return "bounced from " + n(a) + ", then out";
        }
        return "";
    }
    KeysOf KeysFor(int rim) const {
        const GulfWay w = *this;
        return [w, rim](int frame, const Value&) {
            Keys k = Held();
            switch (w.kind) {
                case kHeld: break;
                case kJumpAt: k.jump = frame == w.a; break;
                case kEvery: k.jump = frame % w.a == w.b; break;
                case kHop: k.jump = frame == w.a || frame == w.a + w.b; break;
                case kReverse:
                    k.reverse = frame == rim + w.a;
                    k.jump = w.b != -1 && frame == rim + w.a + w.b;
                    break;
                case kLean:
                    k.left = frame >= rim + w.a && frame < rim + w.a + w.b;
                    k.right = w.c || !k.left;
                    break;
                case kDestruct:
                    k.jump = frame == rim + w.a - 4;
                    k.destruct = frame >= rim + w.a;
                    break;
                case kBounce:
                    k.right = frame >= 8 * 30;
                    k.jump = frame % 21 == w.a;
                    break;
            }
            return k;
        };
    }
    // Every way the search drives: the jump pressed at every frame of the run to the rim and past
    // it; pressed every 2nd to 20th frame, in each phase; a hop to gather speed in the air, and a
    // second press up to 56 frames after it; the reverse key tapped at the rim, with a jump before
    // or after; the car leaned back in the air, the drive key let go or held with the lean; the
    // self-destruct held on the way; the car made to bounce ever higher in the hall (a jump every
    // 21 frames bounces it under the hall's roof), then driven out.
    static std::vector<GulfWay> All(int rim) {
        std::vector<GulfWay> ways{{kHeld}};
        for (int f = 0; f <= rim + 20; ++f) ways.push_back({kJumpAt, f});
        for (int every = 2; every <= 20; ++every)
            for (int phase = 0; phase < every; ++phase) ways.push_back({kEvery, every, phase});
        for (int hop = 0; hop <= rim; hop += 8)
            for (int later = 2; later <= 60; later += 6) ways.push_back({kHop, hop, later});
        for (int at = -20; at <= 10; at += 4)
            for (int jump : {-1, -4, 6}) ways.push_back({kReverse, at, jump});
        for (int from = 0; from <= 40; from += 4)
            for (int hold = 4; hold <= 40; hold += 4)
                for (int driven : {0, 1}) ways.push_back({kLean, from, hold, driven});
        for (int at = -20; at <= 20; at += 5) ways.push_back({kDestruct, at});
        for (int phase = 0; phase < 21; ++phase) ways.push_back({kBounce, phase});
        return ways;
    }
};

class FirstCourseDrives : public CourseRoom {
protected:
    // Where over its checkpoint a race starts a car that passed it: this high over the
    // checkpoint's origin, and by the order its player arrived there (first to fourth) this far on
    // along the course.
    static constexpr double kCheckpointRise = 72;
    static constexpr double kArrivalPlace[4] = {180, 60, -60, -180};
    // Drives start at the first checkpoint, as every race after the first does for a car lost past
    // it, rather than at the level's start, where the player who came to it `arrival`-th (from 0)
    // stands.
    bool fromCheckpoint = false;
    int arrival = 0;
    // A drive from the level's start begins as an all-together race begins it: the car put this
    // high over the start at its player's place along it (kArrivalPlace[arrival]), over the start
    // funnel, and let go at "GO!!" to fall through the funnel, rather than from rest on the start.
    static constexpr double kFunnelRise = 560;
    bool throughFunnel = false;
    // A drive from the first checkpoint begins, with `raceStart`, as the race after a build round
    // begins it for a car lost past the checkpoint, rather than from a car put there that settles
    // first: the race's start makes the car in the air over the checkpoint and holds the world
    // still through its count-down, and "GO!!" lets it fall. The player's drive key goes down
    // `driveLate` frames after "GO!!", or with 0 before it, held through the count-down.
    bool raceStart = false;
    int driveLate = 0;

    // Another room stands as the match's room, so that entering the course starts no match
    // around the car, and the set-up room's start sends the party somewhere plain.
    void Enter(int room) {
        FreshRoom();
        global[g::playercount] = 0;
        global[g::gameroom] = kStandInGameRoom;
        global[g::room] = room;
        ASSERT_TRUE(game.StepToRoom(room, 5));
        game.Step(1);
    }

    void EnterCourse() {
        Enter(kCourseRoom);
        global[g::checkpointcount] = Count(o::obj_checkpoint_parent) - 1;
    }

    static int Key(GlobalId binding) { return (int)Value(global[binding]).Real(); }
    static int RightKey() { return Key(g::kb_key_right); }

    // Drives from the band's start place.
    void StartAt(const Band& band) {
        fromCheckpoint = band.fromCheckpoint;
        throughFunnel = !band.fromCheckpoint;
        arrival = band.arrival;
    }
    // The band's part laid with its centre at x (or its parts end to end about x), turned about its
    // centre as a build round's placement turns it.
    static void Lay(const Band& band, double x) {
        const std::vector<double> along = band.endToEnd.empty() ? std::vector<double>{0} : band.endToEnd;
        for (double dx : along) {
            Value part = b::instance_create_layer(x + dx, band.top + band.halfHeight, "instances", band.object);
            if (band.turn != 0) at(part)[v::phy_rotation] = -band.turn, at(part)[v::rot] = band.turn;
        }
    }

    // A car of `model` put on the course's start, with `build` laid first, driven by `keys` frame by
    // frame for up to `frames` frames or until it finishes or falls into the gulf.
    Drive DriveCourse(int model, const KeysOf& keys, int frames, const std::function<void()>& build = {}) {
        Drive run;
        // The calls the drives send are not looked at; kept over hundreds of drives they would
        // fill the memory.
        sends->calls.clear();
        // Each drive comes to the course the same way, out of the empty room, its random numbers
        // started afresh there: a crash throws debris of a random number, turn and speed, which
        // the wheels meet, and an earlier drive's draws (or a frame of its car in the course
        // restarted under it) would make this one another drive.
        if (Run_RoomIndex != kEmptyRoom) {
            global[g::room] = kEmptyRoom;
            EXPECT_TRUE(game.StepToRoom(kEmptyRoom, 5));
        }
        game.Reseed(kDriveSeed);
        EnterCourse();
        if (build) build();
        Value start = b::instance_find(o::obj_start1, 0);
        EXPECT_NE(start, Value(-4)) << "the start position makes the first start";
        global[g::playercartype][0] = model;
        const int bound[] = {Key(g::kb_key_right), Key(g::kb_key_left), Key(g::kb_key_jump), Key(g::kb_key_carreverse),
                             Key(g::kb_key_selfdestruct)};
        bool down[5] = {};
        auto hold = [&](const Keys& k) {
            const bool want[] = {k.right, k.left, k.jump, k.reverse, k.destruct};
            for (int i = 0; i < 5; ++i) {
                if (want[i] && !down[i]) game.KeyDown(bound[i]);
                if (!want[i] && down[i]) game.KeyUp(bound[i]);
                down[i] = want[i];
            }
        };
        int settle = 16;  // a car put on the ground settles first
        const bool started = fromCheckpoint && raceStart;
        if (started) {
            StartTheRace(hold);
            settle = 0;
        } else if (fromCheckpoint) {
            // Where a race after the first starts a car that passed the first checkpoint before
            // it was lost: over the checkpoint, from rest.
            Value checkpoint = b::instance_find(o::obj_checkpoint_1, 0);
            EXPECT_NE(checkpoint, Value(-4));
            Join(0, Var(checkpoint, v::x).Real() + kArrivalPlace[arrival], Var(checkpoint, v::y).Real() - kCheckpointRise);
        } else if (throughFunnel) {
            // The start funnel stays in the all-together race alone: made as its start makes it.
            Value platform = b::instance_find(o::obj_platform_startpos, 0);
            const Value mode = global[g::gamemode];
            global[g::gamemode] = "alltogether";
            Make(o::obj_startfunnel, Var(platform, v::x).Real(), Var(platform, v::y).Real() - 480);
            global[g::gamemode] = mode;
            Join(0, Var(start, v::x).Real() + kArrivalPlace[arrival], Var(start, v::y).Real() - kFunnelRise);
            // Let go at once, the drive key held from "GO!!".
            settle = 1;
        } else {
            Join(0, Var(start, v::x).Real(), Var(start, v::y).Real());
        }
        if (!started) {
            global[g::mycheckpoint][0] = fromCheckpoint ? 1 : 0;
            global[g::finished][0] = 0;
            game.Step(settle);
        }
        // The car goes when it falls out of the room: what it was is read while it is there.
        auto car = [] { return Value(global[g::player][0]); };
        for (; run.frames < frames && Exists(car()); ++run.frames) {
            Keys k = keys(run.frames, car());
            if (started && run.frames < driveLate) k.right = false;
            hold(k);
            game.Step(1);
            double now = global[g::mycheckpoint][0].Peek().Real();
            if (now != run.checkpoints.back()) run.checkpoints.push_back(now);
            run.finished = global[g::finished][0] == Value(1);
            if (!Exists(car())) break;
            run.x = Var(car(), v::x).Real(), run.y = Var(car(), v::y).Real();
            if (run.atRim < 0 && run.x > kRim) run.atRim = run.frames;
            if (Var(car(), v::bbox_bottom).Real() <= kFarRimTop)
                run.reach = std::max(run.reach, Var(car(), v::bbox_right).Real());
            run.fell = run.x > kRim && Var(car(), v::bbox_top).Real() > kFarRimBottom;
            if (run.finished || run.fell) break;
        }
        hold(Keys{});
        if (started) EndTheRace();
        return run;
    }

    // The race after a build round started by the game's own start of an all-together race, for a
    // lone player lost past the first checkpoint who came to it `arrival`-th: where the lost race
    // left him to start (over the checkpoint, spread by his place of arrival), the car made there,
    // the count-down, and "GO!!". `hold` holds the player's keys; returns in the step after the
    // one "GO!!" comes in, the car's first free one.
    template <typename Hold>
    void StartTheRace(Hold& hold) {
        Value checkpoint = b::instance_find(o::obj_checkpoint_1, 0);
        ASSERT_NE(checkpoint, Value(-4));
        Value control = Control();
        global[g::gamemode] = "alltogether";
        global[g::current_gameround] = 1;
        global[g::startinitialized] = 1;
        global[g::playercount] = 1;
        global[g::playerpad][0] = players_test::kKeyboard;
        global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
        global[g::mycheckpoint][0] = 1;
        global[g::finished][0] = 0;
        global[g::cp_position][0] = arrival;
        global[g::startx][0] = Var(checkpoint, v::x);
        global[g::starty][0] = Var(checkpoint, v::y).Real() - kCheckpointRise;
        TSL_WITH(control) {
            s::scr_check_startpos();
            s::__lf_scr_togethermode_start_raceround_1();
        }
        Value car = global[g::player][0];
        ASSERT_TRUE(Exists(car)) << "the race start makes the car";
        EXPECT_EQ(Var(car, v::x).Real(), Var(checkpoint, v::x).Real() + kArrivalPlace[arrival]);
        EXPECT_EQ(Var(car, v::y).Real(), Var(checkpoint, v::y).Real() - kCheckpointRise);
        // Through the count-down, some three seconds: the drive key down from its first step. The
        // world stands still under it, the drive key or not.
        int frames = 0;
        double heldX = 0, heldY = 0;
        for (; frames < 5 * 30 && !(global[g::pause] == Value(0) && global[g::racestart][0] == Value(0)); ++frames) {
            hold(driveLate == 0 ? Held() : Keys{});
            game.Step(1);
            if (frames == 0) heldX = Var(car, v::x).Real(), heldY = Var(car, v::y).Real();
            else if (global[g::racestart][0] == Value(1)) {
                EXPECT_EQ(Var(car, v::x).Real(), heldX) << "the car held still at frame " << frames << " of the count-down";
                EXPECT_EQ(Var(car, v::y).Real(), heldY) << "the car held still at frame " << frames << " of the count-down";
            }
        }
        ASSERT_GT(frames, 2 * 30) << "a count-down";
        ASSERT_EQ(global[g::pause], Value(0)) << "\"GO!!\" within five seconds";
    }
    // The race's hold on the controller let go, so that the drive after this one comes to the
    // course as every drive does: no race running, no clock ticking, no "GO!!" shown.
    static void EndTheRace() {
        Value control = Control();
        at(control)[v::race] = 0;
        at(control)[v::drawgo] = 0;
        at(control)[v::alarm][2] = -1;
        at(control)[v::alarm][11] = -1;
        global[g::timing] = 0;
        global[g::pause] = 0;
        global[g::racestart][0] = 0;
    }

    // The race after a build round for two players on one machine, both lost past the first
    // checkpoint, started as the game starts it: player 0, on the keyboard, came to the checkpoint
    // first and starts on the first place over it, player 1 second and 120 px further back. Player
    // i drives car `models[i]` with the drive key (player 1, given the harness's `pad`, on its
    // device `device` with the stick pushed right) going down `late[i]` frames after "GO!!", or held
    // through the count-down with 0; on the keyboard both press it at once (`late[1]` is
    // `late[0]`). `build` lays the parts first. Each drive ends as DriveCourse ends it.
    std::array<Drive, 2> RaceTogether(const int models[2], const int late[2], const std::function<void()>& build,
                                      int pad = -1, int device = 0) {
        std::array<Drive, 2> runs;
        sends->calls.clear();
        if (Run_RoomIndex != kEmptyRoom) {
            global[g::room] = kEmptyRoom;
            EXPECT_TRUE(game.StepToRoom(kEmptyRoom, 5));
        }
        game.Reseed(kDriveSeed);
        EnterCourse();
        if (build) build();
        Value checkpoint = b::instance_find(o::obj_checkpoint_1, 0);
        EXPECT_NE(checkpoint, Value(-4));
        global[g::gamemode] = "alltogether";
        global[g::current_gameround] = 1;
        global[g::startinitialized] = 1;
        global[g::playercount] = 2;
        for (int i = 0; i < 2; ++i) {
            global[g::playercartype][i] = models[i];
            global[g::playerpad][i] = i == 1 && pad >= 0 ? device : players_test::kKeyboard;
            global[g::playeruid][i] = global[g::g_rpc_net_local_uid];
            global[g::mycheckpoint][i] = 1;
            global[g::finished][i] = 0;
            global[g::cp_position][i] = i;
            global[g::startx][i] = Var(checkpoint, v::x);
            global[g::starty][i] = Var(checkpoint, v::y).Real() - kCheckpointRise;
        }
        TSL_WITH(Control()) {
            s::scr_check_startpos();
            s::__lf_scr_togethermode_start_raceround_1();
        }
        const int lateOf[2] = {late[0], pad >= 0 ? late[1] : late[0]};
        bool down[2] = {};
        auto drive = [&](int i, bool want) {
            if (want == down[i]) return;
            down[i] = want;
            if (i == 1 && pad >= 0) game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, want ? 30000 : 0);
            else if (i == 0) want ? game.KeyDown(RightKey()) : game.KeyUp(RightKey());
        };
        int frames = 0;
        for (; frames < 5 * 30 && !(global[g::pause] == Value(0) && global[g::racestart][0] == Value(0)); ++frames) {
            for (int i = 0; i < 2; ++i) drive(i, lateOf[i] == 0);
            game.Step(1);
        }
        EXPECT_EQ(global[g::pause], Value(0)) << "\"GO!!\" within five seconds";
        bool over[2] = {};
        for (int f = 0; f < kDriveFrames && !(over[0] && over[1]); ++f) {
            for (int i = 0; i < 2; ++i) drive(i, f >= lateOf[i]);
            game.Step(1);
            for (int i = 0; i < 2; ++i) {
                if (over[i]) continue;
                Drive& run = runs[i];
                ++run.frames;
                const double now = global[g::mycheckpoint][i].Peek().Real();
                if (now != run.checkpoints.back()) run.checkpoints.push_back(now);
                run.finished = global[g::finished][i] == Value(1);
                Value car = global[g::player][i];
                if (!Exists(car)) {
                    over[i] = true;
                    continue;
                }
                run.x = Var(car, v::x).Real(), run.y = Var(car, v::y).Real();
                if (run.atRim < 0 && run.x > kRim) run.atRim = run.frames;
                if (Var(car, v::bbox_bottom).Real() <= kFarRimTop)
                    run.reach = std::max(run.reach, Var(car, v::bbox_right).Real());
                run.fell = run.x > kRim && Var(car, v::bbox_top).Real() > kFarRimBottom;
                over[i] = run.finished || run.fell;
            }
        }
        for (int i = 0; i < 2; ++i) drive(i, false);
        EndTheRace();
        global[g::racestart][1] = 0;
        return runs;
    }

    // Car `model` over the band's part laid at x, the drive key held: the drive, and the touchdown
    // a press is counted from.
    Drive DriveHeld(const Band& band, int model, double x, int* touchdownFrame) {
        StartAt(band);
        Touchdown touchdown;
        Drive run = DriveCourse(
            model,
            [&](int frame, const Value& car) {
                touchdown(frame, car);
                return Held();
            },
            kDriveFrames, [&] { Lay(band, x); });
        *touchdownFrame = touchdown.Frame();
        return run;
    }
    // The same with the jump pressed once, `d` frames from the touchdown `down`, the other keys
    // those a fresh `keys()` gives (the drive key held; or the lean, for a steep ramp).
    Drive DrivePress(const Band& band, int model, double x, int down, int d, bool leaned) {
        StartAt(band);
        KeysOf others = leaned ? KeysOf(LeanBack(kLeanPress)) : KeysOf([](int, const Value&) { return Held(); });
        const int press = down + d;
        return DriveCourse(
            model,
            [&](int frame, const Value& car) {
                Keys k = others(frame, car);
                k.jump = frame == press;
                return k;
            },
            kDriveFrames, [&] { Lay(band, x); });
    }
    // The same leaned back after the ramp has thrown the car up, the lean begun `reaction` frames
    // after the strike.
    Drive DriveLeaned(const Band& band, int model, double x, int reaction) {
        StartAt(band);
        LeanBack lean(reaction);
        return DriveCourse(model, std::ref(lean), kDriveFrames, [&] { Lay(band, x); });
    }
};

}  // namespace course_test
