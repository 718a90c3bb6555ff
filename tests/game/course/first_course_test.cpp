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
#include <map>
#include <string>
#include <tuple>

#include "course_drives.h"
#include "harness/call_builtin.h"
#include "harness/first_course.h"

namespace course_test {
namespace {

// A drive at the gulf with no part laid: the bounced car is driven out after 8 seconds.
constexpr int kGulfFrames = 15 * 30;

// The drives of the first course, each over a band of places found by the search of every place
// (tools/course_search): the tests keep the search's findings as a few cases each.
class FirstCourse : public FirstCourseDrives {
protected:
    // The band's part at its two ends and its middle; car `model` driven over it with the drive key
    // held (or, `leaned`, leaned back after the ramp has thrown it up, the lean begun 3 and 6 frames
    // after the strike), then with the jump pressed once at the window's first and last frames and
    // at the strike's where the band names it; each drive finishes over the second checkpoint.
    void Cross(const Band& band, int model, bool leaned) {
        for (double x : EndsAndMiddle(band.xs)) {
            SCOPED_TRACE("car model " + std::to_string(model) + ", " + band.name + " at x " + std::to_string((int)x) +
                         ", its top at y " + std::to_string((int)band.top) +
                         (band.fromCheckpoint ? ", from the checkpoint" : ", through the start funnel") +
                         ", the place of arrival " + std::to_string(band.arrival + 1));
            int down = -1;
            const Drive plain = DriveHeld(band, model, x, &down);
            if (HasFatalFailure()) return;
            ASSERT_GE(down, 0) << "the car comes down on the part";
            if (leaned) {
                for (int reaction : {kLeanFirst, kLeanLast})
                    ExpectAcross(DriveLeaned(band, model, x, reaction),
                                 "leaning back " + std::to_string(reaction) + " frames after the strike");
            } else {
                ExpectAcross(plain, "with no press");
            }
            for (int d : WindowEdges(band))
                ExpectAcross(DrivePress(band, model, x, down, d, leaned),
                             "the jump pressed " + std::to_string(d) + " frames from the touchdown" + (leaned ? ", and the lean" : ""));
            if (HasFatalFailure()) return;
        }
    }
    // Cross for each band that names car `model`, or each band with the first model it names where
    // `model` is -1: model 0, 1 (for the hull models 1 to 7 and 9 to 16 share) or 8.
    template <size_t N>
    void DriveEach(const Band (&bands)[N], int model = -1, bool leaned = false) {
        for (const Band& band : bands) {
            const int m = model < 0 ? band.models.front() : model;
            if (std::find(band.models.begin(), band.models.end(), m) == band.models.end()) continue;
            Cross(band, m, leaned);
            if (HasFatalFailure()) return;
        }
    }
    static std::vector<double> EndsAndMiddle(const std::vector<double>& xs) {
        if (xs.size() <= 3) return xs;
        return {xs.front(), xs[(xs.size() - 1) / 2], xs.back()};
    }
    // The window's first and last frames, and the strike's where the band names it.
    static std::vector<int> WindowEdges(const Band& band) {
        std::vector<int> window = PressWindow(band);
        if (!band.struck) window.erase(std::remove(window.begin(), window.end(), kStrikePress), window.end());
        std::vector<int> edges{window.front()};
        if (band.struck && kStrikePress != window.front()) edges.push_back(kStrikePress);
        if (window.back() != edges.back()) edges.push_back(window.back());
        return edges;
    }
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

// A part laid over one of the course's marks as the placer lays it.
struct Piece {
    ObjectId object;
    double dx = 0, dy = 0;  // from the mark's place to the piece's
    int turn = 0;           // by the placer's rotate key, 90 degrees a press
};
void LayOver(double x, double y, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
        Value part = b::instance_create_layer(x + piece.dx, y + piece.dy, "instances", piece.object);
        if (piece.turn != 0) at(part)[v::phy_rotation] = -piece.turn, at(part)[v::rot] = piece.turn;
    }
}
// The marks by their ghosts: the 6 x 1 platform's (the flat mark), the 6 x 2 ramp's turned to
// climb (the sloped mark) and the 2 x 1 platform's (the short mark).
constexpr int kFlatMark = 241, kSlopedMark = 256, kShortMark = 238;

// The course shows where a build round's part goes: the placer's ghosts of the 6 x 1 platform, of
// the 6 x 2 ramp turned to climb (mirrored, its high end towards the far side) and of the 2 x 1
// platform, faint, on a layer of their own behind the parts (no display option hides it), each at a
// place of the placer's 24-pixel grid in the gulf. Each part is laid over its mark as the placer
// lays it and driven from where a lone player starts every race after the first, as that race
// starts him: the first arrival's place over the first checkpoint, the world held still through
// the count-down, the drive key held through it and the car let go at "GO!!" (the wheels made
// afresh then), rather than from a car put there that settles first. From that start the 6 x 2
// ramp on the sloped mark takes car models 0, 1 (the hull most models share) and 8 across, and so
// does a part over the whole flat mark (the 6 x 1, the ice platform, the 6 x 6 block or the 6 x 4
// or 6 x 6 ramp turned over with its top on the mark, two 3 x 1 or three 2 x 1 end to end) or the
// 3 x 2 ramp turned to climb on the flat mark's far half (its crest at the mark's far end). A part
// three units wide on the flat mark's near half (a 3 x 1 platform, a 3 x 1 ramp turned to climb, a
// 3 x 2 or 3 x 3 ramp or the pie slice turned over) takes models 1 and 8 (model 0 comes down short
// of the far rim), and the curved ramp turned over, seven units wide, centred on the flat mark,
// models 0 and 8. The short mark, under the sloped one's lower half, takes model 1 across on a
// 2 x 1, or on the hatch flipped and centred over the mark's near half, where its base, a block of
// one unit, carries the car; models 0 and 8 fall. A fake platform or fake big block over the flat
// mark carries no car: it drops through. (The flat mark stood a placer step further back, where a
// part over the whole of it took model 8 alone from this start: models 0 and 1 met the far rim's
// face.)
TEST_F(FirstCourse, PartsLaidOverTheCoursesMarksTakeEachCarAcross) {
    struct Laying {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<int> models = {0, 1, 8};
        std::vector<int> fall = {};
    };
    struct Mark {
        int ghost;
        double xscale;
        std::vector<Laying> layings;
    };
    const Mark kMarks[] = {
        {kFlatMark,
         1,
         {{"platform 6 x 1", {{o::obj_platform_6x1}}},
          {"ice platform", {{o::obj_platform_ice}}},
          {"platform 6 x 6, its top on the mark", {{o::obj_platform_6x6, 0, 120}}},
          {"ramp 6 x 6 turned over, its top on the mark", {{o::obj_ramp_6x6, 0, 120, 180}}},
          {"ramp 6 x 4 turned over, its top on the mark", {{o::obj_ramp_6x4, 0, 72, 180}}},
          {"two platforms 3 x 1", {{o::obj_platform_3x1, -72}, {o::obj_platform_3x1, 72}}},
          {"three platforms 2 x 1", {{o::obj_platform_2x1, -96}, {o::obj_platform_2x1}, {o::obj_platform_2x1, 96}}},
          {"ramp 3 x 2 turned to climb on the mark's far half", {{o::obj_ramp_3x2_flip, 72, 24}}},
          {"platform 3 x 1 on the mark's near half", {{o::obj_platform_3x1, -72}}, {1, 8}, {0}},
          {"ramp 3 x 1 turned to climb on the mark's near half", {{o::obj_ramp_3x1_flip, -72}}, {1, 8}, {0}},
          {"ramp 3 x 2 turned over on the mark's near half", {{o::obj_ramp_3x2, -72, 24, 180}}, {1, 8}, {0}},
          {"ramp 3 x 3 turned over on the mark's near half", {{o::obj_ramp_3x3, -72, 48, 180}}, {1, 8}, {0}},
          {"pie slice turned over on the mark's near half", {{o::obj_pieslice, -72, 48, 180}}, {1, 8}, {0}},
          {"curved ramp turned over, centred on the mark", {{o::obj_bowl_7x7, 0, 144, 180}}, {0, 8}, {1}},
          {"fake big block, its top on the mark", {{o::obj_platform_6x6_fake, 0, 120}}, {}, {0, 1, 8}},
          {"fake platform on the mark's near half", {{o::obj_platform_3x1_fake, -72}}, {}, {0, 1, 8}}}},
        {kSlopedMark,
         -1,
         {{"ramp 6 x 2 turned to climb", {{o::obj_ramp_6x2_flip}}, {0, 1, 8}}}},
        {kShortMark,
         1,
         {{"platform 2 x 1", {{o::obj_platform_2x1}}, {1}, {0, 8}},
          {"hatch flipped, centred on the mark's near half", {{o::obj_hedge_up_place, -24}}, {1}, {0, 8}}}},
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
    raceStart = true;
    for (size_t i = 0; i < std::size(kMarks); ++i) {
        const double x = places[i].first, y = places[i].second;
        for (const Laying& laying : kMarks[i].layings)
            for (bool across : {true, false})
                for (int model : across ? laying.models : laying.fall) {
                    SCOPED_TRACE(std::string(laying.name) + ", car model " + std::to_string(model));
                    Drive run = DriveCourse(model, [](int, const Value&) { return Held(); }, 30 * 30,
                                            [&] { LayOver(x, y, laying.pieces); });
                    if (HasFatalFailure()) return;
                    if (across) {
                        EXPECT_TRUE(run.finished) << "the car ends at x " << run.x << ", y " << run.y;
                        EXPECT_EQ(run.checkpoints, (std::vector<double>{0, 1, 2}));
                    } else {
                        EXPECT_FALSE(run.finished);
                        EXPECT_TRUE(run.fell) << "the car ends at x " << run.x << ", y " << run.y;
                    }
                }
    }
}

// Where a mark stands: its ghost's place on the course's marks layer.
std::pair<double, double> MarkPlace(int ghost) {
    const Value elements = b::layer_get_all_elements("course_marks");
    for (int i = 0; i < b::array_length_1d(elements).Int(); ++i) {
        const Value element = elements.Peek(i);
        if (harness::CallBuiltin("layer_sprite_get_sprite", element) == Value(ghost))
            return {harness::CallBuiltin("layer_sprite_get_x", element).Real(),
                    harness::CallBuiltin("layer_sprite_get_y", element).Real()};
    }
    ADD_FAILURE() << "no mark of ghost " << ghost;
    return {0, 0};
}

// A part laid over a mark as the placer lays it, and the race after the build round started as
// the game starts it for a lone player who came to the first checkpoint first to fourth, his
// drive key held through the count-down or going down some frames after "GO!!" (the first
// place's drives with the key held are the marks' test's, above). The rows are cases of the
// search of every frame up to 60 (tools/course_search --grid --late 0:30 and 31:60, under models
// 0, 1 and 8, and under each model of model 1's hull, which went as 1 in every drive).
// The 6 x 2 ramp on the sloped mark: with the key held it takes every car model across from the
// second place, and every model but 8 from the third and the fourth; model 8, flying flattest and
// leaving the rim fastest from there, is thrown up at the rim, strikes the hood over the gate's
// end and drops into the gulf short of the ramp, as it does from the first place with the key a
// frame late. At some frames a car comes down a little short of the far rim and meets its face:
// model 0 from the first place ten frames late, the models of model 1's hull from the third
// fifteen late (a model falls at up to five frames of the first second at a place, model 8 most
// often). A second and a half late, as from rest, it takes every model across from every place.
// A part over the whole flat mark (the 6 x 1, the ice platform, two 3 x 1 or three 2 x 1 end to
// end): with the key held every model from the first three places, every model but 8 from the
// fourth. Driven off later, models 0 and 1 cross from the second to the fourth place (one frame
// of the first second loses model 1 from the second; model 8 falls at two to five, a frame late
// among them) but fall from the first at 8 to 16 of the 30 frames after "GO!!" and at every frame
// from a second on, when model 8 crosses. The 3 x 2 ramp turned to climb on the mark's far half
// takes every model from the first three places with the key held; from the fourth model 0
// alone: model 8 falls, and model 1, thrown over the second checkpoint against the wall that
// hangs over it, comes to stand on its end there. Driven off later each model fails at some
// frames (from the first place models 0 and 8 a frame late), but from the first place a second
// late every model crosses.
// A part three units wide on the mark's near half takes model 1 from the first three places with
// the key held (model 0 from none; model 8 from the first, and from the third but over the 3 x 1
// ramp) and none from the fourth. From the first and the second place model 0 crosses driven off
// a moment late, and from the first a car driven off a second late falls, but over the 3 x 1
// ramp turned to climb, where models 0 and 1 cross.
// The short mark (the 2 x 1, the hatch flipped) takes no car from the second place; from the
// first, model 1 with the key held, models 0 and 1 at some frames of the first second and every
// drive of theirs a second late, when model 8 falls. A fake big block carries no car from any
// place, held or late.
TEST_F(FirstCourse, PartsOverTheMarksFromEachPlaceOverTheCheckpointHeldOrLate) {
    struct Laying {
        const char* name;
        int mark;
        std::vector<Piece> pieces;
    };
    const Laying kRamp6x2{"the 6 x 2 ramp turned to climb", kSlopedMark, {{o::obj_ramp_6x2_flip}}};
    const Laying k6x1{"the 6 x 1 platform", kFlatMark, {{o::obj_platform_6x1}}};
    const Laying kIce{"the ice platform", kFlatMark, {{o::obj_platform_ice}}};
    const Laying kTwo3x1{"two 3 x 1 platforms", kFlatMark, {{o::obj_platform_3x1, -72}, {o::obj_platform_3x1, 72}}};
    const Laying kThree2x1{"three 2 x 1 platforms",
                           kFlatMark,
                           {{o::obj_platform_2x1, -96}, {o::obj_platform_2x1}, {o::obj_platform_2x1, 96}}};
    const Laying kFarRamp3x2{"the 3 x 2 ramp turned to climb on the far half", kFlatMark, {{o::obj_ramp_3x2_flip, 72, 24}}};
    const Laying kNear3x1{"the 3 x 1 platform on the near half", kFlatMark, {{o::obj_platform_3x1, -72}}};
    const Laying kNearRamp3x1{"the 3 x 1 ramp turned to climb on the near half", kFlatMark, {{o::obj_ramp_3x1_flip, -72}}};
    const Laying kShort2x1{"the 2 x 1 platform", kShortMark, {{o::obj_platform_2x1}}};
    const Laying kHatch{"the hatch flipped", kShortMark, {{o::obj_hedge_up_place, -24}}};
    const Laying kFake{"the fake big block", kFlatMark, {{o::obj_platform_6x6_fake, 0, 120}}};
    struct Row {
        const Laying* laying;
        int arrival, late;
        std::vector<int> across, fall;
        // Over the second checkpoint, thrown against the wall that hangs over it, the car comes to
        // stand on its end and never finishes.
        std::vector<int> stranded = {};
    };
    std::vector<int> every, butEight;
    for (int model = 0; model < kModels; ++model) {
        every.push_back(model);
        if (model != 8) butEight.push_back(model);
    }
    const Row kRows[] = {
        {&kRamp6x2, 1, 0, every, {}},
        {&kRamp6x2, 2, 0, butEight, {8}},
        {&kRamp6x2, 3, 0, butEight, {8}},
        {&kRamp6x2, 0, 1, {0, 1}, {8}},
        {&kRamp6x2, 0, 10, {1, 8}, {0}},
        {&kRamp6x2, 2, 15, {0, 8}, {1}},
        {&kRamp6x2, 0, 45, {0, 1, 8}, {}},
        {&kRamp6x2, 3, 45, {0, 1, 8}, {}},
        {&k6x1, 2, 0, {0, 1, 8}, {}},
        {&k6x1, 3, 0, {0, 1}, {8}},
        {&k6x1, 1, 1, {0, 1}, {8}},
        {&k6x1, 1, 24, {0, 1, 8}, {}},
        {&k6x1, 0, 24, {8}, {0, 1}},
        {&k6x1, 0, 45, {8}, {0, 3}},
        {&kIce, 3, 45, {0, 1, 8}, {}},
        {&kTwo3x1, 0, 45, {8}, {0, 1}},
        {&kThree2x1, 3, 0, {0, 1}, {8}},
        {&kFarRamp3x2, 2, 0, {0, 1, 8}, {}},
        {&kFarRamp3x2, 3, 0, {0}, {8}, {1}},
        {&kFarRamp3x2, 0, 1, {1}, {0, 8}},
        {&kFarRamp3x2, 0, 45, {0, 1, 8}, {}},
        {&kNear3x1, 1, 0, {1}, {0, 8}},
        {&kNear3x1, 3, 0, {}, {0, 1, 8}},
        {&kNear3x1, 0, 12, {0, 1, 8}, {}},
        {&kNear3x1, 1, 12, {0, 1}, {8}},
        {&kNear3x1, 0, 45, {}, {0, 1, 8}},
        {&kNearRamp3x1, 0, 45, {0, 1}, {8}},
        {&kShort2x1, 1, 0, {}, {0, 1, 8}},
        {&kShort2x1, 1, 45, {}, {0, 1, 8}},
        {&kShort2x1, 0, 8, {0}, {1, 8}},
        {&kShort2x1, 0, 45, {0, 3}, {8}},
        {&kHatch, 0, 45, {0, 1}, {8}},
        {&kFake, 3, 45, {}, {0, 1, 8}},
    };
    EnterCourse();
    std::map<int, std::pair<double, double>> marks;
    for (int ghost : {kFlatMark, kSlopedMark, kShortMark}) marks[ghost] = MarkPlace(ghost);
    fromCheckpoint = true;
    raceStart = true;
    for (const Row& row : kRows) {
        arrival = row.arrival;
        driveLate = row.late;
        const auto [x, y] = marks[row.laying->mark];
        enum Way { kAcross, kFalls, kStranded };
        for (Way way : {kAcross, kFalls, kStranded})
            for (int model : way == kAcross ? row.across : way == kFalls ? row.fall : row.stranded) {
                SCOPED_TRACE(std::string(row.laying->name) + ", car model " + std::to_string(model) +
                             " from the place of arrival " + std::to_string(row.arrival + 1) + ", the drive key " +
                             (row.late ? std::to_string(row.late) + " frames late" : std::string("held")));
                const Drive run = DriveCourse(model, [](int, const Value&) { return Held(); }, kDriveFrames,
                                              [&] { LayOver(x, y, row.laying->pieces); });
                if (HasFatalFailure()) return;
                EXPECT_EQ(run.finished, way == kAcross) << "the car ends at x " << run.x << ", y " << run.y;
                EXPECT_EQ(run.fell, way == kFalls) << "the car ends at x " << run.x << ", y " << run.y;
                if (way != kFalls) {
                    EXPECT_EQ(run.checkpoints, (std::vector<double>{0, 1, 2}));
                }
            }
    }
}

// Two players on one machine lost past the first checkpoint, the ramp over the sloped mark, both
// drive keys held through the count-down: the cars leave the checkpoint 120 px apart and the
// second, leaving the rim faster, comes up behind the first. Both cross, each model behind each,
// but car model 8 behind model 0: it runs into model 0's tail at the rim, is thrown up and drops
// into the gulf. (Their keys going down at different frames, the second car comes up behind the
// first in the air or on the ramp, and one of them or both fall: of two cars of models 0, 1 or 8,
// each key 0 to 30 frames late, some one in five.)
TEST_F(FirstCourse, TwoCarsLeavingTheCheckpointTogetherOverTheRamp) {
    struct Row {
        int first, second;
        bool secondAcross;
    };
    const Row kRows[] = {{0, 0, true}, {1, 1, true}, {8, 8, true}, {8, 0, true}, {1, 8, true}, {0, 8, false}};
    EnterCourse();
    const auto [x, y] = MarkPlace(kSlopedMark);
    for (const Row& row : kRows) {
        SCOPED_TRACE("car models " + std::to_string(row.first) + " and " + std::to_string(row.second));
        const int models[2] = {row.first, row.second}, late[2] = {0, 0};
        const auto runs =
            RaceTogether(models, late, [&] { b::instance_create_layer(x, y, "instances", o::obj_ramp_6x2_flip); });
        if (HasFatalFailure()) return;
        EXPECT_TRUE(runs[0].finished) << "the first car ends at x " << runs[0].x << ", y " << runs[0].y;
        EXPECT_EQ(runs[1].finished, row.secondAcross) << "the second car ends at x " << runs[1].x << ", y " << runs[1].y;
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
// (the other places a race starts a car at are driven in EachRaceStart, below). The search drove
// every car model at every place; each band here is driven at its two ends and its middle, the jump
// pressed at its window's edges, under car models 0, 1 and 8: a car comes down at its own place
// (model 8 flies flattest, model 0 steepest; the models that share model 1's hull come down alike). The 3 x 3 and the 6 x 6 ramps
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

INSTANTIATE_TEST_SUITE_P(Models, PlatformLanding, ::testing::Values(0, 1, 8));

// The hatch of a first build round's crates, laid across the landing zone as the platforms are,
// for each car model: its door, hinged on the right of its base, swings down under a car that comes
// down on it and drops the car into the gulf, so only where the car lands on its base (a block of
// one unit) does the hatch carry it across, at two or three places of the placer at each height,
// with the jump never pressed and pressed in the window around the touchdown, from the first
// arrival's place over the first checkpoint. Mirrored and turned over, its door hinged on the left
// and hanging under the base, it carries car model 0 at three places. Laid a door's length (two
// units) further back, the car comes down on the door instead, which gives way under it.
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
    if (HasFatalFailure()) return;
    for (int b = 0; b < 3; ++b)
        for (double x : {kBands[b].xs.front() - 96, kBands[b].xs.back() - 96}) {
            SCOPED_TRACE("car model " + std::to_string(kBands[b].models.front()) + ", the hatch at x " + std::to_string((int)x) +
                         ", its top at y " + std::to_string((int)kBands[b].top));
            int down = -1;
            const Drive run = DriveHeld(kBands[b], kBands[b].models.front(), x, &down);
            EXPECT_GE(down, 0) << "the car comes down on the door";
            EXPECT_FALSE(run.finished) << "the car ends at x " << run.x << ", y " << run.y;
            EXPECT_TRUE(run.fell) << "the car ends at x " << run.x << ", y " << run.y;
        }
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

INSTANTIATE_TEST_SUITE_P(Models, RampLanding, ::testing::Values(0, 1, 8));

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
    DriveEach(kBands, model, true);
}

INSTANTIATE_TEST_SUITE_P(Models, SteepRampLanding, ::testing::Values(0, 1));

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
// both ways) over heights one to seven units below the hall's floor (tools/course_search --bands);
// each start here drives the bands of one of the three models, at their ends and middles. A part or a form of it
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
            Cross(band, start.model, false);
            if (HasFatalFailure()) return;
        }
    for (const Band& band : kLeaned)
        if (ours(band)) {
            Cross(band, start.model, true);
            if (HasFatalFailure()) return;
        }
}

// Every place through the funnel, the later arrivals' places at the checkpoint (the first
// arrival's is driven above), each for one of car models 0, 1 and 8 in turn: the tables hold the
// search's bands for all three.
std::vector<RaceStart> RaceStarts() {
    std::vector<RaceStart> starts;
    const int models[] = {0, 1, 8};
    for (bool checkpoint : {false, true})
        for (int arrival = checkpoint ? 1 : 0; arrival < 4; ++arrival)
            starts.push_back({checkpoint, arrival, models[starts.size() % 3]});
    return starts;
}

INSTANTIATE_TEST_SUITE_P(Places, EachRaceStart, ::testing::ValuesIn(RaceStarts()));

// The ways a player drives at the gulf, for each car model, with no part laid: the drive key held
// through, and the ways the search of every way of driving (tools/course_search --gulf: the jump
// pressed at every frame of the run to the rim and past it, or in a rhythm; a hop and a second
// press; the reverse key at the rim; the car leaned back in the air; the self-destruct; the car
// bounced ever higher in the hall, then driven out) found to take it furthest. None takes it to the
// far side: it never finishes, and its front stays three units short of the far rim while its
// wheels are as high as the rim's top. From rest on the level's start and from the first
// checkpoint, where a race after the first starts a car lost in the gulf. Dropped through the start
// funnel, as an all-together race starts it, car model 8 gets across three ways (data/README.md).
struct FurthestWay {
    int model;
    bool fromCheckpoint;
    GulfWay way;
};
// The search's furthest ways, as it prints them.
const FurthestWay kFurthest[] = {
// car model 0 from rest on the start: the furthest reach 2551 (a jump at frame 29), the held key's 2187; ways that finish: none
    {0, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2551: a jump at frame 29
    {0, false, {GulfWay::kJumpAt, 27, 0, 0}},  // 2547: a jump at frame 27
    {0, false, {GulfWay::kEvery, 17, 9, 0}},  // 2538: a jump every 17 frames from 9
// car model 0 from the first checkpoint: the furthest reach 2324 (a jump every 2 frames from 0), the held key's 2058; ways that finish: none
    {0, true, {GulfWay::kEvery, 2, 0, 0}},  // 2324: a jump every 2 frames from 0
    {0, true, {GulfWay::kEvery, 3, 0, 0}},  // 2324: a jump every 3 frames from 0
    {0, true, {GulfWay::kEvery, 4, 0, 0}},  // 2324: a jump every 4 frames from 0
// car model 1 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {1, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {1, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {1, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 1 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {1, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {1, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {1, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 2 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {2, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {2, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {2, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 2 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {2, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {2, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {2, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 3 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {3, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {3, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {3, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 3 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {3, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {3, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {3, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 4 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {4, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {4, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {4, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 4 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {4, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {4, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {4, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 5 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {5, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {5, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {5, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 5 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {5, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {5, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {5, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 6 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {6, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {6, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {6, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 6 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {6, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {6, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {6, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 7 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {7, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {7, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {7, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 7 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {7, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {7, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {7, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 8 from rest on the start: the furthest reach 2567 (a jump every 20 frames from 3), the held key's 2235; ways that finish: none
    {8, false, {GulfWay::kEvery, 20, 3, 0}},  // 2567: a jump every 20 frames from 3
    {8, false, {GulfWay::kLean, 4, 8, 0}},  // 2546: leaning back 4 frames past the rim for 8
    {8, false, {GulfWay::kJumpAt, 36, 0, 0}},  // 2545: a jump at frame 36
// car model 8 from the first checkpoint: the furthest reach 2458 (leaning back 32 frames past the rim for 4), the held key's 2410; ways that finish: none
    {8, true, {GulfWay::kLean, 32, 4, 0}},  // 2458: leaning back 32 frames past the rim for 4
    {8, true, {GulfWay::kLean, 40, 4, 0}},  // 2453: leaning back 40 frames past the rim for 4
    {8, true, {GulfWay::kLean, 20, 4, 0}},  // 2451: leaning back 20 frames past the rim for 4
// car model 9 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {9, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {9, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {9, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 9 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {9, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {9, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {9, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 10 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {10, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {10, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {10, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 10 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {10, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {10, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {10, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 11 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {11, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {11, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {11, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 11 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {11, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {11, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {11, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 12 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {12, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {12, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {12, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 12 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {12, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {12, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {12, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 13 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {13, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {13, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {13, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 13 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {13, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {13, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {13, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 14 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {14, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {14, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {14, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 14 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {14, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {14, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {14, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 15 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {15, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {15, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {15, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 15 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {15, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {15, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {15, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
// car model 16 from rest on the start: the furthest reach 2607 (a jump at frame 29), the held key's 2138; ways that finish: none
    {16, false, {GulfWay::kJumpAt, 29, 0, 0}},  // 2607: a jump at frame 29
    {16, false, {GulfWay::kEvery, 18, 3, 0}},  // 2593: a jump every 18 frames from 3
    {16, false, {GulfWay::kEvery, 18, 5, 0}},  // 2581: a jump every 18 frames from 5
// car model 16 from the first checkpoint: the furthest reach 2233 (a jump at frame 19), the held key's 2106; ways that finish: none
    {16, true, {GulfWay::kJumpAt, 19, 0, 0}},  // 2233: a jump at frame 19
    {16, true, {GulfWay::kEvery, 20, 19, 0}},  // 2233: a jump every 20 frames from 19
    {16, true, {GulfWay::kJumpAt, 18, 0, 0}},  // 2178: a jump at frame 18
};

class GulfSearch : public FirstCourse, public ::testing::WithParamInterface<int> {};

TEST_P(GulfSearch, NoWayOfDrivingACarTakesItAcrossTheGulf) {
    const int model = GetParam();
    for (bool checkpoint : {false, true}) {
        SCOPED_TRACE(checkpoint ? "from the first checkpoint" : "from the level's start");
        fromCheckpoint = checkpoint;
        throughFunnel = false;
        arrival = 0;
        auto expectShort = [&](const GulfWay& way, const Drive& run) {
            EXPECT_FALSE(run.finished) << way.Name() << " finishes";
            EXPECT_LT(run.reach, kFarRim - 144) << way.Name() << " comes that far";
        };
        const Drive held = DriveCourse(model, GulfWay{}.KeysFor(0), kGulfFrames);
        if (HasFatalFailure()) return;
        ASSERT_GT(held.atRim, 0) << "the held key takes the car past the rim";
        expectShort(GulfWay{}, held);
        for (const FurthestWay& f : kFurthest)
            if (f.model == model && f.fromCheckpoint == checkpoint) {
                expectShort(f.way, DriveCourse(model, f.way.KeysFor(held.atRim), kGulfFrames));
                if (HasFatalFailure()) return;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, GulfSearch, ::testing::Range(0, kModels));

// The gate's roof is closed from the funnel's right wall to the hood's end: along the lintel's
// row, 168 to 120 px over the hall's floor, a platform of the course stands at every place. A gap
// there (a block of the roof moved) lets a car bounced under the roof rise into it and fly out
// further than the search found. Under the lintel's end the hood steps down over the car's fall,
// closed from the roof to each step's bottom (y 1556, 1572, 1596 and 1626, a step every two units
// to x 1776): without a step a car flies out higher.
TEST_F(FirstCourse, TheGatesRoofIsClosedFromTheFunnelsWallToTheHoodsEnd) {
    EnterCourse();
    if (HasFatalFailure()) return;
    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> platforms;
    const Value all = -3;
    for (Value i = 0; i < b::instance_number(all); ++i) {
        const Value id = b::instance_find(all, i);
        const std::string name = Value(b::object_get_name(Var(id, v::object_index))).Text();
        if (name.rfind("obj_platform", 0) != 0) continue;
        platforms.push_back({Var(id, v::bbox_left).Real(), Var(id, v::bbox_top).Real(), Var(id, v::bbox_right).Real(),
                             Var(id, v::bbox_bottom).Real()});
    }
    constexpr double kWall = 624, kHoodEnd = 1776, kRoofTop = kFloorTop - 168, kRoofBottom = kFloorTop - 120;
    constexpr double kHood = 1392, kStep = 96, kStepBottoms[] = {1556, 1572, 1596, 1626};
    int gaps = 0;
    for (double x = kWall + 4; x < kHoodEnd; x += 8) {
        std::vector<double> ys;
        const double bottom = x < kHood ? kRoofBottom : kStepBottoms[std::min(3, (int)((x - kHood) / kStep))];
        for (double y = kRoofTop + 4; y < bottom; y += 8) ys.push_back(y);
        ys.push_back(bottom - 2);
        for (double y : ys) {
            const bool closed = std::any_of(platforms.begin(), platforms.end(), [&](const Box& p) {
                return p.left <= x && x <= p.right && p.top <= y && y <= p.bottom;
            });
            if (!closed && ++gaps <= 4) ADD_FAILURE() << "the gate's roof is open at x " << x << ", y " << y;
        }
    }
    EXPECT_EQ(gaps, 0);
}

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
