// What the car drawing and overlay tests share: the player room with player 0 joined as a car (as
// a round start makes it), the race running, and the car's screen place in the GUI layer.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "../players/player_room.h"

namespace cars_overlay_test {

using namespace tsl;
using players_test::SentCall;

class CarOverlayRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        o::obj_control[v::turntime] = 60;
        o::obj_control[v::race] = 1;
        global[g::finished][0] = 0;
        global[g::death][0] = 0;
        global[g::gamemode] = "farfaraway";
        global[g::ratio] = 1;
    }

    // The car as its first step leaves it with no key held: its holds count from here.
    Value Car(int model = 0, double x = 700) {
        global[g::playercartype][0] = model;
        Value car = Join(0, x, 1100, 1);
        at(car)[v::donereleased] = 1;
        at(car)[v::giveupreleased] = 1;
        at(car)[v::doorreleased] = 1;
        return car;
    }

    // The car's origin in GUI coordinates, as the overlay places it.
    static double GuiX(const Value& car) {
        Value camera = global[g::view_camera][0];
        return ((at(car)[v::x] - b::camera_get_view_x(camera)) / global[g::ratio]).Real();
    }
    static double GuiY(const Value& car) {
        Value camera = global[g::view_camera][0];
        return ((at(car)[v::y] - b::camera_get_view_y(camera)) / global[g::ratio]).Real();
    }

    static void DrawInfo(const Value& car) {
        TSL_WITH(car) { s::scr_car_draw_info(); }
    }

    std::vector<SentCall> Sent(int body) const { return sends->Of(body); }
};

// The calls a recorder saw from one instance.
inline std::vector<RecordedCall> From(const std::vector<RecordedCall>& calls, const Value& id) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.self == id.Real()) out.push_back(c);
    return out;
}

}  // namespace cars_overlay_test
