// The motion builtins against hand-computed positions: a 10 x 10 mover and a 10 x 10 solid wall
// at (150, 100) in a 640 x 480 room.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/collision.h"
#include "game_builtins_support.h"

using namespace game_builtins_test;

namespace {

// Places a mover in a room with one solid wall, calls a motion builtin with the mover as self, and
// compares its position or speed with values worked out by hand. The two constants are positions
// in the object list given to OneRoom, and both objects use sprite 0. Angles run counterclockwise
// from 0 at the right while y grows downward, so 90 means a negative vspeed. A game must be
// started before the mover can be looked up, and is finished before the next one begins.
constexpr int kMover = 0, kWall = 1;

struct MotionGame {
    // No event code is registered, so only the builtin under test moves the mover.
    GameHarness harness{std::vector<CodeScriptEntry>{}};
    CInstance* mover = nullptr;

    MotionGame() {
        datafile::GameDesc game = OneRoom({Object("obj_mover", 0), Object("obj_wall", 0, true)},
                                          {At(kMover, 0, 0), At(kWall, 150, 100)}, {BoxSprite("spr_box", 10, 10)});
        EXPECT_TRUE(harness.Start(game)) << harness.Error();
        mover = Instances(kMover).at(0);
    }
    // Nothing in the way stops this, so a case can start inside the wall.
    void Place(float x, float y) { mover->SetPosition(x, y); }
};

}  // namespace

TEST(MotionBuiltins, MovesEndAtHandComputedPositions) {
    struct Case {
        const char* name;
        float x, y;                                  // the mover's start
        std::function<void(CInstance*)> move;
        float ex, ey;                                // where it ends
    };
    // The wall covers x 150 to 159 and a mover at x covers x to x + 9, so 140 (ending at 149) and
    // 160 are the nearest free places. With a margin of 10, wrapping takes off 640 + 2 * 10: 700 -
    // 660 = 40.
    const Case cases[] = {
        {"move_snap with hsnap 0 changes only y (1.5 rounds to 2)", 24, 24,
         [](CInstance* m) { Call(m, "move_snap", {0, 16}); }, 24, 32},
        {"move_snap: 8 / 16 = 0.5 rounds to even 0", 8, 5, [](CInstance* m) { Call(m, "move_snap", {16, 0}); }, 0, 5},
        {"move_wrap at x = -1 in a 640-wide room", -1, 50, [](CInstance* m) { Call(m, "move_wrap", {true, false, 0}); },
         639, 50},
        {"move_wrap past the right edge and its margin", 700, 50,
         [](CInstance* m) { Call(m, "move_wrap", {true, true, 10}); }, 40, 50},
        {"move_contact_solid stops on the last free place before the wall", 100, 100,
         [](CInstance* m) { Call(m, "move_contact_solid", {0, 100}); }, 140, 100},
        {"move_contact_solid started inside the wall does not move", 145, 100,
         [](CInstance* m) { Call(m, "move_contact_solid", {0, 100}); }, 145, 100},
        {"move_contact_solid no further than the maximum distance", 100, 100,
         [](CInstance* m) { Call(m, "move_contact_solid", {0, 12}); }, 112, 100},
        {"move_outside_solid leaves the wall one step at a time", 145, 100,
         [](CInstance* m) { Call(m, "move_outside_solid", {180, 100}); }, 140, 100},
        {"move_outside_solid started outside does not move", 100, 100,
         [](CInstance* m) { Call(m, "move_outside_solid", {180, 100}); }, 100, 100},
        {"move_contact_all with distance 0 takes up to 1000 steps", 300, 400,
         [](CInstance* m) { Call(m, "move_contact_all", {90, 0}); }, 300, -600},
        {"move_contact: free, so a contact move with solids", 100, 100,
         [](CInstance* m) { Call(m, "move_contact", {0}); }, 140, 100},
        {"move_contact: not free, so an outside move", 152, 100,
         [](CInstance* m) { Call(m, "move_contact", {0}); }, 160, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionGame g;
        g.Place(c.x, c.y);
        c.move(g.mover);
        EXPECT_NEAR(g.mover->x, c.ex, 0.01);
        EXPECT_NEAR(g.mover->y, c.ey, 0.01);
        g.harness.Finish();
    }
}

TEST(MotionBuiltins, MotionSettersAndBounces) {
    MotionGame g;
    CInstance* m = g.mover;
    // Compared exactly: straight up must leave no rounding residue in hspeed.
    Call(m, "motion_set", {90, 2});
    EXPECT_EQ(m->hspeed, 0);
    EXPECT_EQ(m->vspeed, -2);
    // Adding (2, 0) to (0, -2) gives length sqrt(4 + 4) and direction 45.
    Call(m, "motion_add", {0, 2});
    EXPECT_FLOAT_EQ(m->hspeed, 2);
    EXPECT_FLOAT_EQ(m->vspeed, -2);
    EXPECT_FLOAT_EQ(m->speed, std::sqrt(8.0f));
    EXPECT_FLOAT_EQ(m->direction, 45);

    g.Place(300, 300);
    Call(m, "move_towards_point", {300, 400, 5});
    EXPECT_EQ(m->hspeed, 0);
    EXPECT_EQ(m->vspeed, 5);
    EXPECT_EQ(m->direction, 270);

    // Heading right into the wall: the step ahead is blocked, the vertical one free.
    g.Place(138, 100);
    // At 138 the mover ends at 147 and is free; at 143 it would end at 152, inside the wall.
    m->SetHspeed(5);
    m->SetVspeed(0);
    Call(m, "move_bounce_solid", {false});
    EXPECT_EQ(m->hspeed, -5);
    EXPECT_EQ(m->vspeed, 0);
    // Going straight down past the wall nothing is in the way.
    g.Place(300, 100);
    m->SetHspeed(0);
    m->SetVspeed(4);
    Call(m, "move_bounce_all", {false});
    EXPECT_EQ(m->vspeed, 4);
    g.harness.Finish();
}

TEST(MotionBuiltins, MoveRandomLandsOnAFreeSnappedPlaceInsideTheRoom) {
    MotionGame g;
    // The target is random, so repeated draws check the rules a result must meet.
    for (int i = 0; i < 20; ++i) {
        Call(g.mover, "move_random", {16, 16});
        float x = g.mover->x, y = g.mover->y;
        EXPECT_EQ(std::fmod(x, 16.0f), 0) << x;
        EXPECT_EQ(std::fmod(y, 16.0f), 0) << y;
        EXPECT_GE(x, 0);
        EXPECT_LE(x + 9, 639);
        EXPECT_GE(y, 0);
        EXPECT_LE(y + 9, 479);
        // Of the snapped places only (144, 96) overlaps the wall.
        EXPECT_TRUE(Command_PlaceFree(g.mover, x, y));
    }
    g.harness.Finish();
}
