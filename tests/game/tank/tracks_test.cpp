// A tank on its tracks, driven as players drive it, with the key or the stick held all the way:
// out of the crater a bomb cut, its own or the other tank's, on flat ground and on a slope, within
// three seconds either way; over every arena's ground from either start for nine seconds (over the
// hills, across the valleys and the room's sides, into the other tank); head on into the other
// tank, or into it standing, on flat ground and on a hill; and head on into it on every arena's
// hill peaks and bridges; and thrown onto the other's barrel. It never leans past 60 degrees, it
// is not thrown up off the ground, it does not stay lying on the other, and it ends on its tracks.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"
#include "tank_room.h"

namespace tank_test {
namespace tracks {

using namespace tsl;

constexpr int kRightKey = 68, kLeftKey = 65;
constexpr double kMostLean = 60;

double Tilt(const Value& tank) { return std::remainder(Value(at(tank)[v::phy_rotation]).Real(), 360.0); }

// Upright within the lean: on its wheels, or on its belly across a crest, which the drive pushes it
// off.
bool OnItsTracks(const Value& tank) { return std::abs(Tilt(tank)) <= kMostLean; }

// The top of the ground under x: the first solid grid point of a terrain block from above.
double GroundY(double x) {
    double top = 1e9;
    const int n = Value(b::instance_number(o::obj_destruct_parent)).Int();
    for (int k = 0; k < n; ++k) {
        auto t = at(b::instance_find(o::obj_destruct_parent, k));
        const double c = Value(t[v::csize]).Real(), x0 = Value(t[v::x]).Real(), y0 = Value(t[v::y]).Real();
        const int i = (int)std::lround((x - x0) / c);
        if (i < 0 || i > Value(t[v::width]).Int()) continue;
        for (int j = 0; j <= Value(t[v::height]).Int(); ++j) {
            if (Value(t[v::density][Value(t[v::grid_index][i][j])]).Real() > 0.5) {
                top = std::min(top, y0 + j * c);
                break;
            }
        }
    }
    return top;
}

// The ground's surface under x, between the terrain's grid points as its outline runs: on each
// column either side the density's crossing of one half, taken from above, and between them along
// the line joining them.
double SurfaceY(double x) {
    double top = 1e9;
    const int n = Value(b::instance_number(o::obj_destruct_parent)).Int();
    for (int k = 0; k < n; ++k) {
        auto t = at(b::instance_find(o::obj_destruct_parent, k));
        const double c = Value(t[v::csize]).Real(), x0 = Value(t[v::x]).Real(), y0 = Value(t[v::y]).Real();
        const int w = Value(t[v::width]).Int(), h = Value(t[v::height]).Int();
        const double at_i = (x - x0) / c;
        const int i0 = (int)std::floor(at_i);
        if (i0 < 0 || i0 + 1 > w) continue;
        auto density = [&](int i, int j) { return Value(t[v::density][Value(t[v::grid_index][i][j])]).Real(); };
        auto column = [&](int i) {
            for (int j = 0; j <= h; ++j) {
                const double d = density(i, j);
                if (d <= 0.5) continue;
                if (j == 0) return y0;
                const double above = density(i, j - 1);
                return y0 + c * (j - 1 + (0.5 - above) / (d - above));
            }
            return 1e9;
        };
        const double a = column(i0), b = column(i0 + 1), f = at_i - i0;
        if (a > 1e8 || b > 1e8) top = std::min(top, std::min(a, b));
        else top = std::min(top, a + (b - a) * f);
    }
    return top;
}

// ---- Out of a crater ----

// The tank, its cannon and its wheels moved together to put the tank at (x, y), level and still.
void Put(Value tank, double x, double y) {
    const double dx = x - Value(at(tank)[v::x]).Real(), dy = y - Value(at(tank)[v::y]).Real();
    const Value parts[] = {tank, at(tank)[v::tankcanon], at(tank)[v::wheel], at(tank)[v::wheel2]};
    for (const Value& id : parts) {
        at(id)[v::phy_position_x] = Value(at(id)[v::phy_position_x]).Real() + dx;
        at(id)[v::phy_position_y] = Value(at(id)[v::phy_position_y]).Real() + dy;
        at(id)[v::phy_speed_x] = 0;
        at(id)[v::phy_speed_y] = 0;
    }
    at(tank)[v::phy_rotation] = 0;
}

struct Crater {
    const char* ground;
    int arena;
    double x;        // where the bomb comes down
    int shooter;     // 0 the tank's own, 1 the other's
    int key;
};

class CraterExit : public ::testing::TestWithParam<Crater> {};

// The bridges and the other parts over the arena's ground are taken away first, so that the hole
// is the ground's alone. The tank is let down into it from above and comes to rest at its bottom.
TEST_P(CraterExit, WithinThreeSecondsWithTheKeyHeld) {
    const Crater c = GetParam();
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, c.arena));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    double ground = 0, rim = 0;
    {
        Frame frame("test", nullptr, nullptr);
        std::vector<Value> parts;
        for (ObjectId kind : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_ammobox_parent})
            for (int k = 0; k < Value(b::instance_number(kind)).Int(); ++k) parts.push_back(b::instance_find(kind, k));
        for (const Value& id : parts) b::instance_destroy(id);
        // The other tank far off, out of the bomb's way (the keyboard's stands at its start).
        const double away = c.x > 960 ? -700 : 700;
        Put(global[g::player][1], c.x + away, GroundY(c.x + away) - 60);
    }
    game.Step(speed / 2);
    {
        Frame frame("test", nullptr, nullptr);
        ground = GroundY(c.x);
        rim = GroundY(c.x + (c.key == kRightKey ? 150 : -150));
        // A bomb from straight above, through the shot call.
        CallScriptIndex(si::__lf_obj_tankcanon_step_end_1, c.x, ground - 150, c.shooter, 90, 1, 20, 0, 0);
    }
    for (int k = 0; k < speed; ++k) {
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        if (b::instance_number(o::obj_tankbomb) == 0) break;
    }
    const Value tank = game.Global(g::player)[0];
    {
        Frame frame("test", nullptr, nullptr);
        ASSERT_GT(GroundY(c.x), ground + 100) << "the bomb cut no crater";
        Put(tank, c.x, ground - 60);
    }
    for (int k = 0; k < 5 * speed; ++k) {
        game.Step(1);
        if (k > 10 && std::abs(game.Get(tank, v::phy_speed).Real()) < 0.2) break;
    }
    ASSERT_GT(game.Get(tank, v::y).Real(), ground) << "the tank lies in the crater";
    game.KeyDown(c.key);
    int out = -1;
    for (int k = 0; k < 3 * speed && out < 0; ++k) {
        game.Step(1);
        const double x = game.Get(tank, v::x).Real(), y = game.Get(tank, v::y).Real();
        if (std::abs(std::remainder(x - c.x, game.Global(g::room_width).Real())) > 160 && y < rim) out = k;
    }
    game.KeyUp(c.key);
    EXPECT_GE(out, 0) << "still in the crater after 3 s, at " << game.Get(tank, v::x).Real() << ","
                      << game.Get(tank, v::y).Real() << ", leaning " << Tilt(tank);
    for (int k = 0; k < 3 * speed && std::abs(game.Get(tank, v::phy_speed).Real()) > 0.5; ++k) game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(OnItsTracks(tank)) << "leaning " << Tilt(tank);
    }
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

std::vector<Crater> Craters() {
    std::vector<Crater> out;
    // Arena 23's ground is level about x 756, arena 28's falls to the right about x 1260.
    for (const auto& [ground, arena, x] :
         {std::tuple<const char*, int, double>{"Flat", 23, 756}, {"Slope", 28, 1260}})
        for (int shooter : {0, 1})
            for (int key : {kRightKey, kLeftKey}) out.push_back({ground, arena, x, shooter, key});
    return out;
}

INSTANTIATE_TEST_SUITE_P(OwnAndOthers, CraterExit, ::testing::ValuesIn(Craters()),
                         [](const ::testing::TestParamInfo<Crater>& info) {
                             return std::string(info.param.ground) + (info.param.shooter == 0 ? "OwnBomb" : "OthersBomb") +
                                    (info.param.key == kRightKey ? "Right" : "Left");
                         });

// ---- Over every arena's ground ----

class OverTheGround : public ::testing::TestWithParam<int> {};

// The keyboard's tank drives from its start towards the arena's middle, the pad's from its own
// away from it, round the room's side.
TEST_P(OverTheGround, NineSecondsAtFullSpeedFromEachStart) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, GetParam()));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    const Value tanks[2] = {game.Global(g::player)[0], game.Global(g::player)[1]};
    const double w = game.Global(g::room_width).Real();
    int dir[2];
    for (int p = 0; p < 2; ++p) dir[p] = (game.Get(tanks[p], v::x).Real() < w / 2 ? 1 : -1) * (p == 0 ? 1 : -1);
    const int key = dir[0] > 0 ? kRightKey : kLeftKey;
    game.KeyDown(key);
    game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, dir[1] * 32767);
    // Nine seconds held, then three let go, in which it comes to rest.
    double most[2] = {};
    for (int k = 0; k < 12 * speed; ++k) {
        if (k == 9 * speed) {
            game.KeyUp(key);
            game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 0);
        }
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        for (int p = 0; p < 2; ++p) most[p] = std::max(most[p], std::abs(Tilt(tanks[p])));
    }
    Frame frame("test", nullptr, nullptr);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        EXPECT_LE(most[p], kMostLean);
        EXPECT_TRUE(OnItsTracks(tanks[p])) << "leaning " << Tilt(tanks[p]);
    }
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(EveryArena, OverTheGround, ::testing::Range(23, 40),
                         [](const ::testing::TestParamInfo<int>& info) { return "Room" + std::to_string(info.param); });

// ---- Into the other tank ----

// Where two tanks meet: on the cars' room's floor, or on a hill of the arenas' ground (the piece
// the hill is the peak of set down on the floor, its peak at x 1240). The keyboard's tank starts at
// `mine` and drives right, a pad's at `theirs` and drives left; in mode 0 both drive, in mode 1
// the keyboard's into the standing pad's, in 2 the other way.
struct Ram {
    const char* name;
    bool hill;
    double mine, theirs;
    int mode;
};

constexpr double kHillLeft = 1000, kHillTop = 1020, kPeak = 1240;
constexpr double kWheelAhead = 44;   // a track wheel's axle ahead of the tank's origin
// How high over the ground under it a tank's lowest point may be, and for how many steps running:
// a tank thrown up by the other rises far past it for a second and more.
constexpr double kMostRise = 24;
constexpr int kMostStepsRisen = 6;

// Two tanks, the keyboard's in slot 0 and a pad's in slot 1.
class KeysAndPad : public TankRoom {
protected:
    void AttachPad() {
        device_ = game.AttachController();
        ASSERT_GE(device_, 0);
        Frames(2);
        for (int k = 0; k < 12 && pad_ < 0; ++k)
            if (static_cast<bool>(b::gamepad_is_connected(k))) pad_ = k;
        ASSERT_GE(pad_, 0);
    }
    void GivePadTo(const Value& tank) {
        global[g::playerpad][1] = pad_;
        at(tank)[v::pad] = pad_;
        global[g::playercount] = 2;
    }
    int device_ = -1, pad_ = -1;
};

class IntoTheOther : public KeysAndPad, public ::testing::WithParamInterface<Ram> {
protected:
    // How far the tank is above the ground: the least height over the ground's surface straight
    // below of its wheels' rims and the underside of its hull (which lies on a sharp crest between
    // its wheels).
    static double Rise(const Value& tank) {
        const double r = Real(tank, v::phy_rotation) * M_PI / 180;
        const double x = Real(tank, v::x), y = Real(tank, v::y);
        double least = 1e9;
        auto over = [&](double px, double py) { least = std::min(least, std::min(SurfaceY(px), kFloorTop) - py); };
        for (double along = -40; along <= 40; along += 10)
            over(x + along * std::cos(r) - 20 * std::sin(r), y + along * std::sin(r) + 20 * std::cos(r));
        for (VarId wheel : {v::wheel, v::wheel2}) {
            const Value w = at(tank)[wheel];
            if (Exists(w)) over(Real(w, v::phy_position_x), Real(w, v::phy_position_y) + 16);   // the rim
        }
        return least;
    }
};

TEST_P(IntoTheOther, AtFullSpeedItPushesOrStopsOnItsTracks) {
    const Ram ram = GetParam();
    AttachPad();
    if (HasFatalFailure()) return;
    // The piece stands deep enough for its feet to meet the floor.
    if (ram.hill) Make(o::obj_destruct_beasttale, kHillLeft, kHillTop);
    // Let down from over the ground under its middle and under either wheel: on a flank, from over
    // its middle alone, the wheel uphill began inside the hill and stayed caught there.
    auto restAt = [&](double x) {
        double top = kFloorTop;
        for (double along : {-kWheelAhead, 0.0, kWheelAhead}) top = std::min(top, GroundY(x + along));
        return top - 60;
    };
    Value mine = Tank(0, ram.mine, restAt(ram.mine)), theirs = Tank(1, ram.theirs, restAt(ram.theirs));
    GivePadTo(theirs);
    Frames(45);
    if (ram.mode != 2) game.KeyDown(kRightKey);
    if (ram.mode != 1) game.PadAxis(device_, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    double most[2] = {}, fastest[2] = {}, highest[2] = {};
    int risen[2] = {}, longest[2] = {};
    const int speed = Value(global[g::room_speed]).Int();
    for (int k = 0; k < 5 * speed; ++k) {
        Frames(1);
        for (int p = 0; p < 2; ++p) {
            const Value& t = p ? theirs : mine;
            most[p] = std::max(most[p], std::abs(Tilt(t)));
            fastest[p] = std::max(fastest[p], std::abs(Real(t, v::phy_speed)));
            const double rise = Rise(t);
            highest[p] = std::max(highest[p], rise);
            risen[p] = rise > kMostRise ? risen[p] + 1 : 0;
            longest[p] = std::max(longest[p], risen[p]);
        }
    }
    game.KeyUp(kRightKey);
    game.PadAxis(device_, SDL_CONTROLLER_AXIS_LEFTX, 0);
    for (int k = 0; k < 3 * speed && (std::abs(Real(mine, v::phy_speed)) > 0.5 || std::abs(Real(theirs, v::phy_speed)) > 0.5); ++k)
        Frames(1);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        const Value& t = p ? theirs : mine;
        const bool driven = ram.mode == 0 || ram.mode == p + 1;
        if (driven) {
            // Up a hill's flank from a short run a tank makes 5 to 7 px a step.
            EXPECT_GT(fastest[p], ram.hill ? 5 : 7) << "at full speed";
        }
        EXPECT_LE(most[p], kMostLean);
        EXPECT_LE(longest[p], kMostStepsRisen) << "thrown up, " << highest[p] << " px at the highest";
        EXPECT_TRUE(OnItsTracks(t)) << "leaning " << Tilt(t);
        EXPECT_LE(Rise(t), kMostRise) << "not on the ground";
    }
    EXPECT_LT(Real(mine, v::x), Real(theirs, v::x)) << "neither drove over the other";
    EXPECT_GE(Real(theirs, v::x) - Real(mine, v::x), 72) << "one lies on the other";
}

INSTANTIATE_TEST_SUITE_P(
    HeadOnAndIntoOneStanding, IntoTheOther,
    ::testing::Values(Ram{"Flat", false, 1200, 1900, 0}, Ram{"FlatIntoStanding", false, 1200, 1900, 1},
                      Ram{"FlatIntoStandingLeft", false, 1200, 1900, 2},
                      // Meeting on the peak, up the hill into the one standing there, and up its
                      // other flank into one standing on it.
                      Ram{"HillPeak", true, kPeak - 160, kPeak + 160, 0},
                      Ram{"UpHillIntoOneOnThePeak", true, kPeak - 360, kPeak + 40, 1},
                      Ram{"UpTheSlopeIntoOneStanding", true, kPeak, kPeak + 300, 2},
                      // The same from the other side, meeting on the flank, and down it into one
                      // standing below.
                      Ram{"UpHillIntoOneOnThePeakLeft", true, kPeak - 40, kPeak + 360, 2},
                      Ram{"Slope", true, kPeak, kPeak + 300, 0},
                      Ram{"DownTheSlopeIntoOneStanding", true, kPeak, kPeak + 200, 1}),
    [](const ::testing::TestParamInfo<Ram>& info) { return std::string(info.param.name); });

// Two tanks that came to lie against each other, side by side or one let down on the other's
// roof, driven apart: each drives off the other (the check that stops a tank against the other
// found the other both ways once their masks met, and neither could leave). One on the other's
// roof does not stay there: it slides off, by itself, onto the floor beside it.
struct Apart {
    const char* name;
    double mine, theirs, theirsAbove;   // the pad's tank let down this far over the keyboard's
};

class DrivenApart : public KeysAndPad, public ::testing::WithParamInterface<Apart> {};

TEST_P(DrivenApart, EachDrivesOffTheOther) {
    const Apart a = GetParam();
    AttachPad();
    if (HasFatalFailure()) return;
    Value mine = Tank(0, a.mine), theirs = Tank(1, a.theirs, kRest - a.theirsAbove);
    GivePadTo(theirs);
    Frames(a.theirsAbove > 0 ? 75 : 45);
    const double gap = Real(theirs, v::x) - Real(mine, v::x);
    if (a.theirsAbove > 0) {
        EXPECT_GE(gap, 80) << "it lies on the other's roof";
        EXPECT_NEAR(Real(theirs, v::y), Real(mine, v::y), 4) << "it is not on the floor, leaning " << Tilt(theirs);
    } else {
        ASSERT_LT(gap, 110) << "the two lie against each other";
    }
    game.KeyDown(kLeftKey);
    game.PadAxis(device_, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frames(60);
    game.KeyUp(kLeftKey);
    game.PadAxis(device_, SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_GT(Real(theirs, v::x) - Real(mine, v::x), gap + 150) << "driven apart for two seconds";
    EXPECT_TRUE(OnItsTracks(mine)) << "leaning " << Tilt(mine);
    EXPECT_TRUE(OnItsTracks(theirs)) << "leaning " << Tilt(theirs);
}

INSTANTIATE_TEST_SUITE_P(LyingAgainstEachOther, DrivenApart,
                         ::testing::Values(Apart{"SideBySide", 1200, 1310, 0}, Apart{"OneOnTheOthersRoof", 1200, 1220, 120}),
                         [](const ::testing::TestParamInfo<Apart>& info) { return std::string(info.param.name); });


// ---- A step with the other tank on it ----

// A step one platform high on the floor (its face at x 1356, its top 48 px up) with the pad's tank
// standing on it, `past` px past the face, and the keyboard's driven into the face from 300 px
// short of it, the key held for five seconds. The face is one the tracks crawl up; the other tank
// just past its top is not to be crawled onto, and one standing a little further on leaves the
// climb to the step's top free.
constexpr double kStepFace = 1356, kStepTop = 1152, kStepHigh = kFloorTop - kStepTop;

class UpAStep : public KeysAndPad {
protected:
    struct Drive {
        double highest = 0;   // the most the keyboard's tank rose over its place on the floor
        double x = 0;         // where it stood at the end
    };
    Drive DriveAt(double past) {
        Drive out;
        AttachPad();
        if (HasFatalFailure()) return out;
        Make(o::obj_platform_6x1, kStepFace + 144, kStepTop + 24);
        Value mine = Tank(0, kStepFace - 300), theirs = Tank(1, kStepFace + past, kStepTop - 28);
        GivePadTo(theirs);
        Frames(45);
        const double floor = Real(mine, v::y);
        game.KeyDown(kRightKey);
        const int speed = Value(global[g::room_speed]).Int();
        for (int k = 0; k < 5 * speed; ++k) {
            Frames(1);
            out.highest = std::max(out.highest, floor - Real(mine, v::y));
        }
        game.KeyUp(kRightKey);
        Frames(speed);
        out.x = Real(mine, v::x);
        return out;
    }
};

// The other's hull reaching back over the face's edge: the tank pressed against it, a hair short
// of its mask, read the face under it as one to crawl, and climbed up under and onto the other.
// It stays at the face's foot, its nose raised against it at most.
class UpAStepUnderTheOther : public UpAStep, public ::testing::WithParamInterface<double> {};

TEST_P(UpAStepUnderTheOther, ItStaysAtTheFoot) {
    const Drive d = DriveAt(GetParam());
    if (HasFatalFailure()) return;
    EXPECT_LT(d.highest, kStepHigh / 2) << "risen up the face under the other";
}

INSTANTIATE_TEST_SUITE_P(ItsHullOverTheEdge, UpAStepUnderTheOther, ::testing::Values(35.0, 40.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Past" + std::to_string((int)info.param);
                         });

// The other standing 160 px past the face, its hull's end 120 px past it: the tank climbs to the
// step's top, both its track wheels past the face, and drives on to the other.
TEST_F(UpAStep, WithTheOtherFurtherOnItClimbsOntoTheStep) {
    const Drive d = DriveAt(160);
    if (HasFatalFailure()) return;
    EXPECT_GT(d.highest, kStepHigh - 4) << "up on the step";
    EXPECT_GT(d.x, kStepFace + kWheelAhead + 16) << "its back wheel still on the face";
}

// ---- Rams on the arenas ----

// Head on at full speed on the peak of every hill piece and on every bridge of every arena, its
// bridges, ramps and fields kept (what stands on the ground and the drops are taken away): each
// tank is let down 300 px from the place, one on either side, comes to rest and is driven at the
// other, the keyboard's by its key and the pad's by its stick, held for six seconds, then let go.
// From three seconds after they meet to two seconds after they are let go, neither lies on the
// other (one came to lie on the other's nose or barrel, at a lean, for as long as both drove on)
// and neither leans past the limit. They meet on the place and 60 px either side of it, on the
// hill's flanks: nose to nose there, one a little higher, one came to lie by its nose on the
// other's nose or roof edge, its hull over little of the other's.
struct OffMeeting {
    const char* name;
    double along;
};
constexpr OffMeeting kOffMeeting[] = {{"OnIt", 0}, {"LeftOfIt", -60}, {"RightOfIt", 60}};
class RamsOnTheArenas : public ::testing::TestWithParam<std::tuple<int, int>> {};

namespace rams {

std::vector<b2Body*> BodiesOf(const Value& tank) {
    std::vector<b2Body*> out;
    out.push_back(cars_test::Body(tank));
    for (VarId part : {v::wheel, v::wheel2, v::tankcanon}) {
        const Value id = at(tank)[part];
        if (b::instance_exists(id)) out.push_back(cars_test::Body(id));
    }
    return out;
}

// The span of the room's x that a body's solid polygons cover.
std::pair<double, double> Shadow(b2Body* body) {
    double lo = 1e9, hi = -1e9;
    for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        if (f->IsSensor() || f->GetType() != b2Shape::e_polygon) continue;
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < poly->m_count; ++i) {
            const double x = body->GetWorldPoint(poly->m_vertices[i]).x / cars_test::kScale;
            lo = std::min(lo, x), hi = std::max(hi, x);
        }
    }
    return {lo, hi};
}

// Whether the other tank holds `tank` up: a contact of the hull with the other's hull (or, with
// `barrel`, its barrel) that pushes it upwards.
bool HeldUp(const Value& tank, const Value& other, bool barrel) {
    b2Body* hull = cars_test::Body(tank);
    const Value cannon = at(other)[v::tankcanon];
    b2Body* by = barrel ? (b::instance_exists(cannon) ? cars_test::Body(cannon) : nullptr) : cars_test::Body(other);
    if (!hull || !by) return false;
    for (b2ContactEdge* e = hull->GetContactList(); e; e = e->next) {
        if (!e->contact->IsTouching() || e->other != by) continue;
        b2WorldManifold m;
        e->contact->GetWorldManifold(&m);
        // The normal runs from fixture A to fixture B; turned to push the hull away from the other.
        const double ny = e->contact->GetFixtureA()->GetBody() == hull ? -m.normal.y : m.normal.y;
        if (ny < -0.5) return true;
    }
    return false;
}

// Both track wheels on the ground: from each wheel's axle, towards the tank's underside, a body
// that is neither tank's within a few pixels past the rim (a wheel's contacts come and go as it
// bounces on its springs, and its own probe takes the other tank for ground).
bool BothWheelsDown(const Value& tank, const Value& other) {
    struct Ray : b2RayCastCallback {
        std::vector<b2Body*> ignored;
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
            if (f->IsSensor() || std::find(ignored.begin(), ignored.end(), f->GetBody()) != ignored.end()) return -1;
            hit = true;
            return fraction;
        }
    };
    Ray ray;
    ray.ignored = BodiesOf(tank);
    std::vector<b2Body*> theirs = BodiesOf(other);
    ray.ignored.insert(ray.ignored.end(), theirs.begin(), theirs.end());
    const double r = Value(at(tank)[v::phy_rotation]).Real() * M_PI / 180;
    const b2Vec2 down((float)-std::sin(r), (float)std::cos(r));
    for (VarId wheel : {v::wheel, v::wheel2}) {
        const Value w = at(tank)[wheel];
        b2Body* body = b::instance_exists(w) ? cars_test::Body(w) : nullptr;
        if (!body) return false;
        const float reach = (float)((16 + 6) * cars_test::kScale);
        ray.hit = false;
        body->GetWorld()->RayCast(&ray, body->GetPosition(), body->GetPosition() + reach * down);
        if (!ray.hit) return false;
    }
    return true;
}

// Whether `tank` lies on the other: its hull over the other's hull by more than a quarter of its
// length (hulls nose to nose on a slope or a peak overlap by their corners alone); or held up by
// the other's barrel; or, off its own tracks and raised over the other (by more than the other's
// roof stands over its origin), held up by the other's hull: lying by its nose on the other's nose
// or roof edge. Two that meet nose to nose on a peak's flanks touch corner to corner, one a little
// higher.
bool LiesOnTheOther(const Value& tank, const Value& other) {
    const auto mine = Shadow(cars_test::Body(tank)), theirs = Shadow(cars_test::Body(other));
    const double overlap = std::min(mine.second, theirs.second) - std::max(mine.first, theirs.first);
    const double rise = Value(at(other)[v::y]).Real() - Value(at(tank)[v::y]).Real();
    if ((overlap > 24 && rise > 0) || HeldUp(tank, other, true)) return true;
    return rise > 24 && HeldUp(tank, other, false) && !BothWheelsDown(tank, other);
}

// The places of an arena to meet at: the highest point of each hill piece's ground, and the middle
// of each bridge on the ground's level.
std::vector<std::pair<std::string, double>> MeetingPlaces() {
    std::vector<std::pair<std::string, double>> out;
    const int n = Value(b::instance_number(o::obj_destruct_parent)).Int();
    for (int k = 0; k < n; ++k) {
        auto t = at(b::instance_find(o::obj_destruct_parent, k));
        const double x0 = Value(t[v::x]).Real();
        const double w = Value(t[v::csize]).Real() * Value(t[v::width]).Real();
        double peak = x0 + 40, top = 1e9;
        for (double x = x0 + 40; x <= x0 + w - 40; x += 4) {
            const double y = SurfaceY(x);
            if (y < top) top = y, peak = x;
        }
        out.push_back({"the peak of " + std::string(Value(b::object_get_name(t[v::object_index])).Text()), peak});
    }
    const int bridges = Value(b::instance_number(o::obj_platform_6x1)).Int();
    for (int k = 0; k < bridges; ++k) {
        auto p = at(b::instance_find(o::obj_platform_6x1, k));
        if (Value(p[v::y]).Real() > 560) out.push_back({"a bridge", Value(p[v::x]).Real()});
    }
    return out;
}

// Whether the level holds the point: the terrain's surface above it, or a part's box about it.
bool LevelAt(double x, double y) {
    if (SurfaceY(x) <= y) return true;
    for (ObjectId kind : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent})
        if (b::instance_position(x, y, kind) != -4) return true;
    return false;
}

// The top of the level under x, below the arena's high bridges and fields.
double RestY(double x) {
    for (double y = 440; y < 1080; y += 2)
        for (double along : {-kWheelAhead, 0.0, kWheelAhead})
            if (LevelAt(x + along, y)) return y - 60;
    return 1080 - 60;
}

}  // namespace rams

TEST_P(RamsOnTheArenas, HeadOnAtFullSpeedEachEndsOnItsOwnTracks) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    ASSERT_TRUE(EnterArena(game, std::get<0>(GetParam())));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int speed = game.Global(g::room_speed).Int();
    const Value tanks[2] = {game.Global(g::player)[0], game.Global(g::player)[1]};
    const double w = game.Global(g::room_width).Real();
    std::vector<std::pair<std::string, double>> places;
    {
        Frame frame("test", nullptr, nullptr);
        places = rams::MeetingPlaces();
    }
    // The count-down's end turns every tank round and back, remaking its wheels where the tank
    // stood at the step's start: that is over before the tanks are moved, or their wheels would be
    // left behind.
    game.Step(speed);
    // What stands on the ground is taken away, and the battle's drops as they come, which land on
    // the tanks: the rams are the ground's.
    auto clear = [] {
        std::vector<Value> gone;
        for (ObjectId kind : {o::obj_dynamic_parent, o::obj_crate_parent, o::obj_ammobox_parent, o::obj_spawn_specialcrates,
                              o::obj_shop_spawner})
            for (int k = 0; k < Value(b::instance_number(kind)).Int(); ++k) gone.push_back(b::instance_find(kind, k));
        for (const Value& id : gone) b::instance_destroy(id);
    };
    {
        Frame frame("test", nullptr, nullptr);
        clear();
    }
    constexpr double kRun = 300;
    const double off = kOffMeeting[std::get<1>(GetParam())].along;
    for (const auto& [name, meet] : places) {
        SCOPED_TRACE(name + " at x " + std::to_string((int)meet));
        {
            Frame frame("test", nullptr, nullptr);
            double xs[2], ys[2];
            for (int p = 0; p < 2; ++p) {
                xs[p] = std::fmod(meet + off + (p == 0 ? -kRun : kRun) + w, w);
                ys[p] = rams::RestY(xs[p]);
            }
            for (int p = 0; p < 2; ++p) {
                Put(tanks[p], xs[p], ys[p]);
                // The battle's clock is kept up, and neither is worn down by the rams before.
                at(tanks[p])[v::criticalhp] = 100;
            }
            o::obj_control[v::turntime] = 120;
            clear();
        }
        game.Step(speed);
        game.KeyDown(kRightKey);
        game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, -32767);
        int met = -1, lying[2] = {}, leaning[2] = {};
        for (int k = 0; k < 8 * speed; ++k) {
            if (k == 6 * speed) {
                game.KeyUp(kRightKey);
                game.PadAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 0);
            }
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            clear();
            const double gap = std::abs(std::remainder(Real(tanks[0], v::x) - Real(tanks[1], v::x), w));
            if (met < 0 && gap < 120) met = k;
            if (met < 0 || k < met + 3 * speed) continue;
            for (int p = 0; p < 2; ++p) {
                if (rams::LiesOnTheOther(tanks[p], tanks[1 - p])) lying[p] += 1;
                if (!OnItsTracks(tanks[p])) leaning[p] += 1;
            }
        }
        ASSERT_GE(met, 0) << "the tanks never met";
        Frame frame("test", nullptr, nullptr);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE("player " + std::to_string(p));
            EXPECT_EQ(lying[p], 0) << "steps lying on the other from 3 s after the ram";
            EXPECT_EQ(leaning[p], 0) << "steps leaning past " << kMostLean;
            EXPECT_FALSE(rams::LiesOnTheOther(tanks[p], tanks[1 - p]))
                << "at the end, at " << Real(tanks[p], v::x) << "," << Real(tanks[p], v::y) << " leaning "
                << Tilt(tanks[p]) << ", the other at " << Real(tanks[1 - p], v::x) << "," << Real(tanks[1 - p], v::y)
                << " leaning " << Tilt(tanks[1 - p]);
        }
    }
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(EveryArena, RamsOnTheArenas, ::testing::Combine(::testing::Range(23, 40), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "Room" + std::to_string(std::get<0>(info.param)) + kOffMeeting[std::get<1>(info.param)].name;
                         });

// One tank thrown onto the other's barrel, lowered towards it (a shot fired point blank threw one
// there): the keyboard's tank turns its barrel down at the other, which is let down tilted over it,
// neither driven. It does not stay lying on the barrel (it lay there at a lean, the barrel pressed
// down to the end of its turn, for as long as nobody drove): from three seconds after it is let
// down, for two more, neither lies on the other and both are on their tracks.
struct OnTheBarrel {
    const char* name;
    double theirs, above, tilt;   // the pad's tank: its x, how far over the floor, its lean
};

class ThrownOntoTheBarrel : public KeysAndPad, public ::testing::WithParamInterface<OnTheBarrel> {};

// The tank turned about its origin by `deg`, its wheels and cannon with it.
void TiltBy(const Value& tank, double deg) {
    const double r = deg * M_PI / 180, c = std::cos(r), sn = std::sin(r);
    const double x = Value(at(tank)[v::phy_position_x]).Real(), y = Value(at(tank)[v::phy_position_y]).Real();
    for (VarId part : {v::wheel, v::wheel2, v::tankcanon}) {
        const Value id = at(tank)[part];
        if (!b::instance_exists(id)) continue;
        const double dx = Value(at(id)[v::phy_position_x]).Real() - x, dy = Value(at(id)[v::phy_position_y]).Real() - y;
        at(id)[v::phy_position_x] = x + dx * c - dy * sn;
        at(id)[v::phy_position_y] = y + dx * sn + dy * c;
        at(id)[v::phy_rotation] = Value(at(id)[v::phy_rotation]).Real() + deg;
    }
    at(tank)[v::phy_rotation] = deg;
}

TEST_P(ThrownOntoTheBarrel, ItSlidesOffOntoItsTracks) {
    const OnTheBarrel c = GetParam();
    AttachPad();
    if (HasFatalFailure()) return;
    constexpr int kRightArrow = 39;
    Value mine = Tank(0, 1200);
    Frames(30);
    // The barrel turned clockwise from straight up, down past level towards the other.
    game.KeyDown(kRightArrow);
    Frames(40);
    game.KeyUp(kRightArrow);
    Frames(15);
    Value theirs = Tank(1, c.theirs, kRest - c.above);
    GivePadTo(theirs);
    TiltBy(theirs, c.tilt);
    const int speed = Value(global[g::room_speed]).Int();
    int lying = 0, leaning = 0;
    for (int k = 0; k < 5 * speed; ++k) {
        Frames(1);
        if (k < 3 * speed) continue;
        if (rams::LiesOnTheOther(theirs, mine) || rams::LiesOnTheOther(mine, theirs)) lying += 1;
        if (!OnItsTracks(theirs) || std::abs(Tilt(theirs)) > 6) leaning += 1;
    }
    EXPECT_EQ(lying, 0) << "steps lying on the other, at " << Real(theirs, v::x) << "," << Real(theirs, v::y) << " leaning "
                        << Tilt(theirs) << ", the barrel at " << Real(Cannon(mine), v::phy_rotation);
    EXPECT_EQ(leaning, 0) << "steps leaning, at the end " << Tilt(theirs);
    EXPECT_TRUE(OnItsTracks(mine)) << "leaning " << Tilt(mine);
}

INSTANTIATE_TEST_SUITE_P(PointBlank, ThrownOntoTheBarrel,
                         ::testing::Values(OnTheBarrel{"NoseUp", 1290, 40, 15}, OnTheBarrel{"FartherNoseUp", 1300, 40, 20},
                                           OnTheBarrel{"Nearer", 1280, 40, 10}, OnTheBarrel{"NoseDown", 1290, 40, -15}),
                         [](const ::testing::TestParamInfo<OnTheBarrel>& info) { return std::string(info.param.name); });

}  // namespace tracks
}  // namespace tank_test

