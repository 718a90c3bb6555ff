// What the large-trap tests share: the trap tests' room (cars_test::TrapRoom) with view 0 over the
// middle of the floor; players' tanks; traps put down as the part-creation body puts them down for
// player 1; and a second run of a test in the same process.
#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../cars/trap_room.h"
#include "harness/call_recorder.h"

namespace largetraps_test {

using namespace tsl;
using cars_test::Body;
using cars_test::Fixtures;
using cars_test::kFloorTop;
using players_test::SendSpy;
using players_test::SentCall;

constexpr double kScale = 0.0390625;   // metres to the pixel in the play rooms
constexpr int kKeyD = 68;
constexpr double kCarY = cars_test::kRestingCarY;
constexpr int kBuilder = 1;
struct Rect {
    double x, y, w, h;
    bool Holds(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};
constexpr Rect kView{600, 400, 1920, 1080};
using cars_test::kAbsentPad;

class LargeTraps : public cars_test::TrapRoom {
protected:
    // View 0 over the middle of the floor, as the race camera would hold it.
    void SetUpTraps() override {
        global[g::view_camera][0] =
            b::camera_create_view(kView.x, kView.y, kView.w, kView.h, 0, -1, -1, -1, 0, 0);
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

    // The game begun again from nothing with the same seed, as a second run of the same test.
    void Rerun() {
        TearDown();
        SetUp();
    }

    static void Step(const Value& id) { Event(id, k::ev_step, k::ev_step_normal); }
};

using players_test::Numbers;

}  // namespace largetraps_test
