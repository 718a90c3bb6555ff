// The goo cannon's mount: the placed part. It makes its barrel at its own spot, hands it its
// rotation and owner half a second later (a restored level's saved aim instead of its own turn),
// shows red while the goo limit holds the barrel's shot, and takes the barrel with it.
#include "game_code.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

}  // namespace

TSL_EVENT(obj_goocanon_mount, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_goocanon_mount, Create, 0) {
    self[v::w] = 2;
    self[v::h] = 2;
    self[v::gammo] = 100;
    self[v::col] = 16777215;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::idle] = 0;
    self[v::alarm][0] = global[g::room_speed] / 2;
    self[v::loaded] = 0;
    self[v::cat] = 3;
    self[v::part] = 9;
    self[v::canon] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_goocanon);
    TSL_WITH(self[v::canon]) { self[v::creator] = other[v::id]; }
}

// The 36000 (a hundred turns) keeps the remainder, which has the angle's sign, at 0 or above.
TSL_EVENT(obj_goocanon_mount, Alarm, 0) {
    if (self[v::loaded] == 0) self[v::rot] = self[v::phy_rotation];
    TSL_WITH(self[v::canon]) {
        self[v::phy_rotation] = (other[v::rot] + 36000) % 360;
        self[v::builder] = other[v::builder];
        self[v::base_angle] = (other[v::phy_rotation] + 36000) % 360;
        self[v::go] = 1;
    }
}

TSL_EVENT(obj_goocanon_mount, Draw, 0) {
    self[v::col] = self[v::gammo] <= 0 ? Value(global[g::colour][2]) : Value(16777215);
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1,
                       -self[v::phy_rotation], self[v::col], 1);
}

TSL_EVENT(obj_goocanon_mount, Destroy, 0) {
    Value canon = self[v::canon];
    if (b::instance_exists(canon)) TSL_WITH(canon) { b::instance_destroy(); }
}
