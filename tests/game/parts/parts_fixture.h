// What the track-part tests share: the packed game in room 1 (a physics world at 0.0390625 metres to
// the pixel) at room speed 60, parts made there, their bodies, and a spy over a few builtins.
#pragma once
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/run.h"
#include "game_code.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

namespace parts_test {

using namespace tsl;

constexpr float kScale = 0.0390625f;   // metres to the pixel in room 1

// A builtin the game code does not list, by name, with `self` as self and other (noone: none).
inline Value CallBuiltin(const char* name, const Value& self, std::vector<Value> args) {
    return harness::CallBuiltinOn(name, self, std::move(args));
}

inline b2Body* Body(const Value& id) {
    CInstance* inst = Instance_FindById(IndexOf(id));
    return inst && inst->physicsObject ? inst->physicsObject->body : nullptr;
}

inline std::vector<b2Fixture*> Fixtures(const Value& id) {
    std::vector<b2Fixture*> out;
    if (b2Body* body = Body(id))
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
    return out;
}

// Whether the instance's body covers the room point.
inline bool Covers(const Value& id, double x, double y) {
    b2Vec2 p((float)x * kScale, (float)y * kScale);
    for (b2Fixture* f : Fixtures(id))
        if (f->TestPoint(p)) return true;
    return false;
}

using Spy = CallRecorder;

class PartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        game.Step(1);
        global[g::room_speed] = 60;
        frame = new Frame("test", nullptr, nullptr);
        // Room 1 has no layer behind the instances; a car set up here puts its sensors there.
        b::layer_create(100, "bg_instances");
    }
    void TearDown() override {
        delete frame;
        game.Finish();
    }

    static Value Make(ObjectId object, double x, double y) {
        CInstance* inst = Command_CreateInstance((float)x, (float)y, object.index);
        return inst ? Value(inst->id) : Value(-4);
    }
    static Value Var(const Value& id, VarId var) { return at(id)[var]; }
    // Runs one of the instance's own events at once, as the runtime would.
    static void Perform(const Value& id, double type, double number) {
        TSL_WITH(id) { CallBuiltin("event_perform", id, {type, number}); }
    }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }

    GameHarness game;
    Frame* frame = nullptr;
};

}  // namespace parts_test
