// Driverless car bodies: a parked car of one model with its two braked wheels, waiting for a
// driver on foot. The family's members differ only in a few values (the member table below); the
// tank's body also tints itself in its owner's colour.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;
using target::other;

// What sets one body object apart from the family's base member.
struct Member {
    int cartype;
    bool setsFlat;   // some members never store `flat`
    bool setsTank;
    bool lockedTest; // a locked model removes its body as soon as it is made
    ObjectId frontWheel = o::obj_wheel1;
    int frontWheelDy = 18;
};

// One wheel at a fixed offset, marked as a parked body's, joined by a braked, stiff spring: the
// parked car neither rolls away nor bounces on its suspension.
void Wheel(VarId wheel, VarId joint, ObjectId object, int dx, int dy) {
    self[wheel] = b::instance_create_depth(self[v::x] + dx, self[v::y] + dy, 0, object);
    TSL_WITH(self[wheel]) {
        self[v::creator] = other[v::id];
        self[v::dummy] = 1;
    }
    Value w = self[wheel];
    self[joint] = b::physics_joint_wheel_create(self[v::id], w, at(w)[v::x], at(w)[v::y], 0, 1, 1, 200, 0, 40, 3, 0);
}

// The body and its wheels, up to the flat-tyre state.
void BodyAndWheels(ObjectId frontWheel, int frontWheelDy) {
    self[v::fire] = 0;
    // The centre of mass goes to the origin, where the wheels are measured from.
    b::physics_mass_properties(self[v::phy_mass], 0, 0, self[v::phy_inertia]);
    self[v::spd] = 0;
    Wheel(v::wheel, v::wheeljoint1, frontWheel, -28, frontWheelDy);
    Wheel(v::wheel2, v::wheeljoint2, o::obj_wheel1, 28, 18);
}

void Body(const Member& m) {
    BodyAndWheels(m.frontWheel, m.frontWheelDy);
    if (m.setsFlat) self[v::flat] = -1;
    self[v::cartype] = m.cartype;
    // The rest of the create still runs on a removed body; nothing of it is ever seen.
    if (m.lockedTest && global[g::car_locked][m.cartype] == 1) b::instance_destroy();
    if (m.setsTank) self[v::tank] = 0;
    b::event_inherited();
}

void Wheels() {
    TSL_WITH(self[v::wheel]) { b::instance_destroy(); }
    TSL_WITH(self[v::wheel2]) { b::instance_destroy(); }
}

}  // namespace

namespace carbodies {
// The VIP bodies build theirs the same way (vip.cpp).
void BodyAndWheels() { ::BodyAndWheels(o::obj_wheel1, 18); }
}  // namespace carbodies

// The member table: car type, flat, tank, locked test and, for model 8, the traction wheel.
TSL_EVENT(obj_cardummy_0, Create, 0) { Body({0, true, true, false}); }
TSL_EVENT(obj_cardummy_0flip, Create, 0) { Body({1, false, true, false}); }
TSL_EVENT(obj_cardummy_0flip, Destroy, 0) { Wheels(); }
TSL_EVENT(obj_cardummy_1, Create, 0) { Body({1, false, true, false}); }
TSL_EVENT(obj_cardummy_1, Destroy, 0) { Wheels(); }
TSL_EVENT(obj_cardummy_1flip, Create, 0) { Body({1, true, true, false}); }
TSL_EVENT(obj_cardummy_2, Create, 0) { Body({2, true, true, false}); }
TSL_EVENT(obj_cardummy_2flip, Create, 0) { Body({2, false, true, false}); }
TSL_EVENT(obj_cardummy_3, Create, 0) { Body({3, true, true, false}); }
TSL_EVENT(obj_cardummy_4, Create, 0) { Body({6, true, false, true}); }
TSL_EVENT(obj_cardummy_5, Create, 0) { Body({5, true, true, true}); }
TSL_EVENT(obj_cardummy_6, Create, 0) { Body({4, true, true, true}); }
TSL_EVENT(obj_cardummy_6flip, Create, 0) { Body({4, false, true, false}); }
TSL_EVENT(obj_cardummy_77, Create, 0) { Body({7, true, true, true}); }
TSL_EVENT(obj_cardummy_77flip, Create, 0) { Body({7, false, true, false}); }
TSL_EVENT(obj_cardummy_8, Create, 0) { Body({8, true, true, true, o::obj_wheel_trac, 10}); }
TSL_EVENT(obj_cardummy_8flip, Create, 0) { Body({8, false, true, false, o::obj_wheel_trac, 10}); }
TSL_EVENT(obj_cardummy_10, Create, 0) { Body({9, true, true, true}); }
TSL_EVENT(obj_cardummy_10flip, Create, 0) { Body({9, true, true, true}); }
TSL_EVENT(obj_cardummy_11, Create, 0) { Body({10, true, true, true}); }
TSL_EVENT(obj_cardummy_12, Create, 0) { Body({11, true, true, true}); }
TSL_EVENT(obj_cardummy_13, Create, 0) { Body({12, true, true, true}); }
TSL_EVENT(obj_cardummy_14, Create, 0) { Body({13, true, true, true}); }
TSL_EVENT(obj_cardummy_15, Create, 0) { Body({14, true, true, true}); }
TSL_EVENT(obj_cardummy_16, Create, 0) { Body({15, true, true, true}); }
TSL_EVENT(obj_cardummy_17, Create, 0) { Body({16, true, true, true}); }
TSL_EVENT(obj_cardummy_100, Create, 0) { Body({100, true, true, false}); }

// The tank's parked body starts white and owned by player 0; its owner, set by whoever made it,
// gives it its colour at the first alarm.
TSL_EVENT(obj_cardummy_99, Create, 0) {
    self[v::creator] = -4;
    self[v::alarm][0] = 1;
    self[v::playernr] = 0;
    self[v::col] = 16777215;
    Body({99, true, true, false});
}

// The owner's number comes from a peer's call: one that names no player's colour keeps the body
// white instead of reading outside the colour table.
TSL_EVENT(obj_cardummy_99, Alarm, 0) {
    Value p = self[v::playernr];
    if (!(is_real(p) || is_int32(p) || is_int64(p)) || p == -4) return;
    Value colours = global[g::playercolour];
    if (!(p >= 0) || !(b::floor(p) < colours.Length())) return;
    self[v::col] = colours[b::floor(p)];
}

// Always upright, unmirrored and at natural size, with the tank game's mark 28 pixels above it; the
// parent's draw (and with it the offer to get in) does not happen for the tank.
TSL_EVENT(obj_cardummy_99, Draw, 0) {
    b::draw_sprite_ext(85, self[v::image_index], self[v::x], self[v::y] - 28, 1, 1, 0, self[v::col],
                       self[v::image_alpha]);
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0, self[v::col],
                       self[v::image_alpha]);
}
