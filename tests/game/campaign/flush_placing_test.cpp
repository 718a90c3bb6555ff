// Parts set flush against the course as a keys player sets them: the helicopter flown near with a
// direction key held, then tapped a tenth of a second (three steps) at a time until the placer
// stands where the part fits. Level 12's bouncy castle fills its gap flush with the floor on both
// sides and level 14's force field stands on the floor flush against the ice face: each place is
// reached from either side, is free (touching is no overlap), and a cell further into the course
// is not; the ghost tells which in its colours, its picture's tint and its outline's.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "campaign_courses.h"
#include "harness/call_recorder.h"

namespace campaign_test {
namespace {

constexpr int kTap = 3;   // steps of a tenth of a second's tap

class FlushPlacing : public CampaignDrive {
protected:
    Value Placer() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_find(o::obj_trackpart_placer, 0);
    }
    double PlacerAt(VarId axis) const { return Value(game.Get(Placer(), axis)).Real(); }
    bool Free() const { return game.Get(Placer(), v::free) == Value(1); }
    // The colours the held part's ghost is drawn in: its picture's tint and its outline's (-1 for
    // none, -2 for lines of more than one colour).
    std::pair<double, double> GhostColours() const {
        Frame frame("test", nullptr, nullptr);
        const Value placer = b::instance_find(o::obj_trackpart_placer, 0);
        const Value ghost = at(placer)[v::trackpart_sprite][at(placer)[v::cat]][at(placer)[v::part]];
        CallRecorder draws({"draw_sprite_ext", "draw_line_width_color"});
        TSL_WITH(placer) { b::event_perform(k::ev_draw, 0); }
        double tint = -1, outline = -1;
        for (const RecordedCall& c : draws.Of("draw_sprite_ext"))
            if (c.Arg(0) == ghost.Real()) tint = c.Arg(7);
        const std::vector<RecordedCall> lines = draws.Of("draw_line_width_color");
        for (const RecordedCall& c : lines) {
            const double col = c.Arg(5) == c.Arg(6) ? c.Arg(5) : -2;
            outline = outline == -1 || outline == col ? col : -2;
        }
        if (lines.size() != 4) outline = -1;
        return {tint, outline};
    }
    double Tint(bool free) const { return Value(game.Global(g::colour)[free ? 3 : 2]).Real(); }

    // The inventory cursor moved to the part and the place key pressed: the part in hand.
    void TakeInHand(int cat, int part) {
        const int slot = SlotOf(cat, part);
        ASSERT_GE(slot, 0) << "the drop holds part " << cat << ", " << part;
        for (int k = 0; k < 40 && game.Get(Hud(), v::selected) != Value(slot); ++k) {
            Tap(kUiRight);
            game.Step(12);
        }
        ASSERT_EQ(game.Get(Hud(), v::selected), Value(slot));
        Tap(kPlaceKey);
        game.Step(2);
        ASSERT_EQ(game.Get(Hud(), v::partchosen), Value(1)) << "the part in hand";
    }
    // Steps until the helicopter has hung still for two of them.
    void Rest() {
        double x = CarVar(v::x), y = CarVar(v::y);
        for (int still = 0, k = 0; k < 40 && still < 2; ++k) {
            game.Step(1);
            still = CarVar(v::x) == x && CarVar(v::y) == y ? still + 1 : 0;
            x = CarVar(v::x);
            y = CarVar(v::y);
        }
    }
    // The placer brought to `to` on one axis: a key held while it is more than two cells away,
    // then taps, each one cell on.
    void Bring(VarId axis, double to, int plus, int minus) {
        for (int k = 0; k < 900 && std::abs(PlacerAt(axis) - to) > 48; ++k) {
            const int key = PlacerAt(axis) < to ? plus : minus;
            game.KeyDown(key);
            game.Step(1);
            if (std::abs(PlacerAt(axis) - to) <= 48) game.KeyUp(key);
        }
        game.KeyUp(plus);
        game.KeyUp(minus);
        Rest();
        for (int k = 0; k < 4 && PlacerAt(axis) != to; ++k) {
            const double before = PlacerAt(axis);
            const int key = before < to ? plus : minus;
            game.KeyDown(key);
            game.Step(kTap);
            game.KeyUp(key);
            Rest();
            ASSERT_EQ(PlacerAt(axis), before + (key == plus ? 24 : -24)) << "a tap steps one cell";
        }
        ASSERT_EQ(PlacerAt(axis), to) << "the taps reach it";
    }
    void BringTo(double x, double y) {
        Bring(v::y, y, kDownKeyWasd, kUpKey);
        if (HasFatalFailure()) return;
        Bring(v::x, x, kRightKey, kLeftKey);
    }
    // The walk to the level's build round with the part in hand.
    void InHandOn(int level, int cat, int part) {
        WalkIn(level, kSeed);
        if (IsSkipped() || HasFatalFailure()) return;
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        CatchTheCrates();
        if (HasFatalFailure()) return;
        TakeInHand(cat, part);
    }
};

struct FlushPart {
    const char* what;
    int level, cat, part;
    double x, y;         // where it stands flush
    double fromX[2];     // where the helicopter comes from, either side
    int intoX, intoY;    // a cell from there into the course
};

void PrintTo(const FlushPart& p, std::ostream* os) { *os << p.what; }

const FlushPart kFlushParts[] = {
    {"level 12's bouncy castle in its gap", 12, 2, 1, 4656, 1800, {3792, 5496}, -1, 0},
    {"level 14's force field on the floor against the ice face", 14, 2, 9, 2592, 1680, {1896, 3192}, 0, 1},
};

class FlushPlacingOf : public FlushPlacing, public ::testing::WithParamInterface<FlushPart> {};

TEST_P(FlushPlacingOf, ReachedByTapsFromEitherSideFreeFlushAndRefusedACellIntoTheCourse) {
    const FlushPart& p = GetParam();
    for (double fromX : p.fromX) {
        SCOPED_TRACE("the helicopter coming from x " + std::to_string(static_cast<int>(fromX)));
        InHandOn(p.level, p.cat, p.part);
        if (IsSkipped() || HasFatalFailure()) return;
        BringTo(fromX, p.y - 240);
        if (HasFatalFailure()) return;
        BringTo(p.x, p.y);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(Free()) << "flush against the course and touching it, over nothing";
        // The ghost says so in the accepted colour, its picture tinted and its outline opaque (over
        // level 12's magenta sky the translucent picture alone read as refused).
        EXPECT_EQ(GhostColours(), std::make_pair(Tint(true), Tint(true)));
        // A cell on into the floor beside it or under it.
        const int in = p.intoX > 0 ? kRightKey : p.intoX < 0 ? kLeftKey : kDownKeyWasd;
        const int out = p.intoX > 0 ? kLeftKey : p.intoX < 0 ? kRightKey : kUpKey;
        for (int key : {in, out}) {
            game.KeyDown(key);
            game.Step(2);
            game.KeyUp(key);
            Rest();
            const bool inside = key == in;
            ASSERT_EQ(PlacerAt(v::x), p.x + (inside ? 24 * p.intoX : 0));
            ASSERT_EQ(PlacerAt(v::y), p.y + (inside ? 24 * p.intoY : 0));
            EXPECT_EQ(Free(), !inside) << (inside ? "a cell into the course" : "flush again");
            EXPECT_EQ(GhostColours(), std::make_pair(Tint(!inside), Tint(!inside)));
        }
        const int before = InventorySize();
        Tap(kPlaceKey);
        game.Step(3);
        EXPECT_EQ(InventorySize(), before - 1) << "the part went down";
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, FlushPlacingOf, ::testing::ValuesIn(kFlushParts),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace campaign_test
