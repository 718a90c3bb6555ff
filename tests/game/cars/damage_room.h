// What the hazard, trap, wreck and projectile tests share: the car room with the view at the room's
// origin and a GUI the view's size, player 0 (and player 1 where asked) in a car settled on the
// floor, the calls the game sends recorded, and hazards given a collision mask of a known size.
#pragma once
#include <string>
#include <vector>

#include "harness/call_recorder.h"
#include "harness/console_capture.h"
#include "../players/player_room.h"
#include "car_room.h"

namespace cars_test {

using players_test::SendSpy;
using players_test::SentCall;

constexpr int kWideMask = 232;   // 528 x 96 about its centre: covers a car and its wheels
constexpr double kCarX = 600, kCarY = kFloorTop - 28;

class DamageRoom : public CarRoom {
protected:
    void SetUp() override {
        CarRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::ratio] = 1;
        global[g::tankgame] = 0;
        global[g::gamemode] = "turns";
        global[g::timing] = 1;
        global[g::playercount] = 0;
        for (int n = 0; n < 4; ++n) {
            global[g::shield][n] = 0;
            global[g::trappts][n] = 0;
            global[g::trapattacks][n] = 0;
            global[g::points][n] = 0;
            global[g::kills][n] = 0;
            global[g::deaths][n] = 0;
        }
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        sends = new SendSpy();
    }
    void TearDown() override {
        delete sends;
        CarRoom::TearDown();
    }

    // A player's car on the floor, settled for a few frames, its damage as a fresh car has it.
    Value Car(int slot = 0, double x = kCarX) {
        Value car = MakeCar(0, x, kCarY, 0, slot);
        game.Step(8);
        at(car)[v::criticalhp] = 100;
        at(car)[v::hp] = 100;
        at(car)[v::fire] = 0;
        at(car)[v::alarm][0] = -1;
        sends->calls.clear();
        return car;
    }

    // An instance of `object` over the point, with the wide mask.
    static Value Hazard(ObjectId object, double x, double y) {
        Value id = Make(object, x, y);
        at(id)[v::mask_index] = kWideMask;
        return id;
    }

    // The hazard check once, outside the frame.
    static void Check(const Value& car) {
        TSL_WITH(car) { s::scr_car_damage(); }
    }

    std::vector<int> Sent() const { return sends->Bodies(); }

    template <class F>
    static std::string Console(F&& run) { return harness::CaptureConsole(run); }
    static int Count(const std::string& text, const std::string& what) { return harness::CountOf(text, what); }
    static bool Exists(const Value& id) { return b::instance_exists(id).Real() > 0.5; }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
    static int Number(ObjectId object) { return (int)b::instance_number(object).Real(); }

    SendSpy* sends = nullptr;
};

}  // namespace cars_test
