// The build round's helicopters on the first course, flown as players fly them: the hood of steps
// over the gate's end is no wall to a helicopter, which is a kinematic body moved by setting its
// position. A player who lays a part in the gulf flies over the hood and down through it, or under
// its steps, from wherever the round put the helicopter.
#include "match_walk.h"

namespace title_menu_test {
namespace {

// Where a part laid in the gulf takes a car across: the helicopter has to get there.
constexpr double kZoneLeft = 1700, kZoneRight = 2300, kZoneTop = 1800, kZoneBottom = 1970;
// Over the hood's steps (x 1392 to 1776, y 1464 to 1626) and under them.
constexpr double kOverHood = 1300, kAcrossHood = 1600, kUnderHood = 1700;
constexpr double kNear = 8;
// The placer's grid.
constexpr double kCell = 24;
// A few seconds of flight; straight there takes under four.
constexpr int kFewSeconds = 6 * 60;

class CopterOverTheHood : public MatchWalk {
protected:
    // The keyboard's player and a pad's, each in a car parked on the set-up room's start
    // platform, raced on the first course until time is up and its build round lets them fly.
    void WalkToTheFirstBuildRound() {
        game.Seed(21);
        Start(true);
        EnterParty();
        WalkIntoTheMatch(&pad);
        if (HasFatalFailure()) return;
        StepToRoom(kFirstCourse, 120);
        ASSERT_EQ(game.Global(g::room), Value(kFirstCourse));
        game.Step(2);
        game.KeyTap(kSpace);
        ASSERT_TRUE(StepUntil([&] { return Racing(2); }, 600));
        ASSERT_TRUE(StepUntil([&] { return game.Get(o::obj_control, v::build) == Value(1); }, 3000));
        ASSERT_TRUE(StepUntil([&] { return game.Get(o::obj_control, v::fly) == Value(1); }, 600));
        ASSERT_EQ(PlayerState(0), 2);
        ASSERT_EQ(PlayerState(1), 2);
    }

    struct Flight {
        std::vector<std::pair<double, double>> legs;  // the places flown to in turn
        size_t leg = 0;
        int frames = -1;  // when it came into the landing zone
        double x = 0, y = 0;
    };
    void Where(int slot, Flight& f) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(slot);
        f.x = Value(at(id)[v::x]).Real();
        f.y = Value(at(id)[v::y]).Real();
    }
    // The keyboard's bound keys for player 0, the pad's stick for player 1, held toward the leg's
    // place: the way a player flies, a direction at a time and both at once on a diagonal.
    void Steer(int slot, int sx, int sy) {
        if (slot == 1) {
            game.PadAxis(pad, 0, sx * kStickFull);
            game.PadAxis(pad, 1, sy * kStickFull);
            return;
        }
        auto key = [&](GlobalId bound) { return (int)Value(game.Global(bound)).Int64(); };
        for (GlobalId bound : {g::kb_key_right, g::kb_key_left, g::kb_key_up, g::kb_key_down}) game.KeyUp(key(bound));
        if (sx) game.KeyDown(key(sx > 0 ? g::kb_key_right : g::kb_key_left));
        if (sy) game.KeyDown(key(sy > 0 ? g::kb_key_down : g::kb_key_up));
    }
    static bool InZone(const Flight& f) {
        return f.x >= kZoneLeft && f.x <= kZoneRight && f.y >= kZoneTop && f.y <= kZoneBottom;
    }
    // Both helicopters fly their legs at once, frame by frame, for at most `frames` frames.
    void Fly(Flight (&flights)[2], int frames) {
        for (int k = 0; k < frames; ++k) {
            bool flying = false;
            for (int slot = 0; slot < 2; ++slot) {
                Flight& f = flights[slot];
                Where(slot, f);
                if (f.frames < 0 && InZone(f) && f.leg + 1 >= f.legs.size()) f.frames = k;
                int sx = 0, sy = 0;
                while (f.leg < f.legs.size()) {
                    const auto [tx, ty] = f.legs[f.leg];
                    sx = std::abs(tx - f.x) < kNear ? 0 : (tx > f.x ? 1 : -1);
                    sy = std::abs(ty - f.y) < kNear ? 0 : (ty > f.y ? 1 : -1);
                    if (sx || sy) break;
                    ++f.leg;
                }
                Steer(slot, sx, sy);
                flying = flying || sx || sy;
            }
            if (!flying) break;
            game.Step(1);
        }
        Steer(0, 0, 0);
        Steer(1, 0, 0);
        game.Step(2);
    }
    // A 6 x 1 platform handed to the player and taken in hand, its ghost following the helicopter.
    void PartInHand(int slot) {
        Value hud;
        {
            Frame frame("test", nullptr, nullptr);
            s::qs_list_add(global[g::partslist][slot], global[g::trackpart][0][3]);
            s::qs_list_add(global[g::cat_info][slot], 0);
            s::qs_list_add(global[g::part_info][slot], 3);
            hud = Value(global[g::gui])[slot];
        }
        for (int k = 0; k < 30 && game.Get(hud, v::partchosen) != Value(1); ++k) {
            if (slot == 1) {
                PadTap(pad, kPadA);
            } else {
                const int place = (int)Value(game.Global(g::kb_key_place)).Int64();
                game.KeyDown(place);
                game.Step(1);
                game.KeyUp(place);
                game.Step(1);
            }
        }
        ASSERT_EQ(game.Get(hud, v::partchosen), Value(1)) << "player " << slot << "'s part in hand";
    }

    // One-frame presses of a direction, each let go for a frame: how a player taps at a low frame
    // rate, where a quarter of a second is one frame.
    void Taps(int slot, int sy, int count) {
        for (int k = 0; k < count; ++k) {
            Steer(slot, 0, sy);
            game.Step(1);
            Steer(slot, 0, 0);
            game.Step(1);
        }
        game.Step(4);
    }

    int pad = -1;
    // Both helicopters in the build round with a platform in hand, brought by long presses (which
    // leave them where let go, off the middle of a cell) the keyboard's over the hood and the pad's
    // under it.
    void OverAndUnderTheHoodWithPartsInHand() {
        WalkToTheFirstBuildRound();
        if (HasFatalFailure()) return;
        PartInHand(0);
        PartInHand(1);
        if (HasFatalFailure()) return;
        Flight start[2] = {{{{kAcrossHood, kOverHood}}}, {{{1500, kUnderHood}}}};
        Fly(start, kFewSeconds);
    }
};

// From the round's start the keyboard's helicopter flies up over the hood and down through its
// steps into the gulf, while the pad's flies down and under the steps into it; then, each with a
// platform in hand, they swap ways from where they are: the pad's up through the steps and down
// again, the keyboard's back under the hood and into the gulf once more. Every way reaches the
// landing zone within a few seconds.
TEST_F(CopterOverTheHood, TheHelicoptersFlyOverAndUnderTheFirstCoursesHoodIntoTheGulf) {
    WalkToTheFirstBuildRound();
    if (HasFatalFailure()) return;
    Flight start[2];
    for (int slot = 0; slot < 2; ++slot) Where(slot, start[slot]);
    Flight first[2] = {
        {{{start[0].x, kOverHood}, {kAcrossHood, kOverHood}, {kAcrossHood, 1900}, {2000, 1900}}},
        {{{start[1].x, kUnderHood}, {2000, kUnderHood}, {2000, 1900}}},
    };
    Fly(first, kFewSeconds);
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_GE(first[slot].frames, 0) << "helicopter " << slot << " came to rest at " << first[slot].x << ", "
                                         << first[slot].y << " on its way " << (slot ? "under" : "over") << " the hood";

    PartInHand(0);
    PartInHand(1);
    if (HasFatalFailure()) return;
    Flight second[2] = {
        {{{2000, kUnderHood}, {1300, kUnderHood}, {1300, 1900}, {1800, 1900}}},
        {{{kAcrossHood, 1900}, {kAcrossHood, kOverHood}, {kAcrossHood, 1900}, {2000, 1900}}},
    };
    Fly(second, kFewSeconds);
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_GE(second[slot].frames, 0) << "helicopter " << slot << " with a part in hand came to rest at "
                                          << second[slot].x << ", " << second[slot].y;
    EXPECT_EQ(game.Get(o::obj_control, v::build), Value(1)) << "all of it in the build round";
}

// With a platform in hand, a tap steps the placer one cell: however quickly the taps come, each
// ends with the helicopter over the middle of the next cell from where that tap began, even one
// that begins while the helicopter still glides from the tap before. A run of taps takes the
// keyboard's helicopter down from over the hood through its steps and the lintel's row, and the
// pad's up from under them, a cell a tap, then each back the way it came.
TEST_F(CopterOverTheHood, EveryQuickTapStepsTheHeldPartOneCellThroughTheHood) {
    OverAndUnderTheHoodWithPartsInHand();
    if (HasFatalFailure()) return;
    constexpr int kTaps = 12;
    const struct {
        int slot, sy;
    } runs[] = {{0, 1}, {1, -1}, {0, -1}, {1, 1}};
    for (const auto& run : runs) {
        Flight before, after;
        Where(run.slot, before);
        Taps(run.slot, run.sy, kTaps);
        Where(run.slot, after);
        const double cell = std::floor(before.y / kCell) + run.sy * kTaps;
        EXPECT_NEAR(after.y, cell * kCell + kCell / 2, 0.01)
            << "helicopter " << run.slot << " tapped " << (run.sy > 0 ? "down" : "up") << " " << kTaps
            << " times from " << before.y;
        EXPECT_NEAR(after.x, before.x, 0.01) << "helicopter " << run.slot;
    }
    EXPECT_EQ(game.Get(o::obj_control, v::build), Value(1)) << "all of it in the build round";
}

// On a loaded machine drawing four frames a second, a press held for a second is four steps, as
// long as a tap of a tenth of a second is at full speed: it flies on and stays where it is let go,
// and does not glide back to the cell after the one it began in. Held presses take the keyboard's
// helicopter down from over the hood through its steps and the pad's up from under them; a
// one-step tap there still steps the held part a cell.
TEST_F(CopterOverTheHood, OnASlowMachineAHeldPressFliesOnThroughTheHoodAndATapStillStepsACell) {
    OverAndUnderTheHoodWithPartsInHand();
    if (HasFatalFailure()) return;
    game.ClockFrameRate(4);
    constexpr int kSecondsHeld = 8, kStepsHeld = 4;
    constexpr double kHoodTop = 1464, kHoodBottom = 1626;
    for (const int slot : {0, 1}) {
        const int sy = slot == 0 ? 1 : -1;
        for (int k = 0; k < kSecondsHeld; ++k) {
            Flight before, letGo, rest;
            Where(slot, before);
            Steer(slot, 0, sy);
            game.Step(kStepsHeld);
            Steer(slot, 0, 0);
            Where(slot, letGo);
            game.Step(kStepsHeld);
            Where(slot, rest);
            EXPECT_GT((letGo.y - before.y) * sy, kStepsHeld * 11) << "helicopter " << slot << " from " << before.y;
            EXPECT_EQ(rest.y, letGo.y) << "helicopter " << slot << " held for a second from " << before.y;
        }
        Flight through;
        Where(slot, through);
        if (slot == 0) {
            EXPECT_GT(through.y, kHoodBottom) << "the keyboard's helicopter under the hood";
        } else {
            EXPECT_LT(through.y, kHoodTop) << "the pad's helicopter over the hood";
        }
        Taps(slot, sy, 1);
        Flight tapped;
        Where(slot, tapped);
        EXPECT_NEAR(tapped.y, (std::floor(through.y / kCell) + sy) * kCell + kCell / 2, 0.01)
            << "helicopter " << slot << " tapped from " << through.y;
    }
    game.ClockFrameRate(0);
    EXPECT_EQ(game.Get(o::obj_control, v::build), Value(1)) << "all of it in the build round";
}

}  // namespace
}  // namespace title_menu_test
