// The party set-up room and the first built course as the packed game holds them: a car joined at
// its start in the set-up room drives onto the start platform, which takes the party to the game
// room. On the course the start and the first checkpoint lie in a closed hall, left through a low
// gate whose icy lintel reaches over the gulf and ends in a hood stepping down over the car's fall;
// the far rim, the second checkpoint and the finish (in a hall of its own) lie eight units lower:
// no way of driving a car takes it across, while one part of the first build round laid in the
// gulf, a stepping stone the car lands on and runs off, does.
// The course is entered without the start funnel (as the take-turns race starts it), the hall's
// roof then the only thing over the start, but where a drive drops the car through the funnel as
// an all-together race starts it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "core/room.h"
#include "course_room.h"
#include "harness/call_builtin.h"
#include "harness/first_course.h"

namespace course_test {
namespace {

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
};

class FirstCourse : public CourseRoom {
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
        int settle = 16;  // a car put on the ground settles first
        if (fromCheckpoint) {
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
        global[g::mycheckpoint][0] = fromCheckpoint ? 1 : 0;
        global[g::finished][0] = 0;
        game.Step(settle);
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
        // The car goes when it falls out of the room: what it was is read while it is there.
        auto car = [] { return Value(global[g::player][0]); };
        for (; run.frames < frames && Exists(car()); ++run.frames) {
            hold(keys(run.frames, car()));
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
        return run;
    }

    static Keys Held() {
        Keys k;
        k.right = true;
        return k;
    }

    // A part of a build round laid at each place of a band across the gulf's landing zone.
    struct Band {
        const char* name;
        ObjectId object;
        double halfHeight;  // from the part's centre to its top
        double top;
        std::vector<double> xs;  // the part's centre
        bool struck = true;      // the press in the frame the front wheels strike the part crosses too
        std::vector<int> models = {0};
        // Driven from the first checkpoint, where the race after the build round starts a car
        // lost in the gulf (the default rules), or else from the level's start through the start
        // funnel, as an all-together race starts it; from the place of the player who came
        // `arrival`-th (from 0).
        bool fromCheckpoint = false;
        int arrival = 0;
        // Turned by the placer's rotate key, 90 degrees a press: 180 is the part upside down, a
        // ramp's or the bowl's flat underside then its top.
        int turn = 0;
    };
    // Car models 1 to 7 and 9 to 16, which share one hull and one pair of wheel mounts (model 0's
    // wheels are mounted otherwise and model 8's hull is its own).
    static std::vector<int> SharedHull() {
        std::vector<int> models;
        for (int model = 1; model < kModels; ++model)
            if (model != 8) models.push_back(model);
        return models;
    }
    // DriveAcross for each band, each model it names, or car model `only` alone where it names it.
    template <size_t N>
    void DriveEach(const Band (&bands)[N], int only = -1) {
        for (const Band& band : bands)
            for (int model : band.models) {
                if (only >= 0 && model != only) continue;
                DriveAcross(band, model);
                if (HasFatalFailure()) return;
            }
    }
    static std::vector<double> Every24(double from, double to) {
        std::vector<double> xs;
        for (double x = from; x <= to; x += 24) xs.push_back(x);
        return xs;
    }
    // Drives car `model` over the band's part at each of its places with the drive key held: the
    // jump never pressed, then pressed once at each frame of the band's window (PressEach); each
    // drive finishes over the second checkpoint.
    void DriveAcross(const Band& band, int model);
    // Drives car `model` over the band's ramp at each of its places, the car leaned back (LeanBack)
    // after the ramp has thrown it up: the lean begun 3 to 6 frames after the strike, and with the
    // jump pressed once at each frame of the band's window (PressEach); each drive finishes over the
    // second checkpoint.
    void DriveLeaning(const Band& band, int model);

private:
    // Car `model` driven over the band's part laid by `lay`, the other keys a fresh `keys()` gives,
    // with the jump pressed once at each frame from six before the touchdown `down` to six after it:
    // in the bowl the car rides up its curve and a jump pressed there throws it off, so a bowl's
    // presses stop two frames before the touchdown; a band that names no strike leaves out two
    // before. Each drive finishes over the second checkpoint.
    void PressEach(const Band& band, int model, const std::function<void()>& lay, int down,
                   const std::function<KeysOf()>& keys, const std::string& also);
    // At each place of the band, from the band's start: the part laid, car `model` driven over it
    // with the drive key held to find its touchdown, then `drives`(lay, touchdown, that drive).
    template <class Drives>
    void AtEachPlace(const Band& band, int model, Drives drives);
    static void ExpectAcross(const Drive& run, const std::string& how) {
        EXPECT_TRUE(run.finished) << how << "; the car ends at x " << run.x << ", y " << run.y;
        EXPECT_EQ(run.checkpoints, (std::vector<double>{0, 1, 2})) << how;
    }
};

// The bridge that build rounds lay across the gulf in the tests of other things.
void Bridge() { harness::BridgeTheFirstCoursesGulf(); }

// Every car model driven right from the start, the drive key held through, crosses the first
// checkpoint under the gate's roof and drops into the gulf short of its far rim. A bridge of
// platforms across it takes the same car over the second checkpoint to the finish.
TEST_F(FirstCourse, ACarDrivenRightDropsIntoTheGulfAndABridgeTakesItToTheFinish) {
    for (int model = 0; model < kModels; ++model) {
        for (bool bridged : {false, true}) {
            SCOPED_TRACE("car model " + std::to_string(model) + (bridged ? ", a bridge" : ", the drive key held"));
            Drive run = DriveCourse(model, [](int, const Value&) { return Held(); }, 30 * 30,
                                    bridged ? std::function<void()>(Bridge) : std::function<void()>());
            if (HasFatalFailure()) return;
            if (bridged) {
                EXPECT_EQ(run.checkpoints, (std::vector<double>{0, 1, 2}));
                EXPECT_TRUE(run.finished) << "after " << run.frames << " frames the car is at x " << run.x << ", y " << run.y;
                Value finish = b::instance_find(o::obj_platform_finish, 0);
                EXPECT_LT(std::abs(run.x - Var(finish, v::x).Real()), 264 + 48);
                EXPECT_EQ(Var(global[g::player][0], v::playerstate), Value(1)) << "still a car, not wrecked on the way";
            } else {
                EXPECT_EQ(run.checkpoints, (std::vector<double>{0, 1}));
                EXPECT_FALSE(run.finished);
                EXPECT_TRUE(run.fell) << "the car is at x " << run.x << ", y " << run.y;
                EXPECT_LT(run.reach, kFarRim) << "never at the far side";
            }
        }
    }
}

// The course shows where a build round's part goes: the placer's ghosts of the 6 x 1 platform and
// of the 6 x 2 ramp turned to climb (mirrored, its high end towards the far side), faint, on a layer
// of their own behind the parts (no display option hides it), each at a place of the placer's
// 24-pixel grid in the gulf. Laid over its mark as the placer lays it, each part takes car models
// 0, 1 (the hull most models share) and 8 across, the drive key held, from where a lone player
// starts every race after the first: the first arrival's place over the first checkpoint. The flat
// mark is covered as well by the ice platform (as long, its top as high), by the 6 x 6 block with
// its top on the mark, or by shorter platforms end to end across the whole of it: two 3 x 1 or three
// 2 x 1, which later build rounds bring one by one. A 3 x 1 on the mark's near half alone takes
// models 0 and 1 across (model 8, flying flatter, comes down past it).
TEST_F(FirstCourse, PartsLaidOverTheCoursesMarksTakeEachCarAcross) {
    struct Piece {
        ObjectId object;
        double dx = 0, dy = 0;  // from the mark's place to the piece's
    };
    struct Laying {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<int> models = {0, 1, 8};
    };
    struct Mark {
        int ghost;
        double xscale;
        std::vector<Laying> layings;
    };
    const Mark kMarks[] = {
        {241,
         1,
         {{"platform 6 x 1", {{o::obj_platform_6x1}}},
          {"ice platform", {{o::obj_platform_ice}}},
          {"platform 6 x 6, its top on the mark", {{o::obj_platform_6x6, 0, 120}}},
          {"two platforms 3 x 1", {{o::obj_platform_3x1, -72}, {o::obj_platform_3x1, 72}}},
          {"three platforms 2 x 1", {{o::obj_platform_2x1, -96}, {o::obj_platform_2x1}, {o::obj_platform_2x1, 96}}},
          {"platform 3 x 1 on the mark's near half", {{o::obj_platform_3x1, -72}}, {0, 1}}}},
        {256, -1, {{"ramp 6 x 2 turned to climb", {{o::obj_ramp_6x2_flip}}}}},
    };
    EnterCourse();
    const Value layer = b::layer_get_id("course_marks");
    EXPECT_EQ(harness::CallBuiltin("layer_get_visible", layer), Value(true));
    const Value elements = b::layer_get_all_elements("course_marks");
    ASSERT_EQ(b::array_length_1d(elements), Value(std::size(kMarks)));
    // Where each mark stands, read before the drives come to the course afresh.
    std::vector<std::pair<double, double>> places;
    for (const Mark& mark : kMarks) {
        Value element = -1;
        for (int i = 0; i < (int)std::size(kMarks); ++i)
            if (harness::CallBuiltin("layer_sprite_get_sprite", elements.Peek(i)) == Value(mark.ghost)) element = elements.Peek(i);
        ASSERT_NE(element, Value(-1)) << "a mark of ghost " << mark.ghost;
        EXPECT_EQ(harness::CallBuiltin("layer_sprite_get_xscale", element), Value(mark.xscale));
        const double x = harness::CallBuiltin("layer_sprite_get_x", element).Real();
        const double y = harness::CallBuiltin("layer_sprite_get_y", element).Real();
        EXPECT_EQ(std::fmod(x, 24), 0) << x;
        EXPECT_EQ(std::fmod(y, 24), 0) << y;
        EXPECT_GT(x - 144, kRim) << "in the gulf";
        EXPECT_GT(y - 24, kFloorTop) << "below the hall's floor";
        places.emplace_back(x, y);
    }
    fromCheckpoint = true;
    arrival = 0;
    for (size_t i = 0; i < std::size(kMarks); ++i) {
        const double x = places[i].first, y = places[i].second;
        for (const Laying& laying : kMarks[i].layings)
            for (int model : laying.models) {
                SCOPED_TRACE(std::string(laying.name) + ", car model " + std::to_string(model));
                Drive run = DriveCourse(model, [](int, const Value&) { return Held(); }, 30 * 30, [&] {
                    for (const Piece& piece : laying.pieces)
                        b::instance_create_layer(x + piece.dx, y + piece.dy, "instances", piece.object);
                });
                if (HasFatalFailure()) return;
                EXPECT_TRUE(run.finished) << "the car ends at x " << run.x << ", y " << run.y;
                EXPECT_EQ(run.checkpoints, (std::vector<double>{0, 1, 2}));
            }
    }
}

// A drive goes the same, frame by frame, whatever drove before it in the game: a 3 x 1 ramp turned
// to climb throws car model 0, jumping off it, against the finish hall's wall, where the crash's
// debris falls among its wheels; between two such drives another car falls into the gulf off a
// platform.
TEST_F(FirstCourse, ADriveGoesTheSameWhicheverDrivesCameBeforeIt) {
    struct Track {
        std::vector<double> xs;
        Drive drive;
    };
    auto drive = [&](int model, ObjectId part, double x, double y, int press) {
        Track track;
        track.drive = DriveCourse(
            model,
            [&](int frame, const Value& car) {
                track.xs.push_back(Var(car, v::phy_position_x).Real());
                track.xs.push_back(Var(car, v::phy_position_y).Real());
                track.xs.push_back(Var(car, v::phy_rotation).Real());
                Keys k = Held();
                k.jump = frame == press;
                return k;
            },
            30 * 30, [&] { b::instance_create_layer(x, y, "instances", part); });
        return track;
    };
    const Track first = drive(0, o::obj_ramp_3x1_flip, 2064, 1896, 60);
    ASSERT_TRUE(first.drive.finished);
    EXPECT_GT(Count(o::obj_smalldebris), 0) << "the crash threw debris";
    const Track between = drive(11, o::obj_platform_3x1, 2112, 1896, 58);
    EXPECT_TRUE(between.drive.fell);
    const Track again = drive(0, o::obj_ramp_3x1_flip, 2064, 1896, 60);
    EXPECT_EQ(again.drive.frames, first.drive.frames);
    EXPECT_TRUE(again.xs == first.xs) << "the car ends at x " << again.drive.x << ", not " << first.drive.x;
}

// The jump tapped on the frame after each landing in the gulf: the car's wheels touching ground
// again after a flight, between the rims.
class LandingTap {
public:
    bool operator()(int frame, const Value& car) {
        const bool ground = at(car)[v::wheelcontact1] == Value(1) || at(car)[v::wheelcontact2] == Value(1);
        const double x = Value(at(car)[v::x]).Real();
        if (!ground) flying_ = true;
        if (ground && flying_ && x > kRim + 48 && x < kFarRim) flying_ = false, landed_ = frame;
        return frame == landed_ + 1;
    }

private:
    bool flying_ = false;
    int landed_ = -100;
};

// Each part the first build round's crates hold (a platform 2 x 1, 3 x 1 or 6 x 1, or a ramp, which
// the player may turn either way), laid alone in the gulf where a car flying out of the gate comes
// down on it, takes that car across: the drive key held, the jump tapped once as it lands there.
TEST_F(FirstCourse, OnePartOfTheFirstBuildRoundLaidInTheGulfTakesAJumpingCarAcross) {
    struct Part {
        const char* name;
        ObjectId object;
        double x, y;
    };
    const Part kParts[] = {
        {"platform 2 x 1", o::obj_platform_2x1, 1968, 1896}, {"platform 3 x 1", o::obj_platform_3x1, 1872, 1848},
        {"platform 6 x 1", o::obj_platform_6x1, 1920, 1848}, {"ramp 3 x 1", o::obj_ramp_3x1_flip, 2016, 1944},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 1848, 1872},
    };
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        LandingTap tap;
        Drive run = DriveCourse(
            0,
            [&](int frame, const Value& car) {
                Keys k = Held();
                k.jump = tap(frame, car);
                return k;
            },
            30 * 30, [&] { b::instance_create_layer(part.x, part.y, "instances", part.object); });
        if (HasFatalFailure()) return;
        EXPECT_TRUE(run.finished) << "after " << run.frames << " frames the car is at x " << run.x << ", y " << run.y;
        EXPECT_EQ(run.checkpoints, (std::vector<double>{0, 1, 2}));
    }
}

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

template <class Drives>
void FirstCourse::AtEachPlace(const Band& band, int model, Drives drives) {
    fromCheckpoint = band.fromCheckpoint;
    throughFunnel = !band.fromCheckpoint;
    arrival = band.arrival;
    for (double x : band.xs) {
        SCOPED_TRACE("car model " + std::to_string(model) + ", " + band.name + " at x " + std::to_string((int)x) +
                     ", its top at y " + std::to_string((int)band.top) + (band.fromCheckpoint ? ", from the checkpoint" : ", through the start funnel") +
                     ", the place of arrival " + std::to_string(band.arrival + 1));
        const std::function<void()> lay = [&] {
            Value part = b::instance_create_layer(x, band.top + band.halfHeight, "instances", band.object);
            // Turned about its centre as a build round's placement turns it.
            if (band.turn != 0) at(part)[v::phy_rotation] = -band.turn, at(part)[v::rot] = band.turn;
        };
        Touchdown touchdown;
        Drive plain = DriveCourse(
            model,
            [&](int frame, const Value& car) {
                touchdown(frame, car);
                return Held();
            },
            30 * 30, lay);
        if (HasFatalFailure()) return;
        ASSERT_GE(touchdown.Frame(), 0) << "the car comes down on the part";
        drives(lay, touchdown.Frame(), plain);
        if (HasFatalFailure()) return;
    }
}

void FirstCourse::PressEach(const Band& band, int model, const std::function<void()>& lay, int down,
                            const std::function<KeysOf()>& keys, const std::string& also) {
    // Turned over, the bowl's curve is underneath and the car lands on its flat side.
    const bool ridesTheCurve = band.object.index == o::obj_bowl_7x7.index && band.turn == 0;
    const int latest = ridesTheCurve ? -2 : 6;
    for (int d = -6; d <= latest; ++d) {
        if (d == -2 && !band.struck) continue;
        const int press = down + d;
        KeysOf others = keys();
        Drive run = DriveCourse(
            model,
            [&](int frame, const Value& car) {
                Keys k = others(frame, car);
                k.jump = frame == press;
                return k;
            },
            30 * 30, lay);
        if (HasFatalFailure()) return;
        ExpectAcross(run, "the jump pressed " + std::to_string(d) + " frames from the touchdown" + also);
    }
}

void FirstCourse::DriveAcross(const Band& band, int model) {
    AtEachPlace(band, model, [&](const std::function<void()>& lay, int down, const Drive& plain) {
        ExpectAcross(plain, "with no press");
        PressEach(band, model, lay, down, [] { return KeysOf([](int, const Value&) { return Held(); }); }, "");
    });
}

// Each part a first build round's crates hold (round one's crates are platforms or ramps, of the
// Balanced rules a party starts with or the Basic ones), laid as a person lays it: where the car,
// driven off the gate with the drive key held, comes down on it (its top three to six units below
// the hall's floor, past the hood's end), at every place a 24-pixel step of the placer makes across
// a band. The part is a stepping stone: the car lands on it, keeps its speed, runs off its far end
// and lands on the far rim, eight units below the hall's floor, so that it crosses with the jump
// never pressed, and with one press at any frame from six before the touchdown (lost in the air:
// only a wheel on the track jumps) to six after it (a jump from the part flies further, and the
// finish's hall drops a car flying over the second checkpoint onto it). Where a band's window
// leaves out the frame two before the touchdown seen, the press comes in the frame the car's front
// wheels strike the part, nose down, and throws it over its front. The car starts where a lone
// player starts every race after the first: the first arrival's place over the first checkpoint
// (the other places a race starts a car at are driven in EachRaceStart, below). Every car model is
// driven, each over its own bands: a car comes down at its own place (model 8 flies flattest, model
// 0 steepest; the models that share model 1's hull come down alike). The 3 x 3 and the 6 x 6 ramps
// and the bowl, turned over by two presses of the placer's rotate key, are flat-topped blocks three,
// six and seven units wide and carry a car as the platforms do. The fake platforms carry nothing (a
// car drives through them); the hatch and the ramps turned to climb are driven over below.
class PlatformLanding : public FirstCourse, public ::testing::WithParamInterface<int> {};

TEST_P(PlatformLanding, EachFirstRoundPartLaidAcrossTheLandingZoneTakesACarAcrossWithTheJumpInAWindow) {
    const int model = GetParam();
    const std::vector<int> shared = SharedHull();
    const Band kBands[] = {
        // The 6 x 6 and the ice platform have the 6 x 1's top (ice is slippery only to a wall jump).
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(1728, 1944), false, {0}, true},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(1728, 1944), false, {0}, true},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(1728, 1944), false, {0}, true},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1920, Every24(1824, 1944), false, {0}, true},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1920, Every24(1848, 1920), false, {0}, true},
        {"glass block", o::obj_glassblock, 48, 1872, Every24(1800, 1848), false, {0}, true},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1920, Every24(1800, 2064), false, shared, true},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1920, Every24(1800, 2064), false, shared, true},
        {"ice platform", o::obj_platform_ice, 24, 1920, Every24(1800, 2064), false, shared, true},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1920, Every24(1872, 1992), false, shared, true},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1920, Every24(1896, 1968), false, shared, true},
        {"glass block", o::obj_glassblock, 48, 1920, Every24(1920, 1968), false, shared, true},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1824, Every24(1896, 2184), true, {8}, true},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1824, Every24(1896, 2184), true, {8}, true},
        {"ice platform", o::obj_platform_ice, 24, 1824, Every24(1896, 2184), true, {8}, true},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1920, Every24(2160, 2280), true, {8}, true},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1920, Every24(2184, 2256), true, {8}, true},
        {"glass block", o::obj_glassblock, 48, 1920, Every24(2184, 2232), true, {8}, true},
        // The steep ramps and the bowl turned over: flat-topped blocks 3, 6 and 7 units wide.
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1920, Every24(1824, 1944), false, {0}, true, 0, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1824, Every24(1728, 1848), true, {0}, true, 0, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1824, Every24(1704, 1872), true, {0}, true, 0, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1920, Every24(1872, 1992), false, shared, true, 0, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1920, Every24(1848, 2016), false, shared, true, 0, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1920, Every24(1848, 2016), false, shared, true, 0, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1752, Every24(1752, 1920), true, {8}, true, 0, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1752, Every24(1752, 1920), true, {8}, true, 0, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1752, Every24(1752, 1920), true, {8}, true, 0, 180},
    };
    DriveEach(kBands, model);
}

INSTANTIATE_TEST_SUITE_P(Models, PlatformLanding, ::testing::Range(0, kModels));

// The hatch of a first build round's crates, laid across the landing zone as the platforms are,
// for each car model: its door, hinged on the right of its base, swings down under a car that comes
// down on it and drops the car into the gulf, so only where the car lands on its base (a block of
// one unit) does the hatch carry it across, at two or three places of the placer at each height,
// with the jump never pressed and pressed in the window around the touchdown, from the first
// arrival's place over the first checkpoint. Mirrored and turned over, its door hinged on the left
// and hanging under the base, it carries car model 0 at three places.
TEST_F(FirstCourse, TheHatchLaidAcrossTheLandingZoneTakesACarAcrossOnItsBase) {
    const std::vector<int> shared = SharedHull();
    const Band kBands[] = {
        // From the first checkpoint.
        {"hatch", o::obj_hedge_down_place, 24, 1920, Every24(1872, 1896), false, {0}, true},
        {"hatch", o::obj_hedge_down_place, 24, 1848, Every24(1800, 1824), false, shared, true},
        {"hatch", o::obj_hedge_down_place, 24, 1920, Every24(2208, 2256), true, {8}, true},
        {"hatch mirrored and turned over", o::obj_hedge_up_place, 24, 1920, Every24(1872, 1920), false, {0}, true, 0, 180},
    };
    DriveEach(kBands);
}

// Each ramp of a first build round's crates laid turned to climb (its high end towards the far
// rim), across the landing zone, for each car model: the car comes down on its slope (or strikes
// it nose first and is thrown up off it) and flies off its crest over the second checkpoint, with
// the jump never pressed and pressed at any frame of the window around the touchdown, at every
// place of the placer across a band. Where a band leaves out the press two frames before the
// touchdown seen, in the frame the front wheels strike the slope, whether that press throws the car
// over hangs on the debris the strike throws among its wheels, which another seed lays otherwise.
// From the first arrival's place over the first checkpoint, the 3 x 1, the 6 x 2 and the pie slice
// take every car across; the 3 x 2, the 6 x 4, the 3 x 3 and the 6 x 6 take car model 8 across, its
// flat flight meeting the slope low. A ramp turned to fall sheds the height the car needs for the
// far rim and takes none across. With the drive key held alone, the 3 x 2 and the 6 x 4 throw the
// other models across at scattered places only: leaned back, they take them across
// (SteepRampLanding, below).
class RampLanding : public FirstCourse, public ::testing::WithParamInterface<int> {};

TEST_P(RampLanding, EachFirstRoundRampTurnedToClimbAcrossTheLandingZoneTakesACarAcross) {
    const int model = GetParam();
    const std::vector<int> shared = SharedHull();
    const Band kBands[] = {
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1920, Every24(1872, 1968), true, {0}, true},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1920, Every24(1800, 1896), true, {0}, true},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(1752, 1824), false, {0}, true},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1920, Every24(1872, 1944), true, shared, true},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1920, Every24(1800, 1872), true, shared, true},
        {"pie slice", o::obj_pieslice_flip, 72, 1968, Every24(1944, 2040), false, shared, true},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1968, 2040), true, {8}, true},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(1896, 2016), true, {8}, true},
        {"pie slice", o::obj_pieslice_flip, 72, 1824, Every24(1968, 2160), true, {8}, true},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2088, 2184), true, {8}, true},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1872, Every24(2016, 2112), true, {8}, true},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1824, Every24(2040, 2280), false, {8}, true},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1824, Every24(1968, 2280), false, {8}, true},
    };
    DriveEach(kBands, model);
}

INSTANTIATE_TEST_SUITE_P(Models, RampLanding, ::testing::Range(0, kModels));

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

void FirstCourse::DriveLeaning(const Band& band, int model) {
    AtEachPlace(band, model, [&](const std::function<void()>& lay, int down, const Drive&) {
        for (int reaction = 3; reaction <= 6; ++reaction) {
            LeanBack lean(reaction);
            ExpectAcross(DriveCourse(model, std::ref(lean), 30 * 30, lay),
                         "leaning back " + std::to_string(reaction) + " frames after the strike");
            if (HasFatalFailure()) return;
        }
        PressEach(band, model, lay, down, [] { return KeysOf(LeanBack(4)); }, ", and the lean");
    });
}

// Each steeper ramp of a first build round's crates laid turned to climb across the landing zone,
// for each car model. Met by a car coming down nose first, the slope takes most of its speed and
// throws it up nose down, and with the drive key held it turns on down into the gulf; the player
// leans it back, and from high over the slope the drive key then takes it over the far rim: with
// the lean begun 3 to 6 frames after the strike, and with the jump pressed at any frame from six
// before the touchdown to six after it (the lean begun 4 frames after the strike), at every place
// of the placer across a band. Where a band leaves out the press two frames before the touchdown
// seen, that press comes in the frame the front wheels strike the slope, and at some of the band's
// places the car then does not finish. In the bowl the car rides up its curve: a jump pressed
// there throws it off, so a bowl's presses stop two frames before the touchdown. From the first
// arrival's place over the first checkpoint, model 8 takes all four straight ones across with the
// drive key held (above), the others the 3 x 2 and the 6 x 4 leaned back; the 3 x 3 and the 6 x 6
// take the others across at scattered places only, and the bowl every model: turned over, the three
// carry every model across as platforms (PlatformLanding; the other places a race starts a car at:
// EachRaceStart, below).
class SteepRampLanding : public FirstCourse, public ::testing::WithParamInterface<int> {};

TEST_P(SteepRampLanding, EachSteeperRampTurnedToClimbTakesACarLeanedBackAcross) {
    const int model = GetParam();
    const std::vector<int> shared = SharedHull();
    const Band kBands[] = {
        // From the first checkpoint (car model 8 takes these across with the drive key held).
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(1752, 1944), false, {0}, true},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(1776, 2016), false, {0}, true},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1824, Every24(1728, 1992), false, shared, true},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(1728, 2112), false, shared, true},
    };
    for (const Band& band : kBands)
        if (std::find(band.models.begin(), band.models.end(), model) != band.models.end()) {
            DriveLeaning(band, model);
            if (HasFatalFailure()) return;
        }
}

INSTANTIATE_TEST_SUITE_P(Models, SteepRampLanding, ::testing::Range(0, kModels));

// Each part of a first build round laid across the landing zone, for a car started wherever a race
// starts one. A race after the build round puts each player over his last checkpoint by the order
// the players came to it: the first 180 px on from its origin (84 px before the rim; above), the
// second 60 px on, the third 60 px back and the fourth 180 px back, so that each leaves the rim
// faster than the one before and comes down further on. A race from the level's start (the first,
// and every race where the rules send a lost car back) drops the cars into the start funnel from
// 560 px over the start, at the same four places along it, and lets them go at "GO!!": out of the
// funnel's opening the car leaves the rim near its top speed on the ground or, bounced, near the
// air push's, nose down less, and comes down between x 1,800 and 2,300. Car models 0, 1 (whose hull the
// other models but 8 share) and 8, each over its own band at each place: with the drive key held
// and the jump as over the bands above (the bowl's presses stop two frames before the touchdown);
// the steeper ramps and the bowl leaned back where that takes the car across at more places than
// the drive key alone; the 3 x 3, the 6 x 6 and the bowl turned over, and the 3 x 2 and the 6 x 4
// too where their slopes leave a gap, as platforms; the hatch mirrored or turned where its plain
// form has no band. A band leaves out the press two frames before the touchdown where it names no
// strike. The bands were found by driving each part at every place of the placer's grid (24 px
// both ways) over heights one to seven units below the hall's floor. A part or a form of it
// takes the car across from a band of three or more places at each start but these, where its
// door or its size leaves two: the hatch (whose door gives way under the car) under car model 0
// through the funnel's first place and under 1 through its fourth (and from the first arrival's
// place over the checkpoint under the models of model 1's hull: TheHatch, above); the glass block
// (two units wide, slippery, and cracked by the landing) under model 1 through the funnel's fourth
// place and under 8 from the checkpoint's second. Under model 8 through the funnel's fourth place
// the glass block takes the car across at no place.
struct RaceStart {
    bool checkpoint;
    int arrival, model;
};

class EachRaceStart : public FirstCourse, public ::testing::WithParamInterface<RaceStart> {};

TEST_P(EachRaceStart, EachFirstRoundPartTakesACarAcrossFromEachPlaceARaceStartsItAt) {
    const RaceStart start = GetParam();
    // Driven with the drive key held.
    const Band kHeld[] = {
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1920, Every24(1872, 2160), true, {0}, false, 0},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1824, Every24(1944, 2208), true, {1}, false, 0},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1776, Every24(1824, 2088), true, {8}, false, 0},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1920, Every24(1872, 2160), true, {0}, false, 0},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1824, Every24(1944, 2208), true, {1}, false, 0},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1776, Every24(1824, 2088), true, {8}, false, 0},
        {"ice platform", o::obj_platform_ice, 24, 1920, Every24(1872, 2160), true, {0}, false, 0},
        {"ice platform", o::obj_platform_ice, 24, 1824, Every24(1944, 2208), true, {1}, false, 0},
        {"ice platform", o::obj_platform_ice, 24, 1776, Every24(1824, 2088), true, {8}, false, 0},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1872, Every24(1848, 1968), true, {0}, false, 0},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1872, Every24(2112, 2256), true, {1}, false, 0},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1872, Every24(2112, 2232), true, {8}, false, 0},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1872, Every24(1872, 1944), true, {0}, false, 0},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1824, Every24(2040, 2112), true, {1}, false, 0},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1872, Every24(2136, 2208), true, {8}, false, 0},
        {"glass block", o::obj_glassblock, 48, 1872, Every24(1872, 1944), true, {0}, false, 0},
        {"glass block", o::obj_glassblock, 48, 1824, Every24(2040, 2136), true, {1}, false, 0},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1752, 1968), false, {0}, false, 0},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1872, Every24(2184, 2328), false, {1}, false, 0},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(2016, 2232), true, {8}, false, 0},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(1680, 1992), false, {0}, false, 0},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1968, Every24(2232, 2376), true, {1}, false, 0},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1872, Every24(2040, 2352), true, {8}, false, 0},
        {"pie slice", o::obj_pieslice_flip, 72, 1824, Every24(1752, 1848), false, {0}, false, 0},
        {"pie slice", o::obj_pieslice_flip, 72, 1824, Every24(2016, 2184), false, {1}, false, 0},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(2112, 2304), true, {8}, false, 0},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1824, Every24(2160, 2256), true, {8}, false, 0},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(2064, 2232), true, {8}, false, 0},
        {"bowl", o::obj_bowl_7x7, 168, 1776, Every24(1800, 1848), true, {1}, false, 0},
        {"hatch", o::obj_hedge_down_place, 24, 1968, Every24(2328, 2376), false, {1}, false, 0},
        {"hatch", o::obj_hedge_down_place, 24, 1968, Every24(2304, 2352), false, {8}, false, 0},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(1968, 2232), true, {0}, false, 1},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1968, Every24(2136, 2400), true, {1}, false, 1},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(2064, 2352), true, {8}, false, 1},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(1968, 2232), true, {0}, false, 1},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1968, Every24(2136, 2400), true, {1}, false, 1},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(2064, 2352), true, {8}, false, 1},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(1968, 2232), true, {0}, false, 1},
        {"ice platform", o::obj_platform_ice, 24, 1968, Every24(2136, 2400), true, {1}, false, 1},
        {"ice platform", o::obj_platform_ice, 24, 1824, Every24(1944, 2232), true, {8}, false, 1},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1824, Every24(1944, 2064), true, {0}, false, 1},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1968, Every24(2208, 2328), true, {1}, false, 1},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1920, Every24(2232, 2376), true, {8}, false, 1},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1824, Every24(1968, 2040), true, {0}, false, 1},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1968, Every24(2232, 2304), true, {1}, false, 1},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1776, Every24(1920, 1992), true, {8}, false, 1},
        {"glass block", o::obj_glassblock, 48, 1824, Every24(1968, 2040), true, {0}, false, 1},
        {"glass block", o::obj_glassblock, 48, 1824, Every24(1944, 2016), false, {1}, false, 1},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1872, Every24(2040, 2256), false, {0}, false, 1},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1920, 2136), false, {1}, false, 1},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1992, 2112), true, {8}, false, 1},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1872, Every24(1968, 2400), false, {0}, false, 1},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1872, Every24(2112, 2400), false, {1}, false, 1},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(1920, 2040), true, {8}, false, 1},
        {"pie slice", o::obj_pieslice_flip, 72, 1776, Every24(1824, 2016), false, {0}, false, 1},
        {"pie slice", o::obj_pieslice_flip, 72, 1920, Every24(2112, 2208), true, {1}, false, 1},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(2160, 2352), true, {8}, false, 1},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2088, 2208), false, {0}, false, 1},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1824, Every24(2040, 2232), false, {1}, false, 1},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2136, 2304), true, {8}, false, 1},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(2160, 2280), false, {0}, false, 1},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1824, Every24(1968, 2328), false, {1}, false, 1},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1824, Every24(2184, 2400), false, {8}, false, 1},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1824, Every24(2112, 2400), false, {8}, false, 1},
        {"bowl", o::obj_bowl_7x7, 168, 1824, Every24(1920, 1968), true, {8}, false, 1},
        {"hatch", o::obj_hedge_down_place, 24, 1824, Every24(2040, 2112), true, {8}, false, 1},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1824, Every24(1920, 2160), true, {0}, false, 2},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(1752, 2016), true, {1}, false, 2},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1776, Every24(1896, 2160), true, {8}, false, 2},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1824, Every24(1920, 2160), true, {0}, false, 2},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(1752, 2016), true, {1}, false, 2},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1776, Every24(1896, 2160), true, {8}, false, 2},
        {"ice platform", o::obj_platform_ice, 24, 1824, Every24(1920, 2160), true, {0}, false, 2},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(1752, 2016), true, {1}, false, 2},
        {"ice platform", o::obj_platform_ice, 24, 1776, Every24(1896, 2160), true, {8}, false, 2},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1872, Every24(2088, 2232), false, {0}, false, 2},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1872, Every24(1824, 1944), true, {1}, false, 2},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1824, Every24(2112, 2280), true, {8}, false, 2},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1872, Every24(2112, 2208), false, {0}, false, 2},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1872, Every24(1848, 1920), true, {1}, false, 2},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1872, Every24(2256, 2352), true, {8}, false, 2},
        {"glass block", o::obj_glassblock, 48, 1872, Every24(2112, 2208), false, {0}, false, 2},
        {"glass block", o::obj_glassblock, 48, 1872, Every24(1848, 1920), true, {1}, false, 2},
        {"glass block", o::obj_glassblock, 48, 1776, Every24(1992, 2088), true, {8}, false, 2},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1968, 2232), false, {0}, false, 2},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1776, Every24(1680, 1800), false, {1}, false, 2},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(2088, 2256), true, {8}, false, 2},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(1896, 2088), true, {0}, false, 2},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1776, Every24(1776, 1872), false, {1}, false, 2},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(2016, 2136), true, {8}, false, 2},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(2088, 2232), true, {0}, false, 2},
        {"pie slice", o::obj_pieslice_flip, 72, 1824, Every24(1728, 1824), false, {1}, false, 2},
        {"pie slice", o::obj_pieslice_flip, 72, 1824, Every24(2088, 2376), true, {8}, false, 2},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1872, Every24(2160, 2400), false, {8}, false, 2},
        {"bowl", o::obj_bowl_7x7, 168, 1824, Every24(1992, 2064), true, {8}, false, 2},
        {"hatch", o::obj_hedge_down_place, 24, 1872, Every24(2136, 2184), true, {0}, false, 2},
        {"hatch", o::obj_hedge_down_place, 24, 1872, Every24(2232, 2328), true, {8}, false, 2},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(1848, 2064), false, {0}, false, 3},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1824, Every24(1800, 1920), false, {1}, false, 3},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1920, Every24(1920, 2160), false, {8}, false, 3},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(1848, 2064), false, {0}, false, 3},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1824, Every24(1800, 1920), false, {1}, false, 3},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1920, Every24(1920, 2160), false, {8}, false, 3},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(1848, 2064), false, {0}, false, 3},
        {"ice platform", o::obj_platform_ice, 24, 1824, Every24(1800, 1920), false, {1}, false, 3},
        {"ice platform", o::obj_platform_ice, 24, 1920, Every24(1920, 2160), false, {8}, false, 3},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1776, Every24(1680, 1776), false, {0}, false, 3},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1920, Every24(1992, 2088), false, {8}, false, 3},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1776, Every24(1680, 1752), false, {0}, false, 3},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1920, Every24(2016, 2064), false, {8}, false, 3},
        {"glass block", o::obj_glassblock, 48, 1776, Every24(1704, 1752), false, {0}, false, 3},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1872, Every24(1872, 2088), false, {0}, false, 3},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1728, 1920), false, {1}, false, 3},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1800, 1992), true, {8}, false, 3},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1872, Every24(1800, 2232), false, {0}, false, 3},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1776, Every24(1824, 1992), false, {1}, false, 3},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(1728, 2160), true, {8}, false, 3},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(1872, 1968), false, {0}, false, 3},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(1848, 1896), false, {1}, false, 3},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(1920, 2040), false, {8}, false, 3},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1776, Every24(1776, 1992), false, {0}, false, 3},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1920, Every24(2040, 2160), false, {8}, false, 3},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(1704, 1944), false, {0}, false, 3},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1872, Every24(2040, 2232), false, {8}, false, 3},
        {"bowl", o::obj_bowl_7x7, 168, 1776, Every24(2136, 2256), false, {8}, false, 3},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(1848, 2040), false, {0}, true, 1},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1920, Every24(1920, 2208), false, {1}, true, 1},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1776, Every24(1704, 1944), true, {8}, true, 1},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(1848, 2040), false, {0}, true, 1},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1920, Every24(1920, 2208), false, {1}, true, 1},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1776, Every24(1704, 1944), true, {8}, true, 1},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(1848, 2040), false, {0}, true, 1},
        {"ice platform", o::obj_platform_ice, 24, 1920, Every24(1920, 2208), false, {1}, true, 1},
        {"ice platform", o::obj_platform_ice, 24, 1776, Every24(1704, 1944), true, {8}, true, 1},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1824, Every24(1752, 1848), false, {0}, true, 1},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1920, Every24(1992, 2112), false, {1}, true, 1},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1776, Every24(1776, 1872), true, {8}, true, 1},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1824, Every24(1776, 1848), false, {0}, true, 1},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1872, Every24(1920, 1992), false, {1}, true, 1},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1776, Every24(1800, 1872), true, {8}, true, 1},
        {"glass block", o::obj_glassblock, 48, 1824, Every24(1800, 1872), false, {1}, true, 1},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1920, Every24(1944, 2064), false, {0}, true, 1},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1968, Every24(2064, 2184), false, {1}, true, 1},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1872, Every24(2016, 2160), true, {8}, true, 1},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1920, Every24(1872, 1992), false, {0}, true, 1},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1968, Every24(1992, 2112), false, {1}, true, 1},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(1992, 2232), true, {8}, true, 1},
        {"pie slice", o::obj_pieslice_flip, 72, 1920, Every24(1944, 2064), false, {0}, true, 1},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(1944, 2040), false, {1}, true, 1},
        {"pie slice", o::obj_pieslice_flip, 72, 1968, Every24(2208, 2352), false, {8}, true, 1},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1968, Every24(2112, 2232), false, {0}, true, 1},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2016, 2232), true, {8}, true, 1},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1968, Every24(2040, 2160), false, {0}, true, 1},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1968, Every24(2184, 2352), false, {1}, true, 1},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1872, Every24(2112, 2400), false, {8}, true, 1},
        {"bowl", o::obj_bowl_7x7, 168, 1872, Every24(2256, 2304), false, {0}, true, 1},
        {"bowl", o::obj_bowl_7x7, 168, 1920, Every24(1896, 1944), false, {1}, true, 1},
        {"hatch", o::obj_hedge_down_place, 24, 1920, Every24(2136, 2184), true, {8}, true, 1},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1824, Every24(1872, 2040), true, {0}, true, 2},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(1920, 2208), false, {1}, true, 2},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1824, Every24(1752, 1992), true, {8}, true, 2},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1824, Every24(1872, 2040), true, {0}, true, 2},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(1920, 2208), false, {1}, true, 2},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1824, Every24(1752, 1992), true, {8}, true, 2},
        {"ice platform", o::obj_platform_ice, 24, 1824, Every24(1872, 2040), true, {0}, true, 2},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(1920, 2208), false, {1}, true, 2},
        {"ice platform", o::obj_platform_ice, 24, 1824, Every24(1752, 1992), true, {8}, true, 2},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1872, Every24(1968, 2088), false, {0}, true, 2},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1776, Every24(1776, 1896), true, {1}, true, 2},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1824, Every24(1824, 1920), true, {8}, true, 2},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1776, Every24(1752, 1824), true, {0}, true, 2},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1776, Every24(1800, 1872), true, {1}, true, 2},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1824, Every24(1848, 1896), true, {8}, true, 2},
        {"glass block", o::obj_glassblock, 48, 1776, Every24(1752, 1824), true, {0}, true, 2},
        {"glass block", o::obj_glassblock, 48, 1776, Every24(1800, 1872), true, {1}, true, 2},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1872, Every24(2016, 2136), true, {0}, true, 2},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1968, Every24(2304, 2400), true, {1}, true, 2},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1920, Every24(2112, 2232), true, {8}, true, 2},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1872, Every24(1944, 2064), true, {0}, true, 2},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1968, Every24(2232, 2328), true, {1}, true, 2},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1872, Every24(2208, 2304), true, {8}, true, 2},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(1968, 2064), true, {0}, true, 2},
        {"pie slice", o::obj_pieslice_flip, 72, 1968, Every24(2184, 2352), false, {1}, true, 2},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(1992, 2136), true, {8}, true, 2},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1776, Every24(1752, 1944), false, {0}, true, 2},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1824, Every24(2040, 2208), true, {8}, true, 2},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(1680, 1872), false, {0}, true, 2},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1824, Every24(1968, 2400), true, {8}, true, 2},
        {"bowl", o::obj_bowl_7x7, 168, 1776, Every24(2208, 2304), false, {0}, true, 2},
        {"bowl", o::obj_bowl_7x7, 168, 1776, Every24(1680, 1752), true, {8}, true, 2},
        {"hatch", o::obj_hedge_down_place, 24, 1872, Every24(1944, 1992), false, {8}, true, 2},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1872, Every24(1968, 2184), false, {0}, true, 3},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1920, Every24(2064, 2352), false, {1}, true, 3},
        {"platform 6 x 1", o::obj_platform_6x1, 24, 1824, Every24(1968, 2232), true, {8}, true, 3},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1872, Every24(1968, 2184), false, {0}, true, 3},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1920, Every24(2064, 2352), false, {1}, true, 3},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 1824, Every24(1968, 2232), true, {8}, true, 3},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(1968, 2184), false, {0}, true, 3},
        {"ice platform", o::obj_platform_ice, 24, 1920, Every24(2064, 2352), false, {1}, true, 3},
        {"ice platform", o::obj_platform_ice, 24, 1872, Every24(2088, 2376), true, {8}, true, 3},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1776, Every24(1776, 1896), true, {0}, true, 3},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1824, Every24(1920, 2064), true, {1}, true, 3},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1872, Every24(2160, 2304), true, {8}, true, 3},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1776, Every24(1800, 1872), true, {0}, true, 3},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1824, Every24(1944, 2040), true, {1}, true, 3},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1776, Every24(1944, 2040), true, {8}, true, 3},
        {"glass block", o::obj_glassblock, 48, 1776, Every24(1800, 1872), true, {0}, true, 3},
        {"glass block", o::obj_glassblock, 48, 1824, Every24(1944, 2040), true, {1}, true, 3},
        {"glass block", o::obj_glassblock, 48, 1872, Every24(2184, 2280), true, {8}, true, 3},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1968, Every24(2208, 2400), false, {0}, true, 3},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1824, Every24(1920, 2040), true, {1}, true, 3},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 1872, Every24(2160, 2280), true, {8}, true, 3},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1968, Every24(2136, 2352), false, {0}, true, 3},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1824, Every24(1848, 1968), true, {1}, true, 3},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 1872, Every24(2088, 2208), true, {8}, true, 3},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(2040, 2184), false, {0}, true, 3},
        {"pie slice", o::obj_pieslice_flip, 72, 1968, Every24(2208, 2376), false, {1}, true, 3},
        {"pie slice", o::obj_pieslice_flip, 72, 1872, Every24(2160, 2376), true, {8}, true, 3},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2160, 2304), true, {8}, true, 3},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1872, Every24(2088, 2232), true, {8}, true, 3},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1872, Every24(2232, 2376), true, {8}, true, 3},
        {"bowl", o::obj_bowl_7x7, 168, 1920, Every24(2040, 2088), false, {1}, true, 3},
        {"bowl", o::obj_bowl_7x7, 168, 1776, Every24(1800, 1872), true, {8}, true, 3},
        {"hatch", o::obj_hedge_down_place, 24, 1920, Every24(2160, 2232), false, {1}, true, 3},
        {"hatch", o::obj_hedge_down_place, 24, 1776, Every24(1944, 2016), true, {8}, true, 3},
        // Found with the part laid at every height of the placer's 24-px grid.
        {"glass block", o::obj_glassblock, 48, 1944, Every24(2040, 2088), false, {0}, true, 1},
        {"glass block", o::obj_glassblock, 48, 1848, Every24(1848, 1896), false, {8}, true, 2},
        {"glass block", o::obj_glassblock, 48, 1728, Every24(1728, 1800), true, {8}, false, 0},
        {"glass block", o::obj_glassblock, 48, 1896, Every24(2184, 2256), true, {8}, false, 1},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 1848, Every24(1776, 1896), false, {1}, false, 3},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 1848, Every24(1800, 1872), false, {1}, false, 3},
        {"hatch", o::obj_hedge_down_place, 24, 1896, Every24(2112, 2160), false, {1}, false, 1},
        {"hatch", o::obj_hedge_down_place, 24, 1896, Every24(2112, 2160), false, {0}, true, 3},
        // Where no form of the part does better: two places.
        {"hatch", o::obj_hedge_down_place, 24, 1920, Every24(1992, 2016), true, {0}, false, 0},
        {"hatch", o::obj_hedge_down_place, 24, 1848, Every24(1824, 1848), false, {1}, false, 3},
        {"glass block", o::obj_glassblock, 48, 1848, Every24(1848, 1872), false, {1}, false, 3},
        {"glass block", o::obj_glassblock, 48, 1920, Every24(2160, 2184), true, {8}, true, 1},
        // The hatch mirrored, its door hinged on the left of its base.
        {"hatch mirrored", o::obj_hedge_up_place, 24, 1800, Every24(1800, 1872), true, {0}, true, 2},
        {"hatch mirrored", o::obj_hedge_up_place, 24, 1800, Every24(1824, 1896), true, {1}, true, 2},
        {"hatch mirrored", o::obj_hedge_up_place, 24, 1800, Every24(1872, 1920), true, {0}, true, 3},
        {"hatch mirrored", o::obj_hedge_up_place, 24, 1824, Every24(1944, 2016), false, {0}, false, 1},
        {"hatch mirrored", o::obj_hedge_up_place, 24, 1800, Every24(1872, 1920), true, {1}, false, 1},
        {"hatch mirrored", o::obj_hedge_up_place, 24, 1824, Every24(1800, 1848), false, {1}, true, 1},
        {"hatch mirrored", o::obj_hedge_up_place, 24, 1824, Every24(1800, 1848), false, {8}, false, 3},
        // The hatch turned once, its door hanging from the base's side.
        {"hatch turned once", o::obj_hedge_down_place, 24, 1968, Every24(1896, 1944), true, {0}, true, 1, 90},
        {"hatch turned once", o::obj_hedge_down_place, 24, 1944, Every24(1872, 1920), true, {0}, false, 3, 90},
        {"hatch turned once", o::obj_hedge_down_place, 24, 1896, Every24(1728, 1776), true, {1}, false, 2, 90},
        // Turned over: the steep ramps' and the bowl's flat undersides up, blocks 3 to 7 units wide.
        {"bowl turned over", o::obj_bowl_7x7, 168, 1968, Every24(2064, 2232), true, {0}, true, 1, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1872, Every24(1920, 2088), true, {1}, true, 1, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1776, Every24(1728, 1896), true, {8}, true, 1, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1824, Every24(1752, 1848), false, {0}, true, 1, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1920, Every24(1992, 2112), false, {1}, true, 1, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1728, Every24(1680, 1776), true, {8}, true, 1, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1968, Every24(2064, 2232), true, {0}, true, 1, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1872, Every24(1920, 2088), true, {1}, true, 1, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1776, Every24(1728, 1896), true, {8}, true, 1, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1872, Every24(1968, 2064), false, {0}, true, 2, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1776, Every24(1776, 1896), true, {1}, true, 2, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1824, Every24(1824, 1920), true, {8}, true, 2, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1968, Every24(2184, 2352), true, {0}, true, 2, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1872, Every24(2016, 2184), true, {1}, true, 2, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1824, Every24(1776, 1944), true, {8}, true, 2, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1776, Every24(1776, 1896), true, {0}, true, 3, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1824, Every24(1920, 2064), true, {1}, true, 3, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1872, Every24(2160, 2304), true, {8}, true, 3, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1872, Every24(2040, 2208), true, {0}, true, 3, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1872, Every24(2016, 2184), true, {1}, true, 3, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1728, Every24(1752, 1920), true, {8}, true, 3, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1728, Every24(1704, 1824), true, {0}, false, 1, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1728, Every24(1680, 1800), true, {1}, false, 1, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1728, Every24(1704, 1872), true, {8}, false, 1, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1872, Every24(2016, 2184), true, {0}, false, 1, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1968, Every24(2184, 2352), true, {1}, false, 1, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1776, Every24(1872, 2040), true, {8}, false, 1, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1872, Every24(2088, 2232), false, {0}, false, 2, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1872, Every24(1824, 1944), true, {1}, false, 2, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1728, Every24(1776, 1944), true, {8}, false, 2, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1824, Every24(1944, 2112), true, {0}, false, 2, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1872, Every24(1800, 1968), true, {1}, false, 2, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1728, Every24(1776, 1944), true, {8}, false, 2, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1776, Every24(1680, 1776), false, {0}, false, 3, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1920, Every24(1992, 2088), false, {8}, false, 3, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1872, Every24(1944, 2064), true, {0}, false, 3, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1824, Every24(1800, 1920), false, {1}, false, 3, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1920, Every24(1944, 2112), false, {8}, false, 3, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1824, Every24(1872, 2040), true, {0}, true, 2, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1872, Every24(2016, 2184), true, {1}, true, 2, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1824, Every24(1776, 1944), true, {8}, true, 2, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1872, Every24(2016, 2184), true, {0}, true, 3, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1872, Every24(2016, 2184), true, {1}, true, 3, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1776, Every24(1896, 2064), true, {8}, true, 3, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1920, Every24(1920, 2088), true, {0}, false, 0, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1824, Every24(1992, 2160), true, {1}, false, 0, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1776, Every24(1872, 2040), true, {8}, false, 0, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1872, Every24(1848, 1968), true, {0}, false, 0, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1872, Every24(2112, 2256), true, {1}, false, 0, 180},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 1728, Every24(1704, 1824), true, {8}, false, 0, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1920, Every24(1920, 2088), true, {0}, false, 0, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1824, Every24(1992, 2160), true, {1}, false, 0, 180},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 1776, Every24(1872, 2040), true, {8}, false, 0, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1872, Every24(2016, 2184), true, {0}, false, 1, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1968, Every24(2160, 2328), true, {1}, false, 1, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1776, Every24(1848, 2016), true, {8}, false, 1, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1824, Every24(1944, 2112), true, {0}, false, 2, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1872, Every24(1800, 1968), true, {1}, false, 2, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1728, Every24(1800, 1968), true, {8}, false, 2, 180},
        {"ramp 3 x 2 turned over", o::obj_ramp_3x2_flip, 48, 1872, Every24(1824, 1944), true, {1}, false, 2, 180},
        {"ramp 6 x 4 turned over", o::obj_ramp_6x4_flip, 96, 1872, Every24(1800, 1968), true, {1}, false, 2, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1872, Every24(1920, 2088), true, {0}, false, 3, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1920, Every24(1992, 2112), true, {1}, false, 3, 180},
        {"bowl turned over", o::obj_bowl_7x7, 168, 1920, Every24(2040, 2184), true, {8}, false, 3, 180},
    };
    // Leaned back after the ramp has thrown the car up.
    const Band kLeaned[] = {
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1824, Every24(1824, 1920), false, {0}, false, 0},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1776, Every24(1872, 2256), false, {1}, false, 0},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1920, Every24(2184, 2400), false, {8}, false, 0},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1824, Every24(1752, 1848), false, {0}, false, 0},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(1800, 2160), false, {1}, false, 0},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1920, Every24(2112, 2328), false, {8}, false, 0},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1824, Every24(1752, 2112), true, {0}, false, 0},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1776, Every24(1872, 2088), false, {1}, false, 0},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1824, Every24(1680, 2040), true, {0}, false, 0},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1920, Every24(2136, 2400), true, {1}, false, 0},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1872, Every24(2064, 2232), true, {8}, false, 1},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1776, Every24(1824, 2136), false, {0}, false, 1},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1776, Every24(1824, 2088), false, {1}, false, 1},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(1752, 2064), false, {0}, false, 1},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(1752, 2016), false, {1}, false, 1},
        {"bowl", o::obj_bowl_7x7, 168, 1776, Every24(2352, 2400), false, {0}, false, 1},
        {"bowl", o::obj_bowl_7x7, 168, 1824, Every24(1824, 1872), false, {1}, false, 1},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1824, Every24(1968, 2304), false, {0}, false, 2},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2208, 2400), true, {8}, false, 2},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(1920, 2400), false, {0}, false, 2},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1872, Every24(2136, 2352), true, {8}, false, 2},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1920, Every24(2184, 2400), false, {0}, false, 2},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1776, Every24(1800, 1944), true, {1}, false, 2},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1872, Every24(2208, 2400), true, {8}, false, 2},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1920, Every24(2112, 2400), false, {0}, false, 2},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(1728, 1872), true, {1}, false, 2},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(1920, 1968), true, {1}, false, 3},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(1992, 2040), true, {1}, false, 3},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1968, Every24(2304, 2376), true, {0}, false, 3},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1824, Every24(1776, 2064), true, {1}, false, 3},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1920, Every24(2184, 2232), true, {8}, false, 3},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1920, Every24(2280, 2400), true, {0}, false, 3},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1824, Every24(1704, 1992), true, {1}, false, 3},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1872, Every24(2040, 2136), true, {8}, false, 3},
        {"bowl", o::obj_bowl_7x7, 168, 1824, Every24(2280, 2328), true, {0}, false, 3},
        {"bowl", o::obj_bowl_7x7, 168, 1872, Every24(2352, 2400), false, {1}, false, 3},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1968, Every24(2136, 2304), false, {1}, true, 1},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1920, Every24(2064, 2352), true, {8}, true, 1},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1872, Every24(2184, 2376), false, {8}, true, 1},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1824, Every24(2328, 2400), false, {0}, true, 1},
        {"bowl", o::obj_bowl_7x7, 168, 1920, Every24(2112, 2184), true, {8}, true, 1},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1776, Every24(1800, 2088), false, {0}, true, 2},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1920, Every24(2112, 2400), false, {1}, true, 2},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(1920, 2064), true, {8}, true, 2},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1776, Every24(1728, 2112), false, {0}, true, 2},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1920, Every24(2040, 2400), false, {1}, true, 2},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1872, Every24(1848, 1992), true, {8}, true, 2},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1776, Every24(1800, 2040), false, {1}, true, 2},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(1728, 1968), false, {1}, true, 2},
        {"bowl", o::obj_bowl_7x7, 168, 1776, Every24(2256, 2328), false, {1}, true, 2},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2016, 2256), false, {0}, true, 3},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 1872, Every24(2040, 2328), false, {1}, true, 3},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1920, Every24(2040, 2400), false, {0}, true, 3},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 1872, Every24(1968, 2400), false, {1}, true, 3},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1776, Every24(1776, 1896), true, {0}, true, 3},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 1824, Every24(2088, 2304), false, {1}, true, 3},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(1704, 1824), true, {0}, true, 3},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1776, Every24(2064, 2280), false, {1}, true, 3},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 1824, Every24(2232, 2400), false, {8}, true, 3},
    };
    auto ours = [&](const Band& band) {
        return band.fromCheckpoint == start.checkpoint && band.arrival == start.arrival && band.models[0] == start.model;
    };
    for (const Band& band : kHeld)
        if (ours(band)) {
            DriveAcross(band, start.model);
            if (HasFatalFailure()) return;
        }
    for (const Band& band : kLeaned)
        if (ours(band)) {
            DriveLeaning(band, start.model);
            if (HasFatalFailure()) return;
        }
}

// Every place through the funnel, the later arrivals' places at the checkpoint (the first
// arrival's is driven above), each for car models 0, 1 and 8.
std::vector<RaceStart> RaceStarts() {
    std::vector<RaceStart> starts;
    for (bool checkpoint : {false, true})
        for (int arrival = checkpoint ? 1 : 0; arrival < 4; ++arrival)
            for (int model : {0, 1, 8}) starts.push_back({checkpoint, arrival, model});
    return starts;
}

INSTANTIATE_TEST_SUITE_P(Places, EachRaceStart, ::testing::ValuesIn(RaceStarts()));

// The ways a player drives at the gulf, for each car model: the jump pressed at every frame of the
// run to the rim and past it; pressed every 2nd to 20th frame, in each phase; a hop to gather speed
// in the air, and a second press up to 56 frames after it; the reverse key tapped at the rim, with a
// jump before or after; the car leaned back in the air, the drive key let go or held with the lean;
// the self-destruct held on the way; the car made to bounce ever higher in the
// hall, then driven out. None takes it to the far side: it never finishes, and its front stays three
// units short of the far rim while its wheels are as high as the rim's top. The search starts the
// car at rest on the level's start: dropped through the start funnel, as an all-together race
// starts it, car model 8 gets across three of these ways (from the first player's place the jump
// pressed every 8th frame from the first, and bounced in the hall, then driven out; from the
// third's, every 15th frame), and the others' fronts come to 107 px of the far rim.
class GulfSearch : public FirstCourse, public ::testing::WithParamInterface<int> {};

TEST_P(GulfSearch, NoWayOfDrivingACarTakesItAcrossTheGulf) {
    const int model = GetParam();
    constexpr int kFrames = 15 * 30;
    // From rest on the level's start and from the first checkpoint, where a race after the first
    // starts a car lost in the gulf.
    for (bool checkpoint : {false, true}) {
        SCOPED_TRACE(checkpoint ? "from the first checkpoint" : "from the level's start");
        fromCheckpoint = checkpoint;
        double reach = 0;
        std::string furthest, crossed;
        auto drive = [&](const std::string& way, const KeysOf& keys) {
            Drive run = DriveCourse(model, keys, kFrames);
            if (run.finished && crossed.size() < 400) crossed += " [" + way + "]";
            if (run.reach > reach) reach = run.reach, furthest = way;
            return run;
        };
        const int rim = drive("the drive key held", [](int, const Value&) { return Held(); }).atRim;
        ASSERT_GT(rim, 0) << "the held key takes the car past the rim";
        if (HasFatalFailure()) return;
        for (int f = 0; f <= rim + 20; ++f)
            drive("a jump at frame " + std::to_string(f), [f](int frame, const Value&) {
                Keys k = Held();
                k.jump = frame == f;
                return k;
            });
        for (int every = 2; every <= 20; ++every)
            for (int phase = 0; phase < every; ++phase)
                drive("a jump every " + std::to_string(every) + " frames from " + std::to_string(phase), [=](int frame, const Value&) {
                    Keys k = Held();
                    k.jump = frame % every == phase;
                    return k;
                });
        for (int hop = 0; hop <= rim; hop += 8)
            for (int later = 2; later <= 60; later += 6)
                drive("a hop at " + std::to_string(hop) + ", a jump " + std::to_string(later) + " on", [=](int frame, const Value&) {
                    Keys k = Held();
                    k.jump = frame == hop || frame == hop + later;
                    return k;
                });
        for (int at = rim - 20; at <= rim + 10; at += 4)
            for (int jump : {-1, -4, 6})
                drive("the reverse key at " + std::to_string(at) + ", a jump " + std::to_string(jump), [=](int frame, const Value&) {
                    Keys k = Held();
                    k.reverse = frame == at;
                    k.jump = jump != -1 && frame == at + jump;
                    return k;
                });
        // Leaning back in the air over the gulf (the left key turns the car's nose up), the drive key
        // let go or held with it, then the drive key alone again.
        for (int from = 0; from <= 40; from += 4)
            for (int hold = 4; hold <= 40; hold += 4)
                for (bool driven : {false, true})
                    drive("leaning back " + std::to_string(from) + " frames past the rim for " + std::to_string(hold) +
                              (driven ? ", the drive key held" : ""),
                          [=](int frame, const Value&) {
                              Keys k = Held();
                              k.left = frame >= rim + from && frame < rim + from + hold;
                              k.right = driven || !k.left;
                              return k;
                          });
        for (int at = rim - 20; at <= rim + 20; at += 5)
            drive("self-destruct from " + std::to_string(at), [=](int frame, const Value&) {
                Keys k = Held();
                k.jump = frame == at - 4;
                k.destruct = frame >= at;
                return k;
            });
        // Standing at the start, a jump every 21 frames bounces the car ever higher under the hall's
        // roof; after 8 seconds it is driven out, the rhythm kept.
        constexpr int kBounce = 21;
        for (int phase = 0; phase < kBounce; ++phase)
            drive("bounced from " + std::to_string(phase) + ", then out", [=](int frame, const Value&) {
                Keys k;
                k.right = frame >= 8 * 30;
                k.jump = frame % kBounce == phase;
                return k;
            });
        EXPECT_EQ(crossed, "") << "ways that finish";
        EXPECT_LT(reach, kFarRim - 144) << "the furthest way: " << furthest;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, GulfSearch, ::testing::Range(0, kModels));

// The keyboard joins the party with its first press, a driver at the first start; it walks left
// into the nearest car body and takes it, and the car driven right onto the start platform takes
// the party to the game room.
TEST_F(FirstCourse, AKeyboardPlayerTakesACarAndDrivesOntoTheStartPlatform) {
    Enter(kSetUpRoom);
    ASSERT_EQ(global[g::playercount], Value(0));
    Value start = b::instance_find(o::obj_start1, 0);
    Value platform = b::instance_find(o::obj_platform_start, 0);
    ASSERT_LT(Var(start, v::x), Var(platform, v::x) - 264) << "the start lies left of the platform";
    const int left = (int)Value(global[g::kb_key_left]).Real();
    const int inout = (int)Value(global[g::kb_key_carinout]).Real();

    game.KeyDown(left);
    for (int k = 0; k < 30 && global[g::playercount] == 0; ++k) game.Step(1);
    ASSERT_EQ(global[g::playercount], Value(1));
    Value driver = global[g::player][0];
    ASSERT_TRUE(Exists(driver));
    EXPECT_EQ(Var(driver, v::playerstate), Value(0)) << "a driver on foot";
    EXPECT_LT(std::abs(Var(driver, v::x).Real() - Var(start, v::x).Real()), 48) << "at the first start";
    // He walks into the nearest body, which offers itself while he stands at it.
    for (int k = 0; k < 90 && !Exists(Var(driver, v::dummy)); ++k) game.Step(1);
    ASSERT_TRUE(Exists(Var(driver, v::dummy))) << "a car body is offered at x " << Var(driver, v::x).Real();
    game.KeyUp(left);
    for (int k = 0; k < 10 && Var(global[g::player][0], v::playerstate) != 1; ++k) {
        game.KeyDown(inout);
        game.Step(1);
        game.KeyUp(inout);
        game.Step(1);
    }
    Value car = global[g::player][0];
    ASSERT_EQ(Var(car, v::playerstate), Value(1)) << "the driver took a car";

    game.Step(10);
    // Driven right until the platform counts it; a tenth of a second on the platform later the
    // party goes, while the key is still held.
    game.KeyDown(RightKey());
    bool counted = false;
    for (int frame = 0; frame < 600 && game.Global(g::room) == Value(kSetUpRoom); ++frame) {
        counted = counted || Var(platform, v::count) == 1;
        game.Step(1);
    }
    game.KeyUp(RightKey());
    EXPECT_TRUE(counted);
    EXPECT_EQ(game.Global(g::room), Value(kStandInGameRoom));
}

}  // namespace
}  // namespace course_test