// The collision reporters: the scripts a level object's collision events (the shark's step) call
// when a contact must have a lasting effect. Each names the objects involved by what identifies
// them on every peer (object and start position, or a projectile's number) and sends the call
// whose body makes the change everywhere; the monkey's push-back and a projectile's bounce are
// worked out by every peer from its own contact. Also the oil barrel's explosion body.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

bool IsNumber(const Value& a) {
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

}  // namespace

// The monkey's hit: the smash is its builder's machine's to send; the splinters and the push away
// from the first contact point every peer makes from its own contact.
TSL_SCRIPT(scr_monkey_collide) {
    if (s::player_is_local(self[v::builder]))
        s::rpc_call(self[v::builder], other[v::xstart], other[v::ystart], other[v::object_index],
                    si::__lf_scr_monkey_collide_);
    const Value points = self[v::phy_collision_points];
    Value ix, iy;
    for (Value i = 0; i < points; ++i) {
        b::part_particles_create(global[g::ps], self[v::phy_collision_x][i], self[v::phy_collision_y][i],
                                 global[g::bblock], 5);
        ix = self[v::x] - self[v::phy_collision_x][0];
        iy = self[v::y] - self[v::phy_collision_y][0];
    }
    // A contact without a point has no direction to push in.
    if (points > 0) b::physics_apply_impulse(self[v::x], self[v::y], ix, iy);
    return 0;
}

TSL_SCRIPT(scr_kogel_collide) {
    if (self[v::creator] && self[v::active] && s::player_is_local(self[v::builder]))
        s::rpc_call(self[v::builder], other[v::xstart], other[v::ystart], other[v::object_index], args[0],
                    si::__lf_scr_kogel_collide_2);
    return 0;
}

TSL_SCRIPT(scr_tankbomb_collide) {
    Value count = args[0];
    if (self[v::creator] && s::player_is_local(self[v::builder]))
        s::rpc_call(self[v::index], self[v::builder], count, other[v::xstart], other[v::ystart],
                    other[v::object_index], si::__lf_scr_tankbomb_collide_);
    return 0;
}

// Two bounces off the contact normal, then the explosion from every peer that sees the third hit:
// the body finds the projectile by its number, so the later reports find nothing.
TSL_SCRIPT(scr_tankbomb_ricochet) {
    self[v::ricochets] += 1;
    if (self[v::ricochets] < 3) {
        self[v::ximpulse] = self[v::phy_col_normal_x] * 6;
        self[v::yimpulse] = self[v::phy_col_normal_y] * 6;
        b::physics_apply_impulse(self[v::x], self[v::y], self[v::ximpulse], self[v::yimpulse]);
        b::audio_play_sound(357, 1, false);
    } else {
        s::rpc_call(self[v::object_index], self[v::index], self[v::x], self[v::y],
                    si::__lf_scr_tankbomb_ricochet_explode);
    }
    return 0;
}

TSL_SCRIPT(scr_shark_collide) {
    auto part = at(args[0]);
    s::rpc_call(part[v::xstart], part[v::ystart], part[v::object_index], si::__lf_scr_shark_collide_);
    return 0;
}

// The barrel blows up from a hard enough knock on the machine whose turn it is.
TSL_SCRIPT(scr_oilbarrel_collide) {
    if (!Value(self[v::canboom]) || !s::player_is_current()) return 0;
    self[v::damage] = b::abs(self[v::spdprev] - self[v::phy_speed]);
    if (self[v::damage] > self[v::boomspeed])
        s::rpc_call(self[v::xstart], self[v::ystart], si::__lf_scr_oilbarrel_collide_);
    return 0;
}

// Every peer whose physics reports the contact sends; the body's threshold decides what counts.
TSL_SCRIPT(scr_snowman_collide) {
    self[v::damage] = b::abs(self[v::spd_prev] - self[v::phy_speed]);
    s::rpc_call(self[v::xstart], self[v::ystart], self[v::damage], self[v::object_index],
                si::__lf_scr_snowman_collide_);
    return 0;
}

// The barrel at that start position goes on every peer; its destroy event makes the explosion.
TSL_SCRIPT(__lf_scr_oilbarrel_collide_) {
    if (args.Count() < 2 || !IsNumber(args.Peek(0)) || !IsNumber(args.Peek(1))) {
        s::rpc_warn("__lf_scr_oilbarrel_collide_: ignored a call whose start position is not two finite numbers");
        return 0;
    }
    Value barrel = s::instance_find_start(o::obj_oilbarrel, args[0], args[1]);
    TSL_WITH(barrel) { b::instance_destroy(); }
    return 0;
}
