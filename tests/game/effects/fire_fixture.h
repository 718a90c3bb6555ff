// What the fire and controller tests share: the packed game in room 1 with a seed, the title's
// burning car gone (it emits into the same system), and instances made where a test wants them.
#pragma once
#include <gtest/gtest.h>

#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "core/run.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace effects_test {

using namespace tsl;

// Sprite 304: 528 x 96, origin (264, 48), a full-box mask.
constexpr double kSlab = 304;

using harness::CallBuiltin;   // a runtime builtin the game's lists do not name

class FireTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(53);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        frame = new Frame("test", nullptr, nullptr);
        // Room 1 has no layer behind the instances; a car set up here puts its sensors there.
        b::layer_create(100, "bg_instances");
        TSL_WITH(o::obj_menuburncar) { b::instance_destroy(); }
    }
    void TearDown() override { delete frame; }

    static Value Make(ObjectId object, double x, double y) {
        return Command_CreateInstance((float)x, (float)y, object.index)->id;
    }
    // An instance of `object` whose collision box is the slab, centred on (x, y).
    static Value Slab(ObjectId object, double x, double y) {
        Value id = Make(object, x, y);
        at(id)[v::sprite_index] = kSlab;
        return id;
    }
    static int RoomSpeed() { return Value(global[g::room_speed]).Int(); }
    static bool Exists(const Value& id) { return b::instance_exists(id) ? true : false; }

    GameHarness game;
    Frame* frame = nullptr;
};

}  // namespace effects_test
