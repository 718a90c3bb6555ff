// What the party-trap tests share: the cars' room (the packed game with a seed in the empty room,
// floored with platforms topped at y 1200) in a race that is running in "alltogether", with
// players 0 and 1 in cars where a test asks for them; traps put down as the part-creation body
// puts them down for player 1; the calls the game sends; and the small helpers for the traps' own
// events. The world's scale is read from the room.
#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../cars/car_room.h"
#include "../players/player_room.h"
#include "core/room.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"

namespace traps_test {

using namespace tsl;
using cars_test::Body;
using cars_test::Fixtures;
using cars_test::kFloorTop;
using players_test::SendSpy;
using players_test::SentCall;

constexpr int kKeyD = 68;
constexpr double kCarY = kFloorTop - 28;   // a car's origin resting on the floor
constexpr int kBuilder = 1;
constexpr int kAbsentPad = 3;   // a gamepad slot no device fills

class Traps : public cars_test::CarRoom {
protected:
    void SetUp() override {
        CarRoom::SetUp();
        if (HasFatalFailure()) return;
        Race("alltogether");
        global[g::reloading_level] = 0;
        global[g::leveledit] = 0;
        global[g::playercount] = 0;
        for (int n = 0; n < 4; ++n) {
            global[g::shield][n] = 0;
            global[g::trappts][n] = 0;
            global[g::trapattacks][n] = 0;
            global[g::points][n] = 0;
            global[g::death][n] = 0;
        }
        global[g::deathcount] = 0;
        global[g::view_camera][0] = b::camera_create_view(0, 0, 3840, 2160, 0, -1, -1, -1, 0, 0);
        sends = std::make_unique<SendSpy>();
    }
    void TearDown() override {
        sends.reset();
        CarRoom::TearDown();
    }

    // A race running in `mode`, unpaused, outside the tank game.
    static void Race(const char* mode) {
        global[g::gamemode] = mode;
        global[g::tankgame] = 0;
        global[g::pause] = 0;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
    }
    static void BuildPhase() {
        o::obj_control[v::race] = 0;
        o::obj_control[v::build] = 1;
    }

    // The room's own physics scale, in metres to the pixel.
    static double Scale() { return Run_Room && Run_Room->physicsWorld ? Run_Room->physicsWorld->scale : 0; }

    // Player `slot`'s car on the floor at x, settled, as fresh as a car starts. Player 0 drives on
    // the keyboard; the others on a pad that is not there, so that the keys drive player 0 alone.
    Value Car(int slot, double x, double y = kCarY, int settle = 8) {
        Value car = MakeCar(0, x, y, 0, slot);
        if (slot != 0) {
            global[g::playerpad][slot] = kAbsentPad;
            at(car)[v::pad] = kAbsentPad;
        }
        game.Step(settle);
        Fresh(car);
        sends->calls.clear();
        return car;
    }
    static void Fresh(const Value& car) {
        auto c = at(car);
        c[v::criticalhp] = 100;
        c[v::hp] = 100;
        c[v::fire] = 0;
        c[v::alarm][0] = -1;
    }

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

    // The car and its wheels moved to (x, y), standing still.
    static void MoveCar(const Value& car, double x, double y) {
        double dx = x - Real(car, v::phy_position_x), dy = y - Real(car, v::phy_position_y);
        for (VarId part : {v::id, v::wheel, v::wheel2}) {
            auto p = at(Value(at(car)[part]));
            p[v::phy_position_x] += dx;
            p[v::phy_position_y] += dy;
            p[v::phy_speed_x] = 0;
            p[v::phy_speed_y] = 0;
            p[v::phy_angular_velocity] = 0;
        }
        at(car)[v::phy_rotation] = 0;
    }

    // Steps frame by frame until `done` holds, at most `frames`; the frames it took, or -1.
    int StepUntil(const std::function<bool()>& done, int frames) {
        for (int f = 1; f <= frames; ++f) {
            game.Step(1);
            if (done()) return f;
        }
        return -1;
    }

    // Runs an event of `self` (with `other` as other) outside the frame.
    static void Event(const Value& self, double type, double number, const Value& other = -4) {
        auto run = [&] {
            TSL_WITH(self) { b::event_perform(type, number); }
        };
        if (other == -4)
            run();
        else
            TSL_WITH(other) { run(); }
    }

    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
    static double Alarm(const Value& id, int n) { return Value(at(id)[v::alarm][n]).Real(); }
    static bool Exists(const Value& id) { return b::instance_exists(id).Real() > 0.5; }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }
    static std::vector<Value> All(ObjectId object) {
        std::vector<Value> out;
        for (int i = 0; i < Count(object); ++i) out.push_back(b::instance_find(object, i));
        return out;
    }

    template <class F>
    static int Warnings(F&& run, std::string* text = nullptr) {
        return harness::RpcWarnings(std::forward<F>(run), text);
    }

    std::vector<SentCall> Sent(int body) const { return sends->Of(body); }

    std::unique_ptr<SendSpy> sends;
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
