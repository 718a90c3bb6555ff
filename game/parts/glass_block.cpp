// The glass block: a static pane that cracks twice under hits and then shatters. Hits are remote
// calls keyed by the block's start position, so every peer cracks its own copy the same way;
// ramming and lightning each peer judges from its own simulation.
#include <cmath>

#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

struct Corner {
    double x, y;
};

// The block's one fixture for its look, in sprite pixels made relative to the origin.
template <size_t N>
Value BindLook(const Corner (&points)[N]) {
    Value fix = b::physics_fixture_create();
    self[v::fix] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    for (const Corner& p : points) b::physics_fixture_add_point(fix, p.x - self[v::xo], p.y - self[v::yo]);
    b::physics_fixture_set_density(fix, 0);
    b::physics_fixture_set_restitution(fix, 0.01);
    b::physics_fixture_set_collision_group(fix, 1);
    b::physics_fixture_set_angular_damping(fix, 0.2);
    b::physics_fixture_set_friction(fix, 0.1);
    Value bound = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    return bound;
}

constexpr Corner kIntact[] = {{48, 48}, {144, 48}, {144, 144}, {48, 144}};
constexpr Corner kCrackedOnce[] = {{144, 48}, {144, 88}, {48, 104}, {48, 48}};
constexpr Corner kCrackedTwice[] = {{144, 48}, {48, 80}, {48, 48}};

template <size_t N>
void Crack(double sprite, double state, const Corner (&look)[N], double splintersBelowTop) {
    self[v::sprite_index] = sprite;
    self[v::state] = state;
    b::physics_remove_fixture(self[v::id], self[v::myfix]);
    self[v::myfix] = BindLook(look);
    for (int i = 0; i < 3; ++i) {
        self[v::deb] = b::instance_create_layer(self[v::x] + 16 * i, self[v::bbox_top] + splintersBelowTop, "instances",
                                                o::obj_glass_debris);
        at(self[v::deb])[v::builder] = self[v::builder];
    }
}

void Listen() {
    self[v::lx] = s::sound_listener_xpos(o::obj_player);
    self[v::ly] = s::sound_listener_ypos(o::obj_player);
    self[v::g] = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], self[v::lx], self[v::ly], 300, 1000);
}

bool IsNumber(const Value& value) { return is_real(value) || is_int32(value) || is_int64(value); }

}  // namespace

TSL_EVENT(obj_glassblock, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_glassblock, Create, 0) {
    b::event_inherited();
    self[v::car] = -4;
    self[v::w] = 2;
    self[v::h] = 2;
    self[v::hp] = 120;
    self[v::col] = 16777215;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::state] = 1;
    self[v::idle] = 0;
    self[v::deb] = -4;
    self[v::xo] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yo] = b::sprite_get_yoffset(self[v::sprite_index]);
    self[v::myfix] = BindLook(kIntact);
    self[v::cat] = 0;
    self[v::part] = 5;
    self[v::emitter] = b::audio_emitter_create();
    Listen();
}

// A car that rams the block with its front, rear or roof fast enough shatters it, and so does
// lightning.
TSL_EVENT(obj_glassblock, Step, 0) {
    Value front = b::instance_place(self[v::x], self[v::y], o::obj_frontrearcol);
    Value roof = b::instance_place(self[v::x], self[v::y], o::obj_roofcol);
    if (front) self[v::car] = at(front)[v::creator];
    if (roof) self[v::car] = at(roof)[v::creator];
    Value car = self[v::car];
    if ((front || roof) && car > -4 && b::instance_exists(car) && at(car)[v::phy_speed] > 20) {
        b::instance_destroy();
    }
    if (b::instance_position(self[v::x], self[v::y], o::obj_lightning)) b::instance_destroy();
}

// A partner touching the block every step wears it down by 90 hit points a second at any room
// speed; projectiles take a fixed bite.
TSL_EVENT(obj_glassblock, Collision, 98) { s::scr_glassblock_collide(90 / global[g::room_speed]); }
TSL_EVENT(obj_glassblock, Collision, 264) { s::scr_glassblock_collide(90 / global[g::room_speed]); }
TSL_EVENT(obj_glassblock, Collision, 361) { s::scr_glassblock_collide(25); }
TSL_EVENT(obj_glassblock, Collision, 355) { s::scr_glassblock_collide(60); }

TSL_EVENT(obj_glassblock, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_glassblock, Destroy, 0) {
    if (global[g::reloading_level] == 0) {
        Listen();
        int n = self[v::state] == 1 ? 4 : 2;
        for (int i = 0; i < n; ++i) {
            b::instance_create_layer(self[v::x] + 16 * i, self[v::bbox_top] + 40, "instances", o::obj_glass_debris);
            Value sound = b::audio_play_sound_on(self[v::emitter], b::choose(250, 251, 252), false, 1);
            b::audio_sound_gain(sound, self[v::g], 0);
        }
    }
    utilities::FreeEmitter();
}
TSL_EVENT(obj_glassblock, CleanUp, 0) { utilities::FreeEmitter(); }

// Every peer that sees the contact sends its own hit.
TSL_SCRIPT(scr_glassblock_collide) {
    s::rpc_call(self[v::xstart], self[v::ystart], args[0], si::__lf_scr_glassblock_collide_);
    return 0;
}

// A hit on every peer, on the block found by its start position there.
TSL_SCRIPT(__lf_scr_glassblock_collide_) {
    if (args.Count() < 3) {
        s::rpc_warn("glass block hit ignored: it needs the start position and the damage");
        return 0;
    }
    Value x = args[0], y = args[1], damage = args[2];
    if (!IsNumber(x) || !IsNumber(y) || !IsNumber(damage)) {
        s::rpc_warn("glass block hit ignored: the start position and the damage must be numbers");
        return 0;
    }
    // NaN would leave the hit points unable to reach any threshold again.
    if (!std::isfinite(damage.Real())) {
        s::rpc_warn("glass block hit ignored: the damage is not a finite number");
        return 0;
    }
    Value block = s::instance_find_start(o::obj_glassblock, x, y);
    TSL_WITH(block) {
        self[v::hp] -= damage;
        if (self[v::state] < 2 && self[v::hp] <= 60 && self[v::hp] > 20) Crack(251, 2, kCrackedOnce, 80);
        if (self[v::state] < 3 && self[v::hp] <= 20) Crack(252, 3, kCrackedTwice, 40);
        if (self[v::hp] <= 0) b::instance_destroy();
    }
    return 0;
}
