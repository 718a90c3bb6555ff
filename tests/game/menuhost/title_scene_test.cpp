// The title scene of room 1 on the packed game: the vehicles on their own path copies, the
// background elements, the burning car's bursts, the logo and the scribble.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game_code.h"
#include "builtin_call.h"
#include "core/path.h"
#include "harness/game_harness.h"
#include "script/builtins.h"

namespace menuhost_test {
namespace {

using namespace tsl;

class TitleScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(3);
    }
    GameHarness game;
};

TEST_F(TitleScene, VehiclesFollowTheirOwnCopiesOfTheirPaths) {
    struct Case {
        ObjectId object;
        double asset;
    };
    const Case cases[] = {{o::obj_menuloopcar, 11}, {o::obj_menuufo, 12}, {o::obj_menurocket, 13}, {o::obj_menuplane, 14}};
    game.Step(5);
    Frame frame("test", nullptr, nullptr);
    for (const Case& c : cases) {
        Value path = c.object[v::mypath];
        EXPECT_NE(path, Value(c.asset)) << c.object.index;
        EXPECT_EQ(Call("path_get_number", path), Call("path_get_number", c.asset)) << c.object.index;
        Value position = c.object[v::path_position];
        // Absolute placement: the instance stands on the path's own points.
        EXPECT_NEAR(Value(c.object[v::x]).Real(), Call("path_get_x", c.asset, position).Real(), 0.01) << c.object.index;
        EXPECT_NEAR(Value(c.object[v::y]).Real(), Call("path_get_y", c.asset, position).Real(), 0.01) << c.object.index;
    }
    // The loop car runs backwards and never stops, its sprite turned with its travel.
    Value before = o::obj_menuloopcar[v::path_position];
    Value heading = o::obj_menuloopcar[v::direction];
    game.Step(1);
    EXPECT_NE(Value(o::obj_menuloopcar[v::path_position]), before);
    EXPECT_EQ(o::obj_menuloopcar[v::path_speed], Value(-20));
    // The step turns the sprite to the heading the last motion gave.
    EXPECT_EQ(o::obj_menuloopcar[v::image_angle], heading);
}

// The vehicles' and the drifting elements' path copies go with them when the title room ends: every
// return to the title holds as many paths as the first visit.
TEST_F(TitleScene, EveryVisitHoldsAsManyPathsAsTheFirst) {
    std::vector<int> held;
    for (int visit = 0; visit < 3; ++visit) {
        game.Step(5);
        held.push_back(Path_CountUsed());
        for (int room : {7, 1}) {
            {
                Frame frame("test", nullptr, nullptr);
                b::room_goto(room);
            }
            ASSERT_TRUE(game.StepToRoom(room, 5)) << "visit " << visit << ", room " << room;
        }
    }
    EXPECT_EQ(held, std::vector<int>(3, held[0]));
}

TEST_F(TitleScene, GrowingFlyCarsScaleAndSpeedWithTheirProgress) {
    game.Step(2);
    Frame frame("test", nullptr, nullptr);
    // The classic car starts its first flight with the room.
    Value scale = o::obj_menuflycar_classic[v::image_xscale];
    EXPECT_GT(scale.Real(), 0);
    EXPECT_EQ(o::obj_menuflycar_classic[v::path_speed], Value(10) + Value(80) * scale);
    EXPECT_EQ(o::obj_menuflycar_classic[v::image_yscale], scale);
    EXPECT_EQ(o::obj_menuflycar_van[v::image_xscale], Value(0.3));
    EXPECT_EQ(o::obj_menuflycar_van[v::snd], Value(-4)) << "the van waits for its first flight";
}

TEST_F(TitleScene, RisingElementsHandOverOneRoomHeightFurtherDown) {
    struct Case {
        const char* layer;
        std::vector<double> scales;
    };
    const Case cases[] = {{"bg3_instances", {0.2, 0.3, 0.4}}, {"bg_elements", {0.9, 1, 1.2}}};
    for (const Case& c : cases) {
        Value first, height;
        {
            Frame frame("test", nullptr, nullptr);
            first = b::instance_create_layer(500, 300, c.layer, o::obj_bg_element);
            at(first)[v::fall] = 1;  // as the rising room's instance code does, before alarm 0
            height = global[g::room_height];
        }
        int steps = 0;
        auto exists = [](const Value& id) {
            Frame frame("test", nullptr, nullptr);
            return b::instance_exists(id) ? true : false;
        };
        while (steps < 60 && exists(first)) {
            EXPECT_GE(game.Get(first, v::y).Real(), -400) << c.layer;
            game.Step(1);
            ++steps;
        }
        Frame frame("test", nullptr, nullptr);
        ASSERT_FALSE(b::instance_exists(first)) << c.layer;
        // The successor: same x, one room height below where its predecessor started, rising.
        Value next = -4;
        TSL_WITH(o::obj_bg_element) {
            if (frame.self[v::xstart] == 500 && frame.self[v::ystart] == Value(300) + height) next = frame.self[v::id];
        }
        ASSERT_NE(next, Value(-4)) << c.layer;
        EXPECT_EQ(b::layer_get_name(at(next)[v::layer]), Value(c.layer));
        EXPECT_EQ(at(next)[v::fall], Value(1));
        Value scale = at(next)[v::image_xscale];
        EXPECT_EQ(at(next)[v::image_yscale], scale);
        bool known = false;
        for (double s : c.scales) known = known || scale == s;
        EXPECT_TRUE(known) << c.layer << " scale " << scale.Real();
        TSL_WITH(next) { b::instance_destroy(); }
    }
}

TEST_F(TitleScene, BurningCarEmitsItsBurstsIntoTheSharedSystem) {
    struct Case {
        int alarm;
        double particles;
        double period;
    };
    const Case cases[] = {{0, 33, 5}, {1, 34, 4}, {2, 44, 6}};
    for (const Case& c : cases) {
        {
            Frame frame("test", nullptr, nullptr);
            b::part_particles_clear(global[g::ps]);
            TSL_WITH(o::obj_menuburncar) {
                for (int n = 0; n < 3; ++n) frame.self[v::alarm][n] = n == c.alarm ? 1 : -1;
            }
        }
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Call("part_particles_count", Value(global[g::ps])), Value(c.particles)) << "alarm " << c.alarm;
        EXPECT_EQ(o::obj_menuburncar[v::alarm][c.alarm], b::floor(global[g::room_speed] / c.period)) << c.alarm;
    }
    // Destroying the car clears every particle of the shared system.
    {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_menuburncar) { b::instance_destroy(); }
        EXPECT_EQ(Call("part_particles_count", Value(global[g::ps])), Value(0));
    }
}

TEST_F(TitleScene, LogoFollowsTheLanguageAndScribblesFadeOut) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::lang] = "Japanese";
    }
    game.Step(1);
    EXPECT_EQ(game.Get(o::obj_logo, v::sprite_index), Value(450));
    Value logo, scribble;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::lang] = "japanese";
        logo = o::obj_logo[v::id];
        scribble = o::obj_scribble[v::id];
        at(scribble)[v::creator] = logo;
        at(scribble)[v::go] = 1;
    }
    game.Step(9);
    EXPECT_EQ(game.Get(o::obj_logo, v::sprite_index), Value(449));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(b::instance_exists(scribble));
        EXPECT_EQ(at(scribble)[v::visible], Value(true));
    }
    game.Step(1);
    Frame frame("test", nullptr, nullptr);
    EXPECT_FALSE(b::instance_exists(scribble)) << "gone on the tenth fading step";
    EXPECT_FALSE(b::instance_exists(logo)) << "its creator goes with it";
}

}  // namespace
}  // namespace menuhost_test
