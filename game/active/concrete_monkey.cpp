// The concrete monkey: a statue a player drops in the build phase that smashes what it falls on.
// Its builder's machine alone decides: it sends the smash of a part (scr_monkey_collide), the
// holes it carves into terrain at each contact point, the break of a glitch block it rests on and,
// once it has left the terrain it carved, that terrain's rebuild; the bodies act on every monkey
// of that builder on every peer. It goes when a race starts or once it has fallen out of the room.
#include "crates/pickup_args.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kBelowRoom = 200;
constexpr double kHoleRadius = 120;
constexpr double kSpread = 24;
constexpr double kLeftTerrain = 300;
constexpr int kBreakSound = 46, kGlitchSound = 7;

// A builder a peer sent: -4 (a level's own monkey) or a player. Online, a player's monkey is its
// own machine's to report; a call for it from anyone else would carve and break at will.
bool BuilderFits(const Value& builder, const char* body) {
    if (!(builder == -4 || crates::PlayerIn(builder))) {
        crates::Warn(body, "whose builder is out of range");
        return false;
    }
    if (builder != -4 && s::rpc_player(builder) == -4) {
        crates::Warn(body, "for a builder the sender does not own");
        return false;
    }
    return true;
}

}  // namespace

TSL_EVENT(obj_concrete_monkey, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_concrete_monkey, Create, 0) {
    self[v::builder] = -4;
    self[v::destruct] = -4;
    self[v::destructprev] = -4;
    self[v::rot] = 0;
    self[v::sndbreak] = -4;
}

TSL_EVENT(obj_concrete_monkey, Step, 0) {
    if (self[v::y] > global[g::room_height] + kBelowRoom || o::obj_control[v::race] == 1) b::instance_destroy();
    if (!s::player_is_local(self[v::builder])) return;
    Value glitch = b::instance_place(self[v::x], self[v::y], o::obj_glitch);
    if (glitch != -4)
        s::rpc_call(self[v::builder], at(glitch)[v::xstart], at(glitch)[v::ystart], si::__lf_obj_concrete_monkey_step_3);
    Value prev = self[v::destructprev];
    if (prev != -4 && b::collision_circle(self[v::x], self[v::y], kLeftTerrain, prev, false, true) == -4) {
        if (b::audio_is_playing(self[v::sndbreak])) b::audio_stop_sound(self[v::sndbreak]);
        s::rpc_call(self[v::builder], si::__lf_obj_concrete_monkey_step_4);
    }
}

TSL_EVENT(obj_concrete_monkey, Collision, 265) { s::scr_monkey_collide(); }
TSL_EVENT(obj_concrete_monkey, Collision, 266) { s::scr_monkey_collide(); }

TSL_EVENT(obj_concrete_monkey, Collision, 270) {
    if (!s::player_is_local(self[v::builder])) return;
    self[v::destruct] = other[v::object_index];
    if (!b::audio_is_playing(self[v::sndbreak])) self[v::sndbreak] = b::audio_play_sound(kBreakSound, 1, false);
    for (Value i = 0; i < self[v::phy_collision_points]; ++i)
        s::rpc_call(self[v::builder], self[v::phy_collision_x][i], self[v::phy_collision_y][i], self[v::destruct],
                    si::__lf_obj_concrete_monkey_collision_obj_destruct_parent_);
}

TSL_SCRIPT(__lf_obj_concrete_monkey_step_3) {
    const char* body = "__lf_obj_concrete_monkey_step_3";
    if (!crates::Numbers(args, 3, body) || !BuilderFits(args[0], body)) return 0;
    Value builder = args[0], x = args[1], y = args[2];
    TSL_WITH(o::obj_concrete_monkey) {
        if (self[v::builder] != builder) continue;
        TSL_WITH(o::obj_glitch) {
            if (self[v::xstart] == x && self[v::ystart] == y) self[v::des] = 1;
        }
        b::audio_play_sound(kGlitchSound, 1, false);
    }
    return 0;
}

TSL_SCRIPT(__lf_obj_concrete_monkey_step_4) {
    const char* body = "__lf_obj_concrete_monkey_step_4";
    if (!crates::Numbers(args, 1, body) || !BuilderFits(args[0], body)) return 0;
    Value builder = args[0];
    TSL_WITH(o::obj_concrete_monkey) {
        if (self[v::builder] != builder || !(self[v::destructprev] > 0.5)) continue;
        Value terrain = self[v::destructprev];
        if (b::object_exists(terrain)) {
            TSL_WITH(terrain) { self[v::sculpted] = 1; }
        }
        self[v::destructprev] = -4;
    }
    return 0;
}

TSL_SCRIPT(__lf_obj_concrete_monkey_collision_obj_destruct_parent_) {
    const char* body = "__lf_obj_concrete_monkey_collision_obj_destruct_parent_";
    if (!crates::Numbers(args, 4, body) || !BuilderFits(args[0], body)) return 0;
    Value terrain = args[3];
    if (!crates::WholeIn(terrain, 0, 1e9) || !b::object_exists(terrain) ||
        !b::object_is_ancestor(terrain, o::obj_destruct_parent.index)) {
        crates::Warn(body, "that names no terrain");
        return 0;
    }
    Value builder = args[0], x = args[1], y = args[2];
    TSL_WITH(o::obj_concrete_monkey) {
        if (self[v::builder] != builder) continue;
        self[v::destructprev] = terrain;
        s::destruct_make_hole(terrain, x, y, kHoleRadius, 1);
        Value a = b::irandom_range(-kSpread, kSpread);
        Value c = b::irandom_range(-kSpread, kSpread);
        Value ps = global[g::ps].Peek(), block = global[g::block].Peek();
        if (!is_undefined(ps) && !is_undefined(block) && b::part_system_exists(ps))
            b::part_particles_create(ps, x + a, y + c, block, 1);
    }
    return 0;
}
