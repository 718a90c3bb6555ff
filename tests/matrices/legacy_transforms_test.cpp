// The legacy world transforms and 3D states, called by name in a major version 1 game (the only
// kind that registers them; the builtins of a process are those of its first game).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "drawing/drawing_test_support.h"
#include "graphics/batch.h"
#include "harness/game_harness.h"

namespace {
std::function<void()> g_body;
void RunBody(CInstance*, CInstance*) {
    if (g_body) g_body();
}

// Runs body in the Create event of a one-instance game of the given major version.
void InGame(int major, std::function<void()> body) {
    g_body = std::move(body);
    GameHarness h({{"tsl_Object_o_Create_0", nullptr, RunBody}});
    datafile::GameDesc game;
    game.majorVersion = major;
    game.windowWidth = game.windowHeight = 32;
    datafile::ObjectDesc o;
    o.name = "o";
    game.objects = {o};
    datafile::RoomDesc room;
    room.name = "r";
    room.instances = {datafile::InstanceDesc{}};
    game.rooms = {room};
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Finish();
    g_body = nullptr;
}

std::vector<double> Near(std::vector<double> v) {
    for (double& d : v) d = std::fabs(d) < 1e-5 ? 0 : std::round(d * 1e4) / 1e4;
    return v;
}
}  // namespace

TEST(LegacyTransforms, TheWorldStackInAMajorVersionOneGame) {
    InGame(1, [] {
        EXPECT_EQ(Call("d3d_transform_stack_empty").Real(), 1);
        Call("d3d_transform_set_translation", {10, 20, 30});
        EXPECT_EQ(Call("d3d_transform_stack_top").Real(), 0) << "nothing to restore";
        EXPECT_EQ(Call("d3d_transform_vertex", {1, 1, 1}).Reals(), (std::vector<double>{11, 21, 31}));
        for (int i = 0; i < 51; ++i) ASSERT_EQ(Call("d3d_transform_stack_push").Real(), 1) << "push " << i + 1;
        EXPECT_EQ(Call("d3d_transform_stack_push").Real(), 0) << "the 52nd";
        Call("d3d_transform_set_identity");
        EXPECT_EQ(Call("d3d_transform_stack_top").Real(), 1);
        EXPECT_EQ(Call("d3d_transform_vertex", {0, 0, 0}).Reals(), (std::vector<double>{10, 20, 30}));
        Call("d3d_transform_stack_clear");
        EXPECT_EQ(Call("d3d_transform_stack_pop").Real(), 0);
        // Transforms added apply after the existing one: scale then move.
        Call("d3d_transform_set_scaling", {2, 2, 2});
        Call("d3d_transform_add_translation", {1, 0, 0});
        EXPECT_EQ(Call("d3d_transform_vertex", {3, 0, 0}).Reals(), (std::vector<double>{7, 0, 0}));
        Call("d3d_transform_set_rotation_z", {90});
        std::vector<double> z = Near(Call("d3d_transform_vertex", {1, 0, 0}).Reals());
        Call("d3d_transform_set_rotation_axis", {0, 0, 1, 90});
        EXPECT_EQ(Near(Call("d3d_transform_vertex", {1, 0, 0}).Reals()), z) << "both rotations turn the same way";
        Call("d3d_transform_set_identity");
        EXPECT_EQ(Call("d3d_start").Real(), 1);
        EXPECT_TRUE(Graphics_Is3DMode());
        Call("d3d_end");
    });
}
