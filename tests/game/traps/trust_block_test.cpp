// The collapsing block: it settles for half a second, then goes in the first step that finds
// nothing solid at its anchor, up and to the right of its cell; a car standing on it falls with
// it. Its column is drawn down to the first solid part below it.
#include "traps_room.h"

namespace traps_test {
namespace {

constexpr int kColumn = 406;

class TrustBlock : public Traps {
protected:
    static Value Block(double x, double y) { return b::instance_create_layer(x, y, "instances", o::obj_trust1x1); }
    // The tops of the column's segments as the block draws them.
    static std::vector<double> Segments(const Value& block) {
        CallRecorder draws({"draw_sprite_ext"});
        Event(block, k::ev_draw, 0);
        std::vector<double> tops;
        for (const auto& c : draws.calls) {
            EXPECT_EQ(c.Arg(0), kColumn);
            EXPECT_EQ(c.Arg(2), Real(block, v::x));
            EXPECT_NEAR(c.Arg(8), 0.8, 1e-9);
            tops.push_back(c.Arg(3));
        }
        return tops;
    }
};

// Nothing at its anchor: it stands for half a second, and the step of the fifteenth frame, which
// ends the settling, finds it unheld.
// With a part at the anchor from the start it stays.
TEST_F(TrustBlock, AnEmptyAnchorHoldsItForHalfASecond) {
    Value lone = Block(1000, 600);
    Value held = Block(2000, 600);
    Place(o::obj_platform_6x1, 2000 + 48 + 144, 600 + 24, -4);
    for (int f = 1; f <= 14; ++f) {
        game.Step(1);
        ASSERT_TRUE(Exists(lone)) << "frame " << f;
    }
    game.Step(1);
    EXPECT_FALSE(Exists(lone));
    game.Step(30);
    EXPECT_TRUE(Exists(held));
}

// A car standing across the block and the platform the block hangs on: the platform goes and the
// block goes in the next step, and the car falls. A platform taken in the settling time holds
// the block until its half second is up.
TEST_F(TrustBlock, ItGoesTheStepAfterItsPlatformAndTheCarFalls) {
    const double px = 1800, top = 900;
    Value platform = Place(o::obj_platform_6x1, px, top + 24, -4);
    Value block = Block(px - 144 - 48, top);
    game.Step(16);
    Value car = Car(0, px - 160, top - 28 - 20, 40);
    const double stood = Real(car, v::y);
    ASSERT_NEAR(stood, top - 28, 6) << "the car stands on the block and the platform";
    b::instance_destroy(platform);
    EXPECT_TRUE(Exists(block));
    game.Step(1);
    EXPECT_FALSE(Exists(block));
    game.Step(20);
    EXPECT_GT(Real(car, v::y), stood + 40) << "the car fell";

    Value early = Place(o::obj_platform_6x1, px, top + 24, -4);
    Value second = Block(px - 144 - 48, top);
    game.Step(5);
    b::instance_destroy(early);
    for (int f = 6; f <= 14; ++f) {
        game.Step(1);
        ASSERT_TRUE(Exists(second)) << "frame " << f << ": still settling";
    }
    game.Step(1);
    EXPECT_FALSE(Exists(second));
}

// The column: one 48-pixel segment from the block's own cell down to the cell above the first
// solid part's; to past the room's bottom with nothing below; nothing at all when a solid part
// lies at the block's own probe point.
TEST_F(TrustBlock, ItsColumnReachesDownToTheFirstSolidPart) {
    const double x = 1200, y = 300;
    Value block = Block(x, y);
    Place(o::obj_platform_6x1, x + 24, y + 240 + 24, -4);
    EXPECT_EQ(Segments(block), (std::vector<double>{y, y + 48, y + 96, y + 144, y + 192}));

    Value open = Block(3760, 300);   // past the floor's right end
    std::vector<double> down = Segments(open);
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.front(), 300);
    EXPECT_LT(down.back(), Value(global[g::room_height]).Real() + 48);
    EXPECT_GE(down.back() + 48, Value(global[g::room_height]).Real() + 48) << "to the last segment above the limit";
    EXPECT_GT(down.back(), Value(global[g::room_height]).Real()) << "past the room's bottom, the floor aside";

    Value buried = Block(600, kFloorTop - 6);
    EXPECT_TRUE(Segments(buried).empty());
}

// With the sketch animation off the block keeps its first frame.
TEST_F(TrustBlock, SketchAnimationOffKeepsTheFirstFrame) {
    for (double ani : {0.0, 1.0}) {
        global[g::scrivlet_ani] = ani;
        Value block = Block(1200, 300);
        EXPECT_EQ(Real(block, v::image_speed), ani == 0 ? 0 : 1);
    }
}

}  // namespace
}  // namespace traps_test
