// Positional sound on the packed game: the gain by distance, the editor's level, and the listener
// each source hears.
#include <gtest/gtest.h>

#include "core/run.h"
#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/game_harness.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace settings_test {
namespace {

using namespace tsl;

using harness::CallBuiltin;   // a runtime builtin the game's lists do not name

class PositionalSound : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(47);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        frame = new Frame("test", nullptr, nullptr);
        // Room 1 has no layer behind the instances; a car set up here puts its sensors there.
        b::layer_create(100, "bg_instances");
        emitter = b::audio_emitter_create();
    }
    void TearDown() override { delete frame; }

    static Value Make(ObjectId object, double x, double y) {
        return Command_CreateInstance((float)x, (float)y, object.index)->id;
    }
    // The listener a source at (x, y) hears.
    static std::pair<Value, Value> Listener(double x, double y) {
        Value source = Make(o::obj_particle_parent, x, y);
        Value lx, ly;
        TSL_WITH(source) {
            lx = s::sound_listener_xpos(o::obj_player);
            ly = s::sound_listener_ypos(o::obj_player);
            b::instance_destroy();
        }
        return {lx, ly};
    }
    Value Gain(double x, double y, double lx, double ly, double full = 300, double falloff = 1000) {
        return s::sound_set_distance_gain(emitter, x, y, lx, ly, full, falloff);
    }

    GameHarness game;
    Frame* frame = nullptr;
    Value emitter;
};

TEST_F(PositionalSound, GainByDistance) {
    struct Case {
        double distance, gain;
    };
    const Case cases[] = {{0, 1}, {300, 1}, {300.000005, 1}, {800, 0.5}, {1300, 0}, {1800, -0.5}};
    for (const Case& c : cases) {
        // Along a diagonal, so that the distance is measured, not read off one axis.
        double d = c.distance / 5;
        EXPECT_NEAR(Gain(100, 200, 100 + 3 * d, 200 + 4 * d).Real(), c.gain, 1e-4) << c.distance;
        EXPECT_NEAR(CallBuiltin("audio_emitter_get_x", emitter).Real(), 100, 1e-9);
    }
    // A voice given the gain below zero is silent.
    Value voice = b::audio_play_sound_on(emitter, 259, false, 1);
    b::audio_sound_gain(voice, Gain(0, 0, 1800, 0), 0);
    EXPECT_EQ(b::audio_sound_get_gain(voice), Value(0));
}

TEST_F(PositionalSound, NoListenerAndTheEditor) {
    // A listener coordinate of -1 gives 0 and leaves the emitter where it was, in the editor too.
    b::audio_emitter_position(emitter, 5, 6, 0);
    for (double editing : {0.0, 1.0}) {
        global[g::leveledit] = editing;
        EXPECT_EQ(Gain(100, 100, -1, 50), Value(0));
        EXPECT_EQ(Gain(100, 100, 50, -1), Value(0));
        EXPECT_EQ(CallBuiltin("audio_emitter_get_x", emitter), Value(5));
    }
    // Editing gives 0.2 whatever the distance, with or without an editor instance; test play the
    // distance gain.
    global[g::leveledit] = 1;
    EXPECT_EQ(Gain(0, 0, 0, 0), Value(0.2));
    EXPECT_EQ(Gain(0, 0, 5000, 0), Value(0.2));
    Value editor = Make(o::obj_level_editor, -900, -900);
    at(editor)[v::testing] = 0;
    EXPECT_EQ(Gain(0, 0, 5000, 0), Value(0.2));
    at(editor)[v::testing] = 1;
    EXPECT_EQ(Gain(0, 0, 800, 0), Value(0.5));
    global[g::leveledit] = 0;
    EXPECT_EQ(Gain(0, 0, 800, 0), Value(0.5));
}

// Offline a source hears the player nearest to it; in a session only players of this machine
// listen; with none, the camera centre.
TEST_F(PositionalSound, Listener) {
    global[g::camx] = 960;
    global[g::camy] = 540;
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Listener(100, 100), (std::pair<Value, Value>{960, 540}));
    Value near = Make(o::obj_player, 200, -500), far = Make(o::obj_player, 3000, -400);
    TSL_WITH(near) { s::scr_init_player(70, 1, 0); }
    TSL_WITH(far) { s::scr_init_player(70, 1, 1); }
    EXPECT_EQ(Listener(100, -500), (std::pair<Value, Value>{200, -500}));
    EXPECT_EQ(Listener(2900, -400), (std::pair<Value, Value>{3000, -400}));

    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_local_uid] = 20;
    global[g::playeruid] = Value::Array(10, 20, 30, 40);
    EXPECT_EQ(Listener(100, -500), (std::pair<Value, Value>{3000, -400})) << "player 0 plays elsewhere";
    global[g::g_rpc_net_local_uid] = 99;
    EXPECT_EQ(Listener(100, -500), (std::pair<Value, Value>{960, 540}));
}

}  // namespace
}  // namespace settings_test
