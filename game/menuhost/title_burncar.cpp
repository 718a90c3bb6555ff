// The burning wreck of the title scene: three alarms, each a burst of flames and smoke at its own
// spot on the car into the shared particle system, re-tuning the shared types as it goes.
#include "game_code.h"

using namespace tsl;

namespace {

struct Burst {
    double period;
    bool gravity;
    double sizeStep;
    double dx, dy;
    bool highSmoke;
    bool redFirst;  // the flame order: red 8, yellow 11, red 2, yellow 1; else yellow first
    int lowSmoke;
};

const Burst kBursts[3] = {
    {5, false, -0.002, 0, 0, true, true, 4},
    {4, true, -0.02, 90, 0, false, false, 12},
    {6, false, -0.02, 45, -30, false, false, 22},
};

void Emit(const Value& x, const Value& y, const Value& type, double count) {
    b::part_particles_create(global[g::ps], x, y, type, count);
}

void Fire(Inst& self, int n) {
    const Burst& burst = kBursts[n];
    b::randomize();
    Value i = b::choose(0, 1);
    Value red = global[g::flamered][i];
    Value yellow = global[g::flameyel][i];
    Value smoke = global[g::smoke];
    b::part_type_orientation(red, 0, 0, 0, b::choose(0.1, -0.1), false);
    b::part_type_orientation(yellow, 0, 0, 0, b::choose(0.1, -0.1), false);
    b::part_type_orientation(smoke, 0, 0, 0, 0.01, false);
    if (burst.gravity) {
        b::part_type_gravity(red, b::choose(0.34, 0.51, 0.97, 1.3), 90);
        b::part_type_gravity(yellow, b::choose(0.24, 0.71, 0.67, 1.1), 90);
    }
    b::part_type_life(red, 20, 90);
    b::part_type_life(yellow, 20, 90);
    b::part_type_speed(smoke, 5, 15, 0.1, 0.01);
    b::part_type_direction(smoke, 90, 90, 0, 0);
    b::part_type_size(red, 0.5, 1, burst.sizeStep, 0);
    b::part_type_size(yellow, 0.5 - 0.1, 1 - 0.1, burst.sizeStep, 0);

    Value px = self[v::x] + burst.dx + b::lengthdir_x(24, 0);
    Value py = self[v::y] + burst.dy + b::lengthdir_y(24, 0);
    if (burst.highSmoke) {
        for (int k = 0; k < 7; ++k) {
            Value sx = px + b::irandom(b::choose(-96, -32, 32, 48, 96));
            Value sy = py - 200 + b::irandom(b::choose(-24, -36));
            Emit(sx, sy, smoke, 1);
        }
    }
    if (burst.redFirst) {
        Emit(px, py, red, 8);
        Emit(px, py, yellow, 11);
        Emit(px, py, red, 2);
        Emit(px, py, yellow, 1);
    } else {
        Emit(px, py, yellow, 11);
        Emit(px, py, red, 8);
        Emit(px, py, yellow, 1);
        Emit(px, py, red, 2);
    }
    for (int k = 0; k < burst.lowSmoke; ++k) {
        Value sx = px + b::irandom(b::choose(-24, 24));
        Value sy = py + b::irandom(b::choose(-24, -36));
        Emit(sx, sy, smoke, 1);
    }
    self[v::alarm][n] = global[g::room_speed] / burst.period;
}

}  // namespace

TSL_EVENT(obj_menuburncar, Create, 0) {
    self[v::alarm][0] = global[g::room_speed] / 5;
    self[v::alarm][1] = global[g::room_speed] / 5;
    self[v::alarm][2] = global[g::room_speed] / 6;
}

TSL_EVENT(obj_menuburncar, Alarm, 0) { Fire(self, 0); }
TSL_EVENT(obj_menuburncar, Alarm, 1) { Fire(self, 1); }
TSL_EVENT(obj_menuburncar, Alarm, 2) { Fire(self, 2); }

// The smoke gets back its slow sideways drift, and every live particle of the shared system goes.
TSL_EVENT(obj_menuburncar, Destroy, 0) {
    b::part_type_speed(global[g::smoke], 0, 5, 0.1, 0.01);
    b::part_type_direction(global[g::smoke], 0, 0, 0, 0);
    b::part_particles_clear(global[g::ps]);
}
