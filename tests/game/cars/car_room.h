// What the car tests share: the packed game in the empty play room (a physics world at 0.0390625
// metres to the pixel, gravity 10, 30 steps a second) floored with platforms topped at y 1200,
// players joined there in their cars as the game joins them, and access to the cars' bodies.
#pragma once
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/object.h"
#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/code.h"
#include "script/instance.h"

namespace cars_test {

using namespace tsl;

constexpr double kScale = 0.0390625;   // metres to the pixel
constexpr double kFloorTop = 1200;
constexpr int kKeyboard = 69;

inline CInstance* Instance(const Value& id) { return Instance_FindById(IndexOf(id)); }

inline b2Body* Body(const Value& id) {
    CInstance* inst = Instance(id);
    return inst && inst->physicsObject ? inst->physicsObject->body : nullptr;
}

inline std::vector<b2Fixture*> Fixtures(const Value& id) {
    std::vector<b2Fixture*> out;
    if (b2Body* body = Body(id))
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
    return out;
}

// The wheel joints on the car's body, with the wheel each joins.
inline std::vector<b2WheelJoint*> WheelJoints(const Value& car) {
    std::vector<b2WheelJoint*> out;
    if (b2Body* body = Body(car))
        for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
            if (e->joint->GetType() == e_wheelJoint) out.push_back(static_cast<b2WheelJoint*>(e->joint));
    return out;
}

class CarRoom : public ::testing::Test {
protected:
    void SetUp() override {
        game.Seed(59);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
        b::room_goto(7);
        game.Step(2);
        ASSERT_EQ(game.Global(g::room), Value(7));
        frame = new Frame("test", nullptr, nullptr);
        // Platforms are 288 x 48 about their origin.
        for (double x = 144; x < 3840; x += 288) Make(o::obj_platform_6x1, x, kFloorTop + 24);
        o::obj_control[v::turntime] = 60;
        global[g::finished][0] = 0;
        global[g::death][0] = 0;
        FillCarTables();
    }
    void TearDown() override {
        delete frame;
        game.Finish();
    }

    // The tables' rows for the models the tests drive.
    static void FillCarTables() {
        struct Row {
            int model, sprite, mask;
        };
        for (Row r : {Row{0, 1, 6}, Row{1, 71, 72}, Row{3, 26, 25}, Row{5, 41, 39}, Row{8, 65, 64}, Row{99, 80, 82}}) {
            global[g::carsprite][r.model][0] = r.sprite;
            global[g::carmask][r.model] = r.mask;
        }
    }

    static Value Make(ObjectId object, double x, double y) {
        CInstance* inst = Command_CreateInstance((float)x, (float)y, object.index);
        return inst ? Value(inst->id) : Value(-4);
    }

    // Player `slot` joins on the keyboard as the game joins a player (device, the local uid, an
    // obj_player at the spot set up with scr_init_player) in car mode, with the model as its car
    // and the car turned by `angle`, which the wheels are placed by.
    static Value MakeCar(int model, double x, double y, double angle = 0, int slot = 0) {
        global[g::playercartype][slot] = model;
        global[g::playerpad][slot] = kKeyboard;
        global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
        global[g::finished][slot] = 0;
        Value car = b::instance_create_layer(x, y, "instances", o::obj_player);
        global[g::player][slot] = car;
        at(car)[v::image_angle] = angle;
        TSL_WITH(car) { s::scr_init_player(kKeyboard, 1, slot); }
        global[g::playercount] += 1;
        return car;
    }

    // Runs the driving routine on the car once, outside the frame.
    static void Control(const Value& car) {
        TSL_WITH(car) { s::scr_car_control(); }
    }

    static Value Var(const Value& id, VarId var) { return at(id)[var]; }

    GameHarness game;
    Frame* frame = nullptr;
};

}  // namespace cars_test
