// The zone that puts out a burning car, repairs it and marks the put-out for the car's scoring.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_put_out_fire, PreCreate, 0) { b::event_inherited(); }

// Only the one player instance_place gives is looked at in a step.
TSL_EVENT(obj_put_out_fire, Step, 0) {
    Value player = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (player == -4) return;
    if (at(player)[v::playerstate] == 1 && at(player)[v::fire] == 1) {
        at(player)[v::fire] = 0;
        at(player)[v::hp] = 100;
        at(player)[v::putout] = 1;
    }
}
