// What the helicopter tests share: the players' empty room (3840 x 2160, 30 steps a second,
// floored at y 1200) with helicopters joined as the build round joins them, the keyboard's
// stick, and the helicopter's Box2D body.
#pragma once
#include <box2d/box2d.h>

#include "core/object.h"
#include "game/players/player_room.h"
#include "physics/physics.h"

namespace copter_test {

using namespace tsl;
using players_test::kKeyboard;

constexpr double kScale = 0.0390625;   // metres to the pixel
constexpr int kKeyRight = 68, kKeyLeft = 65, kKeyUp = 87, kKeyDown = 83, kKeyShift = 16;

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

class CopterRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        o::obj_control[v::fly] = 1;
        global[g::tankgame] = 0;
        global[g::shoppointer] = 0;
        global[g::buildtime] = 90;
        o::obj_control[v::turntime] = 90;
    }
    void TearDown() override {
        for (int key : {kKeyRight, kKeyLeft, kKeyUp, kKeyDown, kKeyShift}) game.KeyUp(key);
        PlayerRoom::TearDown();
    }

    // Player `slot` on the keyboard, made a helicopter at (x, y) by the player set-up.
    static Value Copter(double x, double y, int slot = 0) { return Join(slot, x, y, 2); }

    static Value Var(const Value& id, VarId var) { return at(id)[var]; }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
};

}  // namespace copter_test
