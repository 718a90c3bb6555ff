// The placer's ghost as its draw event draws it: the part's sprite tinted free or blocked, the
// aeroplane mirrored rather than turned, the hand and the saw in their own colours, the wand's
// stars, and nothing for a ready player or an empty hand.
#include <memory>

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

}  // namespace
}  // namespace build_test
