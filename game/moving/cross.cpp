// The rotating cross: a plus of four polygons 336 pixels across, turning without pause on a
// revolute joint to a pivot of its own, its motor's torque at most 70 and its angle unlimited.
// Every three seconds it takes its motor's direction and its mirror from `flip` (1: +40, drawn
// mirrored; otherwise -40), the first time one step after it is made.
#include <initializer_list>

#include "moving.h"

using namespace tsl;

namespace {

struct Pt {
    int x, y;
};
using Poly = std::initializer_list<Pt>;

// Around the centre, clockwise on screen: the right arm, the upper arm with the centre and the
// lower arm's right half, the lower arm's left half, the left arm. They meet edge to edge.
const Poly kArms[4] = {
    {{24, -24}, {168, -24}, {168, 24}, {24, 24}},
    {{-24, -168}, {24, -168}, {24, 168}, {-24, 24}},
    {{24, 168}, {-24, 168}, {-24, 24}},
    {{-168, -24}, {-24, -24}, {-24, 24}, {-168, 24}},
};

constexpr double kTorque = 70;
constexpr double kSpeed = 40;

}  // namespace

TSL_EVENT(obj_cross, PreCreate, 0) { b::event_inherited(); }

// The fixtures are bound about the centre of the drawn sprite.
TSL_EVENT(obj_cross, Create, 0) {
    Value dx = Value(self[v::sprite_width]) / 2 - self[v::sprite_xoffset];
    Value dy = Value(self[v::sprite_height]) / 2 - self[v::sprite_yoffset];
    Value fixtures[4];
    for (int k = 0; k < 4; ++k) {
        fixtures[k] = b::physics_fixture_create();
        b::physics_fixture_set_polygon_shape(fixtures[k]);
        for (const Pt& p : kArms[k]) b::physics_fixture_add_point(fixtures[k], p.x, p.y);
    }
    for (int k = 0; k < 4; ++k) {
        b::physics_fixture_set_density(fixtures[k], 1);
        b::physics_fixture_set_friction(fixtures[k], 0.2);
        b::physics_fixture_set_linear_damping(fixtures[k], 0.1);
        b::physics_fixture_set_angular_damping(fixtures[k], 0.1);
        b::physics_fixture_set_restitution(fixtures[k], 0.1);
        b::physics_fixture_set_collision_group(fixtures[k], 1);
        b::physics_fixture_bind_ext(fixtures[k], self[v::id], -dx, -dy);
        b::physics_fixture_delete(fixtures[k]);
    }
    self[v::cat] = 2;
    self[v::part] = 10;
    self[v::rot] = 0;
    self[v::w] = 6;
    self[v::h] = 1;
    self[v::col] = 0;
    self[v::builder] = -4;
    self[v::bg_sprite] = -4;
    self[v::anchor] = b::instance_create_depth(self[v::x], self[v::y], 100, o::obj_rotator_anchor_mask);
    self[v::flip] = 1;
    b::event_inherited();
    self[v::joint] = b::physics_joint_revolute_create(self[v::anchor], self[v::id], self[v::x], self[v::y], 0, self[v::rot],
                                                      false, kTorque, kSpeed, true, false);
    self[v::alarm][0] = 1;
}

TSL_EVENT(obj_cross, Step, 0) {
    if (!moving::Paused()) {
        if (self[v::alarm][0] == -1) self[v::alarm][0] = Value(global[g::room_speed]) * 3;
    } else {
        self[v::alarm][0] = -1;
    }
}

TSL_EVENT(obj_cross, Alarm, 0) {
    self[v::image_xscale] = self[v::flip] == 1 ? -1 : 1;
    b::physics_joint_set_value(self[v::joint], k::phy_joint_motor_speed, self[v::flip] == 1 ? kSpeed : -kSpeed);
}

TSL_EVENT(obj_cross, Alarm, 1) { self[v::col] = 0; }

TSL_EVENT(obj_cross, Draw, 0) { b::draw_self(); }

// The joint goes with the pivot's body.
TSL_EVENT(obj_cross, Destroy, 0) {
    if (b::instance_exists(self[v::anchor])) b::instance_destroy(self[v::anchor]);
}
