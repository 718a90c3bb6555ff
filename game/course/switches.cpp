// The two direction switches of a level: one turns a left-facing car to the right while its player
// is at the race start, the other reverses any car that touches it, then rests a sixth of a second.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_switch_startdir, Create, 0) { self[v::car] = -4; }

TSL_EVENT(obj_switch_startdir, Step, 0) {
    self[v::car] = b::instance_place(self[v::x], self[v::y], o::obj_player);
    Value car = self[v::car];
    if (!car) return;
    Value p = at(car)[v::playernr];
    if (global[g::racestart][p] == 1 && at(car)[v::flipx] == -1) {
        at(car)[v::flipx] = 1;
        TSL_WITH(car) { s::xflip_car_physics(self[v::cartype]); }
    }
}

TSL_EVENT(obj_switch_dir, Create, 0) {
    self[v::car] = -4;
    self[v::pswitch] = 0;
}

// Only the facing flag turns: the car's body is left as it is.
TSL_EVENT(obj_switch_dir, Step, 0) {
    self[v::car] = b::instance_place(self[v::x], self[v::y], o::obj_player);
    Value car = self[v::car];
    if (car && self[v::pswitch] == 0) {
        at(car)[v::flipx] = -at(car)[v::flipx];
        self[v::pswitch] = 1;
        self[v::car] = -4;
    }
    if (!car) self[v::car] = -4;
    if (self[v::pswitch] == 1 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 6;
}

TSL_EVENT(obj_switch_dir, Alarm, 0) { self[v::pswitch] = 0; }
