// What the large-trap tests share: the cars' room (the packed game with a seed in the empty room,
// floored with platforms topped at y 1200) in a race that is running, with players 0 and 1 in
// cars; traps put down as the part-creation body puts them down for player 1; the calls the game
// sends; and the small helpers for the traps' own events.
#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../cars/car_room.h"
#include "../players/player_room.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"

namespace largetraps_test {

using namespace tsl;
using cars_test::Body;
using cars_test::Fixtures;
using cars_test::kFloorTop;
using players_test::SendSpy;
using players_test::SentCall;

constexpr double kScale = 0.0390625;   // metres to the pixel in the play rooms
constexpr int kKeyD = 68;
constexpr double kCarY = kFloorTop - 28;   // a car's origin resting on the floor
constexpr int kBuilder = 1;
struct Rect {
    double x, y, w, h;
    bool Holds(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};
constexpr Rect kView{600, 400, 1920, 1080};
constexpr int kAbsentPad = 3;   // a gamepad slot no device fills

class LargeTraps : public cars_test::CarRoom {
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
        }
        // View 0 over the middle of the floor, as the race camera would hold it.
        global[g::view_camera][0] =
            b::camera_create_view(kView.x, kView.y, kView.w, kView.h, 0, -1, -1, -1, 0, 0);
        sends = new SendSpy();
    }
    void TearDown() override {
        delete sends;
        sends = nullptr;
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

    // Player `slot`'s car on the floor at x, settled, as fresh as a car starts. Player 0 drives on
    // the keyboard; the others on a pad that is not there, so that the keys drive player 0 alone.
    Value Car(int slot, double x, double y = kCarY) {
        Value car = MakeCar(0, x, y, 0, slot);
        if (slot != 0) {
            global[g::playerpad][slot] = kAbsentPad;
            at(car)[v::pad] = kAbsentPad;
        }
        game.Step(8);
        Fresh(car);
        sends->calls.clear();
        return car;
    }
    // Player `slot`'s tank on the floor at x, set up as `Car` sets a car up, with the cannon its
    // own car rules make and mount (a tank lasts while the race runs).
    Value Tank(int slot, double x) {
        Value tank = MakeCar(99, x, kCarY, 0, slot);
        if (slot != 0) {
            global[g::playerpad][slot] = kAbsentPad;
            at(tank)[v::pad] = kAbsentPad;
        }
        at(tank)[v::tank] = 1;
        game.Step(8);
        Fresh(tank);
        EXPECT_TRUE(Exists(at(tank)[v::tankcanon])) << "the car rules made no cannon";
        sends->calls.clear();
        return tank;
    }
    static Value CannonOf(const Value& tank) { return at(tank)[v::tankcanon]; }

    static void Fresh(const Value& car) {
        auto c = at(car);
        c[v::criticalhp] = 100;
        c[v::hp] = 100;
        c[v::fire] = 0;
        c[v::alarm][0] = -1;
    }

    // A trap put down as the part-creation body puts one down for `builder`: made on the
    // instances layer, turned by its body, and given its builder, helicopter and placement.
    static Value Place(ObjectId object, double x, double y, double builder = kBuilder) {
        Value id = b::instance_create_layer(x, y, "instances", object);
        auto p = at(id);
        if (!is_undefined(Value(p[v::phy_active]))) p[v::phy_rotation] = 0;
        p[v::creator] = -4;
        p[v::copter] = builder >= 0 ? Value(global[g::player][builder]) : Value(-4);
        p[v::builder] = builder;
        p[v::rot] = 0;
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

    // The game begun again from nothing with the same seed, as a second run of the same test.
    void Rerun() {
        delete sends;
        sends = nullptr;
        TearDown();
        SetUp();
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
    static void Step(const Value& id) { Event(id, k::ev_step, k::ev_step_normal); }

    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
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

    SendSpy* sends = nullptr;
};

using players_test::Numbers;

}  // namespace largetraps_test
