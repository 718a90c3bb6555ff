// Instances following paths in a running game: every end action against positions worked out by
// hand, End Of Path, relative, reversed, scaled and turned paths, a solid pair on paths put back,
// and a kinematic body carried along a path in a physics room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collision/collision_game.h"
#include "core/path.h"
#include "core/room.h"
#include "core/run.h"
#include "harness/game_harness.h"
#include "paths/paths_test_support.h"
#include "physics/physics_test_support.h"
#include "script/instance.h"

using paths_test::Call;
using paths_test::Line;

namespace {

struct StartArgs {
    double path, speed, endAction, absolute;
};
StartArgs g_start;
int g_endOfPath = 0;

void RiderCreate(CInstance* self, CInstance*) {
    Call("path_start", self, {g_start.path, g_start.speed, g_start.endAction, g_start.absolute});
}
void RiderEndOfPath(CInstance*, CInstance*) { ++g_endOfPath; }

// A game of one rider at (500, 500) and the paths; path 0 runs from (0, 0) to (100, 0).
datafile::GameDesc RiderGame(std::vector<datafile::PathDesc> paths) {
    datafile::GameDesc game;
    datafile::ObjectDesc rider;
    rider.name = "rider";
    game.objects = {rider};
    datafile::RoomDesc room;
    room.name = "r0";
    room.width = room.height = 1000;
    room.instances = {collision_test::At(0, 500, 500)};
    game.rooms = {room};
    game.paths = std::move(paths);
    return game;
}

CInstance* Rider() {
    std::vector<CInstance*> all = collision_test::Instances(0);
    return all.empty() ? nullptr : all[0];
}

}  // namespace

TEST(PathFollow, EachEndActionAtTheEndOfTheLine) {
    struct Case {
        const char* name;
        int action;
        std::vector<float> xs;   // x after each frame
        int pathAfter;           // path index after the last frame
    };
    // Speed 30 on a line of length 100 with speed factors 100: 0.3 of the path a frame.
    const Case cases[] = {
        {"stop", 0, {30, 60, 90, 100, 100, 100}, -1},
        {"restart", 1, {30, 60, 90, 0, 30, 60}, 0},
        {"continue", 2, {30, 60, 90, 100, 130, 160}, 0},
        {"reverse", 3, {30, 60, 90, 100, 70, 40}, 0},
        {"unknown action", 9, {30, 60, 90, 100, 100, 100}, -1},
    };
    for (const Case& c : cases) {
        g_start = {0, 30, (double)c.action, 1};
        g_endOfPath = 0;
        GameHarness h({{"tsl_Object_rider_Create_0", nullptr, RiderCreate},
                       {"tsl_Object_rider_Other_8", nullptr, RiderEndOfPath}});
        datafile::GameDesc game = RiderGame({Line("p_line", {{0, 0}, {100, 0}})});
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        // An absolute path moves the rider onto its start.
        ASSERT_NE(Rider(), nullptr);
        EXPECT_EQ(Rider()->x, 0) << c.name;
        for (size_t f = 0; f < c.xs.size(); ++f) {
            h.Step(1);
            EXPECT_NEAR(Rider()->x, c.xs[f], 1e-3) << c.name << " frame " << f + 1;
            EXPECT_EQ(Rider()->y, 0) << c.name << " frame " << f + 1;
            // The step leaves no motion behind, only its direction.
            EXPECT_EQ(Rider()->speed, 0) << c.name;
            EXPECT_EQ(Rider()->hspeed, 0) << c.name;
        }
        EXPECT_EQ(Rider()->PathIndex(), c.pathAfter) << c.name;
        // The end is reached once in these six frames, and a stopped path never ends again.
        EXPECT_EQ(g_endOfPath, 1) << c.name;
        h.Finish();
    }
}

TEST(PathFollow, RelativeReversedScaledAndTurnedPaths) {
    struct Case {
        const char* name;
        StartArgs start;
        float scale, orientation;   // set on the record after the start (0: leave as started)
        float x1, y1, x2, y2;       // after one and two frames
    };
    const Case cases[] = {
        // Relative: the path's start is where the rider stands.
        {"relative", {0, 30, 0, 0}, 0, 0, 530, 500, 560, 500},
        // Negative speed starts at the end and runs back.
        {"backwards", {0, -30, 0, 1}, 0, 0, 70, 0, 40, 0},
        // Scale 2 halves the share of the path per frame and doubles the distance; 90 degrees
        // turns the line upwards.
        {"scaled and turned", {0, 30, 0, 0}, 2, 90, 500, 470, 500, 440},
        // Speed factors of 50 halve the step.
        {"slow points", {1, 30, 0, 1}, 0, 0, 15, 0, 30, 0},
    };
    for (const Case& c : cases) {
        g_start = c.start;
        g_endOfPath = 0;
        GameHarness h({{"tsl_Object_rider_Create_0", nullptr, RiderCreate}});
        datafile::GameDesc game =
            RiderGame({Line("p_line", {{0, 0}, {100, 0}}), Line("p_slow", {{0, 0}, {100, 0}}, 50)});
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        CInstance* r = Rider();
        ASSERT_NE(r, nullptr);
        if (c.scale != 0) {
            r->pathTimeline->pathScale = c.scale;
            r->pathTimeline->pathOrientation = c.orientation;
        }
        h.Step(1);
        EXPECT_NEAR(r->x, c.x1, 1e-3) << c.name;
        EXPECT_NEAR(r->y, c.y1, 1e-3) << c.name;
        h.Step(1);
        EXPECT_NEAR(r->x, c.x2, 1e-3) << c.name;
        EXPECT_NEAR(r->y, c.y2, 1e-3) << c.name;
        h.Finish();
    }
}

TEST(PathFollow, MissingOrEmptyPathsLeaveTheInstanceWithoutOne) {
    g_start = {0, 30, 0, 1};
    GameHarness h({{"tsl_Object_rider_Create_0", nullptr, RiderCreate}});
    datafile::GameDesc game = RiderGame({Line("p_line", {{0, 0}, {100, 0}}), Line("p_dot", {{5, 5}})});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* r = Rider();
    ASSERT_EQ(r->PathIndex(), 0);
    struct Case { double path; int expected; };
    for (Case c : {Case{1, -1}, Case{7, -1}, Case{0, 0}}) {
        Call("path_start", r, {c.path, 30, 0, 0});
        EXPECT_EQ(r->PathIndex(), c.expected) << "path " << c.path;
    }
    Call("path_end", r, {});
    EXPECT_EQ(r->PathIndex(), -1);
    float x = r->x;
    h.Step(2);
    EXPECT_EQ(r->x, x);
    h.Finish();
}

namespace {
std::vector<std::string> g_meetings;
void StartOnPathA(CInstance* self, CInstance*) { Call("path_start", self, {0, 10, 0, 1}); }
void StartOnPathB(CInstance* self, CInstance*) { Call("path_start", self, {1, 10, 0, 1}); }
void Meet(CInstance* self, CInstance*) { g_meetings.push_back(std::to_string((int)self->x)); }
// a turns back on meeting b.
void MeetAndTurn(CInstance* self, CInstance* other) {
    Meet(self, other);
    self->pathTimeline->pathSpeed = -10;
}

// Two solid 16-pixel instances, a on a path to the right and b on one to the left along y = 100.
datafile::GameDesc SolidPairGame() {
    using namespace collision_test;
    datafile::GameDesc game = Game({Sprite("spr", 16, 16, false)}, {Object("a", 0, true), Object("b", 0, true)},
                                   {At(0, 0, 0), At(1, 0, 0)});
    game.paths = {Line("p_right", {{0, 100}, {100, 100}}), Line("p_left", {{140, 100}, {40, 100}})};
    return game;
}
}  // namespace

TEST(PathFollow, SolidPairOnPathsIsPutBack) {
    g_meetings.clear();
    GameHarness h({{"tsl_Object_a_Create_0", nullptr, StartOnPathA},
                   {"tsl_Object_b_Create_0", nullptr, StartOnPathB},
                   {"tsl_Object_a_Collision_1", nullptr, MeetAndTurn},
                   {"tsl_Object_b_Collision_0", nullptr, Meet}});
    datafile::GameDesc game = SolidPairGame();
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* a = collision_test::Instances(0)[0];
    CInstance* b = collision_test::Instances(1)[0];
    // 10 a frame each way: after six frames a stands at 60 and b at 80, a gap of 4.
    h.Step(6);
    EXPECT_NEAR(a->x, 60, 1e-3);
    EXPECT_NEAR(b->x, 80, 1e-3);
    EXPECT_TRUE(g_meetings.empty());
    // In the seventh both reach 70 and meet: both go back to where the frame began (60 and 80,
    // path positions 0.6), a turns back in its event, and both step along their paths again, a to
    // 50 and b to 70, which no longer overlap.
    h.Step(1);
    std::sort(g_meetings.begin(), g_meetings.end());
    EXPECT_EQ(g_meetings, (std::vector<std::string>{"60", "80"}));   // the events ran after the put-back
    EXPECT_NEAR(a->x, 50, 1e-3);
    EXPECT_NEAR(b->x, 70, 1e-3);
    EXPECT_NEAR(a->pathTimeline->pathPosition, 0.5f, 1e-5);
    EXPECT_NEAR(b->pathTimeline->pathPosition, 0.7f, 1e-5);
    h.Step(1);
    EXPECT_NEAR(a->x, 40, 1e-3);
    EXPECT_NEAR(b->x, 60, 1e-3);
    EXPECT_EQ(g_meetings.size(), 2u);
    h.Finish();
}

namespace {
void Meet2(CInstance* self, CInstance* other) { Meet(self, other); }
}  // namespace

TEST(PathFollow, SolidPairThatStillMeetsStaysPutBack) {
    g_meetings.clear();
    GameHarness h({{"tsl_Object_a_Create_0", nullptr, StartOnPathA},
                   {"tsl_Object_b_Create_0", nullptr, StartOnPathB},
                   {"tsl_Object_a_Collision_1", nullptr, Meet2},
                   {"tsl_Object_b_Collision_0", nullptr, Meet}});
    datafile::GameDesc game = SolidPairGame();
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* a = collision_test::Instances(0)[0];
    CInstance* b = collision_test::Instances(1)[0];
    h.Step(6);
    // Stepping on along the paths meets again, so both stay where each frame began.
    for (int f = 7; f <= 8; ++f) {
        h.Step(1);
        EXPECT_NEAR(a->x, 60, 1e-3) << "frame " << f;
        EXPECT_NEAR(b->x, 80, 1e-3) << "frame " << f;
        EXPECT_NEAR(a->pathTimeline->pathPosition, 0.6f, 1e-5) << "frame " << f;
        EXPECT_NEAR(b->pathTimeline->pathPosition, 0.6f, 1e-5) << "frame " << f;
    }
    EXPECT_EQ(g_meetings.size(), 4u);
    h.Finish();
}

namespace {
void StartPlatform(CInstance* self, CInstance*) { Call("path_start", self, {0, 30, 0, 1}); }
}  // namespace

TEST(PathFollow, KinematicBodyFollowsItsPath) {
    g_endOfPath = 0;
    GameHarness h({{"tsl_Object_platform_Create_0", nullptr, StartPlatform},
                   {"tsl_Object_platform_Other_8", nullptr, RiderEndOfPath}});
    datafile::GameDesc game;
    game.sprites = {phys::TestSprite()};
    datafile::ObjectDesc platform = phys::BoxObject("platform", 10, 10, 0);
    platform.kinematic = true;
    game.objects = {platform};
    game.rooms = {phys::PhysicsRoom({phys::Placed(0, 700, 700)}, 0)};
    game.paths = {Line("p_rail", {{100, 100}, {400, 100}})};
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* p = phys::First(0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->physicsObject, nullptr);
    ASSERT_EQ(p->physicsObject->body->GetType(), b2_kinematicBody);
    // 0.1 of the rail a frame; the body is carried (metres = pixels x 0.1) and the world's
    // write-back keeps the instance where the path put it.
    for (int f = 1; f <= 3; ++f) {
        h.Step(1);
        EXPECT_NEAR(p->x, 100 + 30 * f, 1e-3) << "frame " << f;
        EXPECT_NEAR(p->y, 100, 1e-3) << "frame " << f;
        EXPECT_NEAR(p->physicsObject->body->GetPosition().x, (100 + 30 * f) * 0.1f, 1e-4) << "frame " << f;
    }
    h.Step(10);
    EXPECT_NEAR(p->x, 400, 1e-3);
    EXPECT_EQ(g_endOfPath, 1);
    h.Finish();
}

TEST(PathFollow, TheGamesPathsArePacked) {
    GameHarness h;
    ASSERT_TRUE(h.Start()) << h.Error();
    // The three crate paths take the free slots 0, 1 and 6; the others are named by number.
    struct Case { const char* name; int index; };
    for (Case c : {Case{"path_crate_float_1", 0}, Case{"path_crate_float_2", 1}, Case{"path_crate_float_3", 6},
                   Case{"path_5", 5}, Case{"path_18", 18}}) {
        EXPECT_EQ(Path_Find(c.name), c.index) << c.name;
        ASSERT_NE(Path_Data(c.index), nullptr) << c.name;
        EXPECT_GT(Path_Data(c.index)->GetLength(), 0) << c.name;
    }
    EXPECT_EQ(Path_CountUsed(), 19);
    // The menu's loop car runs a closed loop.
    EXPECT_TRUE(Path_Data(11)->GetClosed());
    h.Finish();
}
