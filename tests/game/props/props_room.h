// What the prop tests share: the packed game in the empty room (7: 30 steps a second) with a seed,
// floored with 6x1 platforms at y 1200 (their tops at 1176), nobody's build phase or race; props
// put down through the part-creation body as the placer sends them, cars set up as the join point
// sets them up, the sounds started on emitters (each voice playing until it is ended or stopped),
// the calls the game sends and the builtins a test names.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/room.h"
#include "game/moving/moving_room.h"
#include "physics/physics.h"

namespace props_test {

using namespace tsl;
using moving_test::Body;
using moving_test::Voices;
using players_test::SentCall;

constexpr double kFloorTop = players_test::kFloorY - 24;

// The catalogue's props, by their part number in category 4.
enum Prop { kBbq = 0, kBarrel = 1, kTank = 2, kLog = 3, kFootball = 4, kSnowman = 6, kDiamond = 7 };

class PropsRoom : public moving_test::MovingRoom {
protected:
    void SetUp() override {
        MovingRoom::SetUp();
        if (HasFatalFailure()) return;
        voices = new Voices();
    }
    void TearDown() override {
        delete voices;
        voices = nullptr;
        MovingRoom::TearDown();
    }

    // The prop put down at (x, y) by player 0, unturned, as the placer sends it.
    static Value PutDown(Prop prop, double x, double y) { return Place(4, prop, x, y, 0); }

    // The room's metres to the pixel, as the room's physics world has it.
    static double Scale() { return Physics_CurrentWorld()->scale; }

    // The instance's body set moving at (vx, vy) pixels a step, turning no more.
    void Launch(const Value& id, double vx, double vy) {
        b2Body* body = Body(id);
        ASSERT_NE(body, nullptr);
        const double perSecond = Scale() * Value(global[g::room_speed]).Real();
        body->SetLinearVelocity(b2Vec2((float)(vx * perSecond), (float)(vy * perSecond)));
        body->SetAngularVelocity(0);
        body->SetAwake(true);
    }
    // The body moved to (x, y) and stopped, the instance with it (which otherwise follows its body
    // only after the next physics step).
    static void Put(const Value& id, double x, double y) {
        at(id)[v::phy_position_x] = x;
        at(id)[v::phy_position_y] = y;
        at(id)[v::phy_speed_x] = 0;
        at(id)[v::phy_speed_y] = 0;
        at(id)[v::x] = x;
        at(id)[v::y] = y;
    }

    // Steps until `done` holds, at most `limit` frames; whether it did.
    template <class F>
    bool StepUntil(F&& done, int limit) {
        for (int k = 0; k < limit; ++k) {
            if (done()) return true;
            game.Step(1);
        }
        return done();
    }

    // One of the instance's own events at once, with itself as the other instance.
    static void Run(const Value& id, double type, double number) { Perform(id, type, number); }
    static void StepEvent(const Value& id) { Perform(id, k::ev_step, k::ev_step_normal); }
    static void EndStep(const Value& id) { Perform(id, k::ev_step, k::ev_step_end); }

    // `id`'s collision event with `object`, `with` as the other instance of the event.
    static void Collide(const Value& id, const Value& with, double object) {
        TSL_WITH(with) {
            TSL_WITH(id) { CallBuiltin("event_perform", k::ev_collision, object); }
        }
    }

    static double Num(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
    static std::vector<Value> All(ObjectId object) {
        std::vector<Value> out;
        TSL_WITH(object) { out.push_back(target::self[v::id]); }
        return out;
    }
    // The sounds `part` started since the voices were taken over.
    std::vector<double> SoundsOf(const Value& part) const { return voices->Sounds(part); }
    std::vector<Voices::Play> PlaysOf(const Value& part) const { return voices->Of(part); }
    // Every voice `part` started ended, as a finished sound would be.
    void EndSounds(const Value& part) {
        for (const Voices::Play& p : voices->Of(part)) voices->End(p.voice);
    }
    // Runs `f` as in a room without a physics world.
    template <class F>
    static void WithoutPhysics(F&& f) {
        CPhysicsWorld* world = Run_Room->physicsWorld;
        Run_Room->physicsWorld = nullptr;
        f();
        Run_Room->physicsWorld = world;
    }
    // The listener: the nearest player; with none, the camera, put at (x, y).
    static void ListenAt(double x, double y) {
        global[g::camx] = x;
        global[g::camy] = y;
    }

    Voices* voices = nullptr;
};

}  // namespace props_test
