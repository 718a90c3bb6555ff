// What the tank tests share: the cars' room (the packed game with a seed in the empty play room,
// floored with platforms topped at y 1200) in a tank battle outside a party room: `tankgame` 1,
// the race running, and tanks made as the battle start makes them (a player set up in car state
// on its device, three bombs), whose cannons their own car rules make. The calls the game sends
// are recorded, and the sounds it plays can be read back from the audio layer's voices.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../cars/car_room.h"
#include "../players/player_room.h"
#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"

namespace tank_test {

using namespace tsl;
using cars_test::Body;
using cars_test::kFloorTop;
using players_test::SendSpy;
using players_test::SentCall;

constexpr double kRest = kFloorTop - 28;   // a tank's origin resting on the floor
constexpr int kKeyboard = 69;
constexpr int kAbsentPad = 3;   // a gamepad slot no device fills

// One sound instance as the audio layer holds it.
struct Voice {
    bool found = false;
    int sound = -1;
    double gain = 0;    // the gain it has now
    double target = 0;  // the gain it is fading to (its gain when not fading)
    int fadeMs = 0;     // the length of the fade under way, 0 for none
    double pitch = 0;
    bool loop = false;
    bool paused = false;
    double priority = 0;
};

inline double Degrees(float radians) { return radians * 180.0 / M_PI; }

inline Voice VoiceOf(const Value& handle) {
    Voice out;
    if (!is_real(handle) && !is_int32(handle) && !is_int64(handle)) return out;
    AudioVoice* v = Audio_FindVoice(handle.Int());
    if (!v || !v->active) return out;
    out.found = true;
    out.sound = v->soundId;
    out.gain = v->gain;
    out.target = v->fadeEndTime != 0 ? v->fadeTargetGain : v->gain;
    out.fadeMs = v->fadeEndTime != 0 ? (int)((v->fadeEndTime - v->fadeStartTime) / 1000) : 0;
    out.pitch = v->pitch;
    out.loop = v->loop;
    out.paused = Audio_IsPaused(handle.Int());
    out.priority = v->priority;
    return out;
}

class TankRoom : public cars_test::CarRoom {
protected:
    void SetUp() override {
        CarRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::tankgame] = 1;
        global[g::gamemode] = "tank";
        global[g::pause] = 0;
        global[g::playerpause] = 0;
        global[g::gameend] = 0;
        global[g::playercount] = 0;
        global[g::g_tankbomb_id] = 0;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        for (int n = 0; n < 4; ++n) {
            global[g::shield][n] = 0;
            global[g::kills][n] = 0;
            global[g::deaths][n] = 0;
            global[g::death][n] = 0;
            global[g::playercolour][n] = 255 * (n + 1);
        }
        global[g::deathcount] = 0;
        sends = new SendSpy();
    }
    void TearDown() override {
        delete sends;
        sends = nullptr;
        CarRoom::TearDown();
    }

    // Player `slot`'s tank at x on the floor, as the battle start makes it; player 0 plays on the
    // keyboard, the others on a pad that is not there, so that the keys, the mouse and the sticks
    // the tests give reach player 0 alone.
    static Value Tank(int slot, double x, double y = kRest) {
        Value tank = MakeCar(99, x, y, 0, slot);
        if (slot != 0) {
            global[g::playerpad][slot] = kAbsentPad;
            at(tank)[v::pad] = kAbsentPad;
        }
        global[g::ammo][0][slot] = 3;
        return tank;
    }
    static Value Cannon(const Value& tank) { return at(tank)[v::tankcanon]; }

    void Frames(int n) { game.Step(n); }

    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
    static bool Exists(const Value& id) { return b::instance_exists(id).Real() > 0.5; }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }
    static std::vector<Value> All(ObjectId object) {
        std::vector<Value> out;
        for (int i = 0; i < Count(object); ++i) out.push_back(b::instance_find(object, i));
        return out;
    }
    // Runs an event of `id` outside the frame.
    static void Event(const Value& id, double type, double number) {
        TSL_WITH(id) { b::event_perform(type, number); }
    }
    static void EndStep(const Value& id) { Event(id, k::ev_step, k::ev_step_end); }

    // The revolute joint that holds the cannon, or none.
    static b2RevoluteJoint* Joint(const Value& cannon) {
        b2Body* body = Body(cannon);
        if (!body) return nullptr;
        for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
            if (e->joint->GetType() == e_revoluteJoint) return static_cast<b2RevoluteJoint*>(e->joint);
        return nullptr;
    }

    template <class F>
    static int Warnings(F&& run, std::string* text = nullptr) {
        return harness::RpcWarnings(std::forward<F>(run), text);
    }

    std::vector<SentCall> Sent(int body) const { return sends->Of(body); }

    SendSpy* sends = nullptr;
};

using players_test::Numbers;

}  // namespace tank_test
