// The saw: taken from a toolbox, put down, it drives its helicopter as a tool and cuts the strip
// along the path flown with the place action held, so that a box falls through; it ends with the
// build phase. Its cut on every peer acts only for the player's own machine and only where there
// is terrain.
#include "tools_room.h"

namespace tools_test {
namespace {

class Saw : public ToolsRoom {
protected:
    Saw() { window = true; }
    // Player 0's helicopter flown into a toolbox on the left platform, the saw chosen.
    Value FromAToolbox() {
        game.WaitForAudioGroups();
        Value heli = Copter(0, kLeftPlatformX - 200, kPlatformY - 110);
        Value box = b::instance_create_layer(kLeftPlatformX, kPlatformY - 24 - 60, "foreground", o::obj_toolbox);
        at(box)[v::index] = 4;
        Frames(10);
        game.KeyDown(kKeyD);
        for (int k = 0; k < 90 && Exists(box); ++k) Frames(1);
        game.KeyUp(kKeyD);
        EXPECT_FALSE(Exists(box)) << "the helicopter took the toolbox";
        Value hud = global[g::gui][0];
        Choose(hud, 0);
        return heli;
    }
};

TEST_F(Saw, CutsAlongThePathAndABoxFallsThrough) {
    Value heli = FromAToolbox();
    EXPECT_EQ(s::qs_list_find_value(global[g::cat_info][0], 0), Value(5));
    EXPECT_EQ(s::qs_list_find_value(global[g::part_info][0], 0), Value(3));
    EXPECT_EQ(at(heli)[v::saw], Value(-1));
    const double y = kStripY + kStripH / 2.0;
    Hover(heli, kStripX + 200, y);
    Frames(1);
    game.KeyDown(kKeyE);
    Frames(1);
    ASSERT_EQ(Count(o::obj_saw), 1) << "put down by the place action";
    Value saw = All(o::obj_saw)[0];
    Frames(1);
    EXPECT_EQ(at(heli)[v::saw], Value(1)) << "the helicopter flies as a tool";
    const double from = Real(saw, v::x);
    game.KeyDown(kKeyD);
    Frames(40);
    game.KeyUp(kKeyD);
    game.KeyUp(kKeyE);
    const double to = Real(saw, v::x);
    ASSERT_GT(to - from, 400) << "it flew along the strip";
    EXPECT_NEAR(Real(saw, v::y), y, 24) << "along the middle";
    // Along the path the strip is cut through; before and after it, it stands.
    for (double x = from; x <= to; x += 24)
        for (double dy : {-24.0, 0.0, 24.0}) EXPECT_FALSE(Solid(x, y + dy)) << x << ", " << y + dy;
    for (double dy : {-24.0, 0.0, 24.0}) {
        EXPECT_TRUE(Solid(from - 96, y + dy)) << "before the cut";
        EXPECT_TRUE(Solid(to + 96, y + dy)) << "after the cut";
    }
    // A box over the cut falls through it; one over the whole strip lands on it.
    Hover(heli, 3500, 300);
    Frames(1);
    Value through = b::instance_create_layer((from + to) / 2, kStripY - 120, "foreground", o::obj_toolbox);
    Value held = b::instance_create_layer(kStripX + kStripW - 200, kStripY - 120, "foreground", o::obj_toolbox);
    Frames(90);
    EXPECT_GT(Real(through, v::y), kStripY + kStripH + 60) << "through the cut, wholly below the strip";
    EXPECT_LT(Real(held, v::y), kStripY) << "on the strip";
    // The phase's end takes the saw, and the helicopter flies normally again.
    o::obj_control[v::build] = 0;
    Frames(1);
    EXPECT_FALSE(Exists(saw));
    EXPECT_EQ(at(heli)[v::saw], Value(-1));
}

}  // namespace
}  // namespace tools_test
