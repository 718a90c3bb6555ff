// What the race-rule tests share: the car room with a start position at (300, 1248) and a finish
// at (2400, 1248), both flush with the floor and 528 x 96 wide, a race turn of 60 with the clock
// at 1:23.45, and player 0 joined as a round start joins it. The calls the game sends are recorded.
#pragma once
#include <cmath>
#include <string>

#include "harness/console_capture.h"
#include "../players/player_room.h"
#include "car_room.h"

namespace cars_test {

using players_test::SendSpy;
using players_test::SentCall;

constexpr int kPlatformMask = 232;   // 528 x 96 about its centre
constexpr double kStartX = 300, kFinishX = 2400, kPlatformY = 1248;

class RaceRoom : public CarRoom {
protected:
    void SetUp() override {
        CarRoom::SetUp();
        if (HasFatalFailure()) return;
        startpos = Make(o::obj_platform_startpos, kStartX, kPlatformY);
        finish = Make(o::obj_platform_finish, kFinishX, kPlatformY);
        at(startpos)[v::mask_index] = kPlatformMask;
        at(finish)[v::mask_index] = kPlatformMask;
        global[g::ratio] = 1;
        // The race clock stands at 1:23:45; the controller's step shows it from the match time.
        global[g::timing] = 0;
        global[g::passedtime] = 83450;
        o::obj_control[v::mins] = 1;
        o::obj_control[v::secs] = 23;
        o::obj_control[v::msecs] = 45;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        global[g::gameend] = 0;
        global[g::tankgame] = 0;
        global[g::checkpointer] = 0;
        global[g::checkpointcount] = 0;
        global[g::mycheckpoint][0] = 0;
        global[g::checkpointtime][0] = 0;
        global[g::time_check][0] = 0;
        global[g::temptime][0] = 0;
        global[g::playercount] = 0;
        sends = new SendSpy();
    }
    void TearDown() override {
        delete sends;
        CarRoom::TearDown();
    }

    // Player 0 on the keyboard, made a car of `model` as a round start makes it.
    static Value Join(int model, double x, double y) { return MakeCar(model, x, y); }

    // Player 0 as another peer's copy: it polls nothing, and its inputs are what the owner sent.
    static Value JoinRemote(int model, double x, double y) {
        Value id = Join(model, x, y);
        at(id)[v::is_remote] = 1;
        for (VarId var : {v::right, v::left, v::A, v::Y}) at(id)[var] = 0;
        return id;
    }

    // The race rules run once on the car, outside the frame.
    static void Overhead(const Value& car, int times = 1) {
        for (int i = 0; i < times; ++i) TSL_WITH(car) { s::scr_car_overhead(); }
    }

    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }
    static int Count(const std::string& text, const std::string& what) { return harness::CountOf(text, what); }

    static bool Exists(const Value& id) { return b::instance_exists(id).Real() > 0.5; }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }

    Value startpos = -4, finish = -4;
    SendSpy* sends = nullptr;
};

}  // namespace cars_test
