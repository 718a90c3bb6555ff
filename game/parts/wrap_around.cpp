// Room-edge wrap-around: a moving body that leaves the room at one side comes back in at the
// other, when it fits there.
#include "game_code.h"

using namespace tsl;

namespace {

struct Wrap {
    bool wraps = false;
    Value destination, test;
    double direction = 0;
};

// Where the caller's body wraps to this step, if it does: towards an edge it is caught 20 pixels
// early, and within 5 pixels of it whatever its motion. The left edge is tested last and wins.
Wrap Decide(Inst& self) {
    Wrap wrap;
    Value x = self[v::phy_position_x], vx = self[v::phy_speed_x];
    Value width = global[g::room_width];
    if ((x > width - 20 && vx > 0) || x > width - 5) wrap = {true, 25, 30, 1};
    if ((x < 20 && vx < 0) || x < 5) wrap = {true, width - 25, width - 30, -1};
    return wrap;
}

// Whether a part or a car already stands where the body would land.
bool Blocked(Inst& self, const Wrap& wrap) {
    Value y = self[v::phy_position_y], angle = self[v::phy_rotation];
    for (ObjectId object : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent, o::obj_player})
        if (b::physics_test_overlap(wrap.test, y, angle, object)) return true;
    return false;
}

}  // namespace

// Loose bodies (the football, the tank beam): thrown back, faster, when the far side is taken.
TSL_SCRIPT(scr_swap_simple) {
    Wrap wrap = Decide(self);
    if (!wrap.wraps) return 0;
    if (!Blocked(self, wrap)) {
        self[v::phy_position_x] = wrap.destination;
    } else {
        Value vx = self[v::phy_speed_x];
        self[v::phy_speed_x] = -1.5 * wrap.direction * (b::abs(vx) + 1);
    }
    return 0;
}

// Bodies driven by direction flags (the aeroplane, the moving platform): the anchor goes along,
// and a taken far side turns the body round.
TSL_SCRIPT(scr_plane_swap) {
    Wrap wrap = Decide(self);
    if (!wrap.wraps) return 0;
    if (!Blocked(self, wrap)) {
        self[v::phy_position_x] = wrap.destination;
        Value anchor = self[v::anchor];
        if (anchor != -4 && b::instance_exists(anchor)) at(anchor)[v::phy_position_x] = wrap.destination;
    } else {
        Value right = self[v::right];
        self[v::right] = right == 0 ? 1 : 0;
        self[v::left] = right;
    }
    return 0;
}
