// The hatch: a base the player places and a door it hangs on a motor hinge a sixth of a second
// later. A car pushes the door open by up to a quarter turn; the motor swings it back.
#include "game_code.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

void BaseCreate() {
    b::event_inherited();
    self[v::alarm][0] = global[g::room_speed] / 6;
    self[v::cat] = 0;
    self[v::part] = 6;
    self[v::builder] = 0;
    self[v::rot] = 0;
    self[v::flip] = -1;
    // A base destroyed before its door is made must find no door to take with it.
    self[v::door] = -4;
}

// The hinge sits 24 px from the base's origin along its rotation; the door is made there with
// angle 0, jointed, then turned into line with the base, the end of the range the motor holds.
void MakeDoor(ObjectId doorObject, double lowerTurn, double upperTurn, double motorSpeed) {
    Value turn = b::abs(self[v::phy_rotation]);
    Value hx = self[v::x] + b::lengthdir_x(24, turn);
    Value hy = self[v::y] + b::lengthdir_y(24, turn);
    self[v::rot] = self[v::phy_rotation];
    self[v::door] = b::instance_create_layer(hx, hy, "foreground", doorObject);
    TSL_WITH(self[v::door]) {
        self[v::phy_rotation] = self[v::rot];
        self[v::creator] = other[v::id];
    }
    Value rot = self[v::rot];
    b::physics_joint_revolute_create(self[v::id], self[v::door], hx, hy, rot + lowerTurn, rot + upperTurn, 1, 80,
                                     motorSpeed, 1, 0);
    at(self[v::door])[v::phy_rotation] = rot;
}

void DoorCreate() {
    b::event_inherited();
    self[v::creator] = -4;
    self[v::cat] = 0;
    self[v::part] = 6;
    self[v::builder] = 0;
    self[v::rot] = 0;
    self[v::flip] = -1;
}

// Only the hinge's turning moves the door: its origin stays where it was made.
void DoorStep() {
    self[v::phy_position_x] = self[v::xstart];
    self[v::phy_position_y] = self[v::ystart];
}

}  // namespace

TSL_EVENT(obj_hedge_down_place, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_hedge_down_place, Create, 0) { BaseCreate(); }
TSL_EVENT(obj_hedge_down_place, Alarm, 0) { MakeDoor(o::obj_hedge_down, 0, 90, -10); }
TSL_EVENT(obj_hedge_down_place, Destroy, 0) {
    if (b::instance_exists(self[v::door])) b::instance_destroy(self[v::door]);
}

TSL_EVENT(obj_hedge_up_place, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_hedge_up_place, Create, 0) { BaseCreate(); }
TSL_EVENT(obj_hedge_up_place, Alarm, 0) { MakeDoor(o::obj_hedge_up, -90, 0, 10); }
TSL_EVENT(obj_hedge_up_place, Destroy, 0) {
    if (b::instance_exists(self[v::door])) b::instance_destroy(self[v::door]);
}

TSL_EVENT(obj_hedge_down, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_hedge_down, Create, 0) { DoorCreate(); }
TSL_EVENT(obj_hedge_down, Step, 0) { DoorStep(); }
TSL_EVENT(obj_hedge_down, Destroy, 0) {
    if (b::instance_exists(self[v::creator])) b::instance_destroy(self[v::creator]);
}
TSL_EVENT(obj_hedge_down, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_hedge_up, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_hedge_up, Create, 0) { DoorCreate(); }
TSL_EVENT(obj_hedge_up, Step, 0) { DoorStep(); }
TSL_EVENT(obj_hedge_up, Destroy, 0) {
    if (b::instance_exists(self[v::creator])) b::instance_destroy(self[v::creator]);
}
