// What the trap tests share: the cars' room (the packed game with a seed in the empty room,
// floored with platforms topped at y 1200) in a race that is running in "alltogether", with no
// shields, points or trap scores yet; players in cars, settled and as fresh as a car starts; the
// calls the game sends; and the small helpers for the traps' own events. Each trap fixture adds
// its own view and what else it resets, and puts its traps down in its own way.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../players/player_room.h"
#include "car_room.h"
#include "harness/console_capture.h"

namespace cars_test {

using players_test::SendSpy;

constexpr double kRestingCarY = kFloorTop - 28;   // a car's origin resting on the floor
constexpr int kAbsentPad = 3;                     // a gamepad slot no device fills

class TrapRoom : public CarRoom {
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
        SetUpTraps();
        sends = std::make_unique<SendSpy>();
    }
    void TearDown() override {
        sends.reset();
        CarRoom::TearDown();
    }
    // The fixture's own part of the set-up, before the sends are recorded: view 0 at least.
    virtual void SetUpTraps() = 0;

    // A race running in `mode`, unpaused, outside the tank game.
    static void Race(const char* mode) {
        global[g::gamemode] = mode;
        global[g::tankgame] = 0;
        global[g::pause] = 0;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
    }

    // Player `slot`'s car on the floor at x, settled for `settle` frames, as fresh as a car starts.
    // Player 0 drives on the keyboard; the others on a pad that is not there, so that the keys
    // drive player 0 alone.
    Value Car(int slot, double x, double y = kRestingCarY, int settle = 8) {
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

    std::vector<players_test::SentCall> Sent(int body) const { return sends->Of(body); }

    std::unique_ptr<SendSpy> sends;
};

}  // namespace cars_test
