// What the party-trap tests share: the trap tests' room (cars_test::TrapRoom) with no deaths yet
// and view 0 over the whole room; traps put down, turned or not, as the part-creation body puts
// them down for player 1; the build phase; the world's scale read from the room; and what the
// game starts while it lives.
#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../cars/trap_room.h"
#include "core/room.h"
#include "harness/call_recorder.h"

namespace traps_test {

using namespace tsl;
using cars_test::Body;
using cars_test::Fixtures;
using cars_test::kFloorTop;
using players_test::SendSpy;
using players_test::SentCall;

constexpr int kKeyD = 68;
constexpr double kCarY = cars_test::kRestingCarY;
constexpr int kBuilder = 1;
using cars_test::kAbsentPad;

class Traps : public cars_test::TrapRoom {
protected:
    // No deaths yet, and view 0 over the whole room.
    void SetUpTraps() override {
        for (int n = 0; n < 4; ++n) global[g::death][n] = 0;
        global[g::deathcount] = 0;
        global[g::view_camera][0] = b::camera_create_view(0, 0, 3840, 2160, 0, -1, -1, -1, 0, 0);
    }

    static void BuildPhase() {
        o::obj_control[v::race] = 0;
        o::obj_control[v::build] = 1;
    }

    // The room's own physics scale, in metres to the pixel.
    static double Scale() { return Run_Room && Run_Room->physicsWorld ? Run_Room->physicsWorld->scale : 0; }

    // A trap put down as the part-creation body puts one down for `builder`: made on the
    // instances layer, turned by its body, and given its builder, helicopter and placement.
    static Value Place(ObjectId object, double x, double y, double builder = kBuilder, double rot = 0) {
        Value id = b::instance_create_layer(x, y, "instances", object);
        auto p = at(id);
        if (!is_undefined(Value(p[v::phy_active]))) p[v::phy_rotation] = -rot;
        p[v::creator] = -4;
        p[v::copter] = builder >= 0 ? Value(global[g::player][builder]) : Value(-4);
        p[v::builder] = builder;
        p[v::rot] = rot;
        return id;
    }

    // Steps frame by frame until `done` holds, at most `frames`; the frames it took, or -1.
    int StepUntil(const std::function<bool()>& done, int frames) {
        for (int f = 1; f <= frames; ++f) {
            game.Step(1);
            if (done()) return f;
        }
        return -1;
    }

    static double Alarm(const Value& id, int n) { return Value(at(id)[v::alarm][n]).Real(); }
};

using players_test::Numbers;

// What the game starts while it lives: the sounds (on an emitter or without one), in order, and
// the small splashes, each of which sprays its drops and goes within its own create (each draws a
// fresh seed first; its drops come from 24 above its origin). One recorder at a time: the
// recorders share their trampolines.
class SoundLog {
public:
    SoundLog()
        : rec_({"audio_play_sound_on", "audio_play_sound", "audio_play_sound_at", "randomize", "part_particles_create"}) {}
    std::vector<int> Played() const {
        std::vector<int> out;
        for (const auto& c : rec_.calls) {
            if (c.name == "audio_play_sound_on") out.push_back((int)c.Arg(1));
            else if (c.name == "audio_play_sound" || c.name == "audio_play_sound_at") out.push_back((int)c.Arg(0));
        }
        return out;
    }
    size_t Plunches() const { return rec_.Of("randomize").size(); }
    std::vector<std::pair<double, double>> PlunchOrigins() const {
        std::vector<std::pair<double, double>> out;
        for (const auto& c : rec_.Of("part_particles_create")) {
            std::pair<double, double> at{c.Arg(1), c.Arg(2) + 24};
            if (out.empty() || out.back() != at) out.push_back(at);
        }
        return out;
    }
    void Clear() { rec_.calls.clear(); }

private:
    CallRecorder rec_;
};

}  // namespace traps_test
