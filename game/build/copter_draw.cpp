// The helicopter drawn in the room: the player's car with its wheels, the overlay of a body taken
// for car types from 12, and the rotor turning above, in the player's colour.
#include "build/copter_rotor.h"
#include "game_code.h"

using namespace tsl;

namespace {

const int kWheel = 114;
const int kSecondWheel = 115;
const int kWhite = 16777215;

struct Point {
    Value x, y;
};

Point Arm(Inst& self, double length, double angle) {
    Value a = self[v::image_angle] + angle;
    return {self[v::x] + b::lengthdir_x(length, a), self[v::y] + b::lengthdir_y(length, a)};
}

void DrawWheel(Inst& self, int sprite, const Point& p, const Value& colour) {
    b::draw_sprite_ext(sprite, self[v::image_index], p.x, p.y, 1, 1, self[v::image_angle], colour, self[v::image_alpha]);
}

// The wheels by car type. A car type no rule knows (negative, fractional, or type 8 at a scale
// other than 1 or -1) has no wheel points, and is drawn without wheels.
void DrawWheels(Inst& self, const Value& ct) {
    Point first, second;
    if (ct == 0) {
        first = Arm(self, 30, 212);
        second = Arm(self, 30, 328);
    } else if (ct == 8) {
        if (self[v::image_xscale] == 1) {
            first = Arm(self, 28, 200);
            second = Arm(self, 32, 330);
        } else if (self[v::image_xscale] == -1) {
            first = Arm(self, 32, 210);
            second = Arm(self, 28, 340);
        } else {
            return;
        }
    } else if (ct == 1 || ct == 2 || ct == 3 || ct == 4 || ct == 5 || ct == 6 || ct == 7 || ct == 9 || ct >= 10) {
        first = Arm(self, 32, 210);
        second = Arm(self, 32, 330);
    } else {
        return;
    }
    if (ct == 8) {
        Value colour = global[g::tankgame] ? Value(global[g::playercolour][self[v::playernr]]) : Value(kWhite);
        DrawWheel(self, kWheel, first, colour);
        DrawWheel(self, kWheel, second, colour);
    } else if (self[v::image_xscale] == 1) {
        DrawWheel(self, kSecondWheel, first, kWhite);
        DrawWheel(self, kWheel, second, kWhite);
    } else {
        DrawWheel(self, kSecondWheel, second, kWhite);
        DrawWheel(self, kWheel, first, kWhite);
    }
}

void DrawRotor(Inst& self, const build::Rotor& rotor) {
    b::draw_sprite_ext(rotor.sprite, self[v::img], self[v::x], self[v::y] - rotor.rise, self[v::image_xscale], 1,
                       self[v::image_angle], global[g::playercolour][self[v::playernr]], self[v::image_alpha]);
}

}  // namespace

build::Rotor build::RotorOf(const Value& ct) {
    if (ct == 4 || ct == 1 || ct == 5 || ct == 16 || ct == 11) return {149, 6};
    if (ct == 8) return {151, 20};
    if (ct == 10) return {150, 0};
    if (ct != 99) return {148, 9};
    return {-1, 0};
}

TSL_SCRIPT(scr_draw_copter) {
    Value nr = self[v::playernr];
    Value overlay = global[g::oversprite][nr];
    if (self[v::cartype] >= 12 && b::sprite_exists(overlay))
        b::draw_sprite_ext(overlay, self[v::image_index], self[v::x], self[v::y], self[v::image_xscale], 1,
                           self[v::image_angle], self[v::image_blend], self[v::image_alpha]);
    DrawWheels(self, self[v::cartype]);
    if (global[g::tankgame]) {
        s::scr_draw_tankcopter();
        return 0;
    }
    b::draw_sprite_ext(global[g::carsprite][global[g::playercartype][nr]][0], self[v::image_index], self[v::x],
                       self[v::y], self[v::image_xscale], 1, self[v::image_angle], global[g::playercolour][nr],
                       self[v::image_alpha]);
    // A car in a together race is drawn as a helicopter until its first checkpoint, also when it
    // never was one (a player who joined as a car): its rotor starts at the first frame rather
    // than stopping the game on a counter it never had.
    if (!b::variable_instance_exists(self[v::id], "img")) self[v::img] = 0;
    // The rotor turns at 15 frames a second of game time whatever the room speed.
    if (self[v::img] < 2) self[v::img] += Value(15) / global[g::room_speed];
    else self[v::img] = 0;
    if (build::Rotor rotor = build::RotorOf(self[v::cartype]); rotor.sprite >= 0) DrawRotor(self, rotor);
    return 0;
}
