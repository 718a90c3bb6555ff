// The tractor beam: one pulse of the UFO's ray. It grows and fades as it flies 20 pixels a step
// at its UFO's target, pulling that car towards itself with a force of 20, and vanishes on
// reaching the car or the UFO, on touching a track part, or once its UFO stops transporting.
// Each peer runs its own beams from its own copy of the UFO; nothing is sent.
#include "game_code.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kVanish = 344;   // spr_vanish: the beam goes when it wraps
constexpr double kPull = 20;

void Vanish() { self[v::sprite_index] = kVanish; }

}  // namespace

TSL_EVENT(obj_tractorbeam, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_tractorbeam, Create, 0) {
    self[v::creator] = -4;
    self[v::partnerufo] = -4;
    self[v::builder] = -4;
    self[v::pl] = -4;
    self[v::dir] = 0;
    self[v::xforce] = 0;
    self[v::yforce] = 0;
    self[v::speed] = 20;
    self[v::image_xscale] = 0.5;
    self[v::image_yscale] = 0.5;
    self[v::image_index] = b::irandom(4);
}

TSL_EVENT(obj_tractorbeam, Step, 0) {
    self[v::image_xscale] += 0.06;
    self[v::image_yscale] += 0.06;
    if (self[v::image_xscale] > 1) self[v::image_alpha] -= 0.03;
    Value ufo = self[v::creator];
    if (!b::instance_exists(ufo) || at(ufo)[v::transport] != 1) {
        Vanish();
        return;
    }
    self[v::builder] = at(ufo)[v::builder];
    self[v::pl] = at(ufo)[v::pl];
    if (self[v::pl] == -4) return;
    Value car = global[g::player][self[v::pl]];
    self[v::car] = car;
    if (!b::instance_exists(car)) {
        Vanish();
        return;
    }
    auto c = at(car);
    self[v::direction] = b::point_direction(self[v::x], self[v::y], c[v::x], c[v::y]);
    self[v::x] += b::lengthdir_x(self[v::speed], self[v::direction]);
    self[v::y] += b::lengthdir_y(self[v::speed], self[v::direction]);
    // The beam's sensor is a body of the world, which would put it back where it was: it is
    // carried to where the beam now is.
    self[v::phy_position_x] = self[v::x];
    self[v::phy_position_y] = self[v::y];
    self[v::dir] = b::point_direction(c[v::x], c[v::y], self[v::x], self[v::y]);
    self[v::xforce] = b::lengthdir_x(kPull, self[v::dir]);
    self[v::yforce] = b::lengthdir_y(kPull, self[v::dir]);
    if (b::place_meeting(self[v::x], self[v::y], car) || b::place_meeting(self[v::x], self[v::y], ufo)) {
        self[v::depth] = 400;
        Vanish();
    }
    TSL_WITH(car) { b::physics_apply_force(self[v::x], self[v::y], other[v::xforce], other[v::yforce]); }
}

TSL_EVENT(obj_tractorbeam, Collision, 265) { Vanish(); }
TSL_EVENT(obj_tractorbeam, Collision, 266) { Vanish(); }

TSL_EVENT(obj_tractorbeam, Other, 7) {
    if (self[v::sprite_index] == kVanish)
        b::instance_destroy();
    else
        self[v::image_index] = 0;
}

TSL_EVENT(obj_tractorbeam, Destroy, 0) {}
