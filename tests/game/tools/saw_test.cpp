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

namespace tools_test {
namespace {

// The cut on a peer: each saw of the named player cuts at the sent point into every terrain piece
// its hole reaches; a player without a saw, another machine's call or a point clear of terrain
// cuts nothing and throws nothing.
class SawCut : public ToolsRoom {};

TEST_F(SawCut, OnlyThePlayersOwnSawsCutAndOnlyTerrain) {
    Value heli = Copter(0, 400, 400);
    Copter(1, 3000, 300);
    Value saw = Put(0, 5, 3, 400, 400);
    ASSERT_TRUE(Exists(saw));
    // A second piece meeting the strip at its left end: a cut on the seam holes both.
    Value next = Strip(kStripX - 480, kStripY, 480, kStripH);
    const double y = kStripY + 48;
    CallRecorder rec({"part_particles_create"});
    struct Case {
        const char* what;
        double player, x;
        bool owner, cuts;
    };
    const Case cases[] = {
        {"a player without a saw", 1, 1500, true, false},
        {"another machine's call", 0, 1700, false, false},
        {"clear of every terrain", 0, 3400, true, false},
        {"the player's own saw", 0, 1900, true, true},
        {"on the seam", 0, kStripX, true, true},
    };
    for (const Case& c : cases) {
        rec.Clear();
        at(strip)[v::sculpted] = 0;
        global[g::g_rpc_net_is_active] = c.owner ? 0 : 1;
        global[g::g_rpc_sender] = Value(global[g::playeruid][0]).Real() + 5;
        s::__lf_obj_saw_step_end_(c.player, c.x, y);
        global[g::g_rpc_net_is_active] = 0;
        EXPECT_EQ(rec.Of("part_particles_create").size(), c.cuts ? 1u : 0u) << c.what;
        if (c.x < 3000) {
            EXPECT_EQ(Solid(c.x, y), !c.cuts) << c.what;
        }
        EXPECT_EQ(at(strip)[v::sculpted], Value(c.cuts ? 1 : 0)) << c.what;
    }
    EXPECT_FALSE(DensityAt(kStripX - 24, y, next) > 0.5) << "the seam's other piece is cut too";
    EXPECT_EQ(at(next)[v::sculpted], Value(1));
    EXPECT_TRUE(Exists(heli));
}

}  // namespace
}  // namespace tools_test
