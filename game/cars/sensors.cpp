// The two sensors riding on every car: whether its roof touches the level, and how many static
// parts touch its front or rear.
#include "game_code.h"

using namespace tsl;

namespace {

// Takes the car's place and angle; a sensor whose car is gone stays where it was.
void Follow(Inst& self) {
    Value car = self[v::creator];
    if (!b::instance_exists(car)) return;
    self[v::x] = at(car)[v::x];
    self[v::y] = at(car)[v::y];
    self[v::image_angle] = at(car)[v::image_angle];
}

}  // namespace

TSL_EVENT(obj_roofcol, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_frontrearcol, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_roofcol, Create, 0) {
    self[v::creator] = -4;
    self[v::contact] = 0;
}

TSL_EVENT(obj_roofcol, Step, 2) {
    Follow(self);
    bool touching = false;
    for (ObjectId kind : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent,
                          o::obj_checkpoint_parent, o::obj_platform_startpos}) {
        if (b::place_meeting(self[v::x], self[v::y], kind)) {
            touching = true;
            break;
        }
    }
    self[v::contact] = touching ? 1 : 0;
}

TSL_EVENT(obj_frontrearcol, Create, 0) {
    self[v::creator] = -4;
    self[v::statcollist] = s::qs_list_create();
    self[v::num] = 0;
}

TSL_EVENT(obj_frontrearcol, Step, 2) {
    Follow(self);
    self[v::num] = b::instance_place_list(self[v::x], self[v::y], o::obj_static_parent,
                                          s::qs_get_index(self[v::statcollist]), false);
}

TSL_EVENT(obj_frontrearcol, Destroy, 0) {
    if (s::qs_exists(self[v::statcollist], 2)) s::qs_list_destroy(self[v::statcollist]);
}

// A room that ends under the sensor (a restart, the next level) takes it without its destroy
// event: its list goes with it here, or every race would leave one a car behind.
TSL_EVENT(obj_frontrearcol, CleanUp, 0) {
    if (s::qs_exists(self[v::statcollist], 2)) s::qs_list_destroy(self[v::statcollist]);
}
