// The placer's ghost as its draw event draws it: the part's sprite tinted free or blocked, the
// aeroplane mirrored rather than turned, the hand and the saw in their own colours, the wand's
// stars, and nothing for a ready player or an empty hand.
#include <cmath>
#include <memory>

#include "graphics/draw_state.h"
#include "harness/builtin_spy.h"
#include "placer_room.h"

namespace build_test {
namespace {

struct Drawn {
    double sprite, frame, x, y, xscale, yscale, angle, colour, alpha;
};

class PlacerDraw : public PlacerRoom {
protected:
    void SetUp() override {
        PlacerRoom::SetUp();
        heli = Ready(0, 1000, 500, 1, 1);
        hud = global[g::gui][0];
        placer = PlacerOf(hud);
        Frames(1);   // the placer at (1128, 480)
    }
    void Hold(int cat, int part, double rot = 0, double flip = -1) {
        at(hud)[v::cat] = cat;
        at(hud)[v::part] = part;
        Frames(1);
        at(placer)[v::rot] = rot;
        at(placer)[v::flip] = flip;
    }
    std::vector<Drawn> Draw() {
        recorder.reset();
        recorder = std::make_unique<CallRecorder>(std::vector<std::string>{"draw_sprite_ext", "part_particles_create",
                                                                           "draw_set_colour"});
        Perform(placer, 8, 0);
        std::vector<Drawn> out;
        for (const RecordedCall& c : recorder->Of("draw_sprite_ext"))
            out.push_back({c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3), c.Arg(4), c.Arg(5), c.Arg(6), c.Arg(7), c.Arg(8)});
        return out;
    }
    Value heli, hud, placer;
    std::unique_ptr<CallRecorder> recorder;
};

TEST_F(PlacerDraw, TheAeroplaneIsMirroredAt180AndNeverTurned) {
    struct Case {
        double rot, sprite, xscale;
    };
    for (Case c : {Case{0, 309, 1}, Case{90, 311, 1}, Case{180, 309, -1}, Case{270, 311, 1}}) {
        Hold(2, 0);
        at(placer)[v::rot] = c.rot;
        Frames(1);   // the table follows the rotation
        at(placer)[v::image_xscale] = 1;
        auto drawn = Draw();
        ASSERT_EQ(drawn.size(), 1u) << c.rot;
        EXPECT_EQ(drawn[0].sprite, c.sprite) << c.rot;
        EXPECT_EQ(drawn[0].xscale, c.xscale) << c.rot;
        EXPECT_EQ(drawn[0].angle, 0) << c.rot;
        EXPECT_EQ(drawn[0].colour, 4179597) << c.rot;
        EXPECT_NEAR(drawn[0].alpha, 0.7, 1e-9) << c.rot;
        EXPECT_EQ(Value(at(placer)[v::image_xscale]), Value(1)) << "the aeroplane leaves the scale";
    }
}

TEST_F(PlacerDraw, PartsAreTintedTurnedAndScaledByTheirMirror) {
    Hold(1, 1, 270, 1);
    at(placer)[v::col] = 4481510;
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    const Drawn d = drawn[0];
    EXPECT_EQ(d.sprite, 254);
    EXPECT_EQ(d.x, 1128);
    EXPECT_EQ(d.y, 480);
    EXPECT_EQ(d.xscale, -1);
    EXPECT_EQ(d.yscale, 1);
    EXPECT_EQ(d.angle, 270);
    EXPECT_EQ(d.colour, 4481510);
    EXPECT_NEAR(d.alpha, 0.7, 1e-9);
    EXPECT_EQ(Value(at(placer)[v::image_xscale]), Value(-1));
    ASSERT_EQ(recorder->Of("draw_set_colour").size(), 1u);
    EXPECT_EQ(recorder->Of("draw_set_colour")[0].Arg(0), 16777215);
}

// The hand and the saw keep scale 1 and their own colours; the saw fades with its time index.
TEST_F(PlacerDraw, TheHandAndTheSawInTheirOwnColours) {
    Hold(5, 2, 90, 1);
    at(placer)[v::col] = 4481510;
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].sprite, 376);
    EXPECT_EQ(drawn[0].xscale, 1);
    EXPECT_EQ(drawn[0].angle, 90);
    EXPECT_EQ(drawn[0].colour, 16777215);
    EXPECT_EQ(drawn[0].alpha, 1);
    at(hud)[v::selected] = 2;
    for (double t : {0.0, 35.0, 100.0}) {
        Hold(5, 3);
        global[g::sawtimeindex][0][2] = t;
        drawn = Draw();
        ASSERT_EQ(drawn.size(), 1u) << t;
        EXPECT_EQ(drawn[0].sprite, 379) << t;
        EXPECT_EQ(drawn[0].colour, 8421504) << t;
        EXPECT_NEAR(drawn[0].alpha, t / 100, 1e-9) << t;
        EXPECT_EQ(drawn[0].xscale, 1) << t;
    }
}

// The wand is drawn like a part and sends up two bursts of stars above and right of it.
TEST_F(PlacerDraw, TheWandSendsUpStars) {
    Hold(5, 1);
    auto drawn = Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].sprite, 378);
    auto bursts = recorder->Of("part_particles_create");
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_EQ(bursts[0].args[3], global[g::magicstar]);
    EXPECT_EQ(bursts[0].Arg(4), 3);
    EXPECT_EQ(bursts[1].args[3], global[g::star3]);
    EXPECT_EQ(bursts[1].Arg(4), 2);
    for (const RecordedCall& c : bursts) {
        EXPECT_EQ(c.args[0], global[g::ps]);
        EXPECT_NEAR(c.Arg(1), 1128 + 128, 10);
        EXPECT_NEAR(c.Arg(2), 480 - 168, 10);
    }
}

TEST_F(PlacerDraw, NothingForAReadyPlayerOrAnEmptyHand) {
    Hold(1, 1, 0, 1);
    at(placer)[v::image_xscale] = 1;
    at(heli)[v::iamready] = 1;
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(Value(at(placer)[v::image_xscale]), Value(1)) << "the scale keeps its last value";
    at(heli)[v::iamready] = 0;
    at(placer)[v::partchosen] = 0;
    EXPECT_TRUE(Draw().empty());
    EXPECT_TRUE(recorder->Of("draw_set_colour").empty()) << "the colour is not reset";
    at(placer)[v::partchosen] = 1;
    at(placer)[v::cat] = 99;
    EXPECT_TRUE(Draw().empty());
}

// The outline's lines with the drawing alpha each met: the tint alone cannot tell a translucent
// line from an opaque one.
struct OutlineLine {
    double x1, y1, x2, y2, width, colour1, colour2;
    float alpha;
};

class OutlineSpy {
public:
    OutlineSpy() {
        Instance() = this;
        original_ = TakeOverBuiltin("draw_line_width_color", &Trampoline);
        EXPECT_NE(original_, nullptr);
    }
    ~OutlineSpy() {
        Function_TakeOver("draw_line_width_color", original_);
        Instance() = nullptr;
    }
    OutlineSpy(const OutlineSpy&) = delete;
    OutlineSpy& operator=(const OutlineSpy&) = delete;
    std::vector<OutlineLine> lines;

private:
    static OutlineSpy*& Instance() {
        static OutlineSpy* spy = nullptr;
        return spy;
    }
    static void Trampoline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        OutlineSpy* spy = Instance();
        OutlineLine line{};
        double* fields[] = {&line.x1, &line.y1, &line.x2, &line.y2, &line.width, &line.colour1, &line.colour2};
        for (int i = 0; i < argc && i < 7; ++i) *fields[i] = Value(args[i]).Real();
        line.alpha = std::round(Draw_GetAlpha() * 100.0f) / 100.0f;
        spy->lines.push_back(line);
        spy->original_(result, self, other, argc, args);
    }
    BuiltinFunction original_ = nullptr;
};

// The ghost's outline is its word on the place over any backdrop: a picture at 0.7 takes a strong
// sky's colour (an accepted part over magenta read as refused), so the four lines round the mask's
// box are drawn opaque, in the tint the placer gave: free over open air, blocked over a part
// already there, and the aeroplane's the same.
TEST_F(PlacerDraw, TheOutlineIsOpaqueInTheTintFreeOrBlocked) {
    const double free = Value(global[g::colour][3]).Real(), blocked = Value(global[g::colour][2]).Real();
    struct Case {
        const char* what;
        int cat, part;
        bool overAPart;
        double tint;
    } cases[] = {
        {"a ramp over open air", 1, 1, false, free},
        {"a ramp over a platform", 1, 1, true, blocked},
        {"the aeroplane over open air", 2, 0, false, free},
        {"the aeroplane over a platform", 2, 0, true, blocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.cat, c.part);
        Value under = c.overAPart ? b::instance_create_layer(1128, 480, "instances", o::obj_platform_1x1) : Value(-4);
        Frames(2);
        ASSERT_EQ(Value(at(placer)[v::col]).Real(), c.tint) << "the placer's word on the place";
        b::draw_set_alpha(0.3);
        OutlineSpy spy;
        Perform(placer, 8, 0);
        ASSERT_EQ(spy.lines.size(), 4u);
        auto edge = [&](VarId var) { return Value(at(placer)[var]).Real(); };
        const double l = edge(v::bbox_left), t = edge(v::bbox_top), r = edge(v::bbox_right), bt = edge(v::bbox_bottom);
        for (const OutlineLine& line : spy.lines) {
            EXPECT_EQ(line.alpha, 1.0f) << "opaque, whatever alpha the draw met";
            EXPECT_EQ(line.colour1, c.tint);
            EXPECT_EQ(line.colour2, c.tint);
            EXPECT_GT(line.width, 1) << "wide enough to read at the build view's scale";
            for (double x : {line.x1, line.x2}) EXPECT_TRUE(x == l || x == r) << x;
            for (double y : {line.y1, line.y2}) EXPECT_TRUE(y == t || y == bt) << y;
        }
        if (c.overAPart) b::instance_destroy(under);
        b::draw_set_alpha(1);
    }
}

}  // namespace
}  // namespace build_test
