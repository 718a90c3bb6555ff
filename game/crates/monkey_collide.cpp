// The concrete monkey's smash: what it runs into breaks into block particles on every peer and
// counts as a destroyed part on its builder's machine.
#include "crates/pickup_args.h"
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(__lf_scr_monkey_collide_) {
    const char* body = "__lf_scr_monkey_collide_";
    if (!crates::Numbers(args, 4, body)) return 0;
    if (!crates::PlayerIn(args[0])) {
        crates::Warn(body, "whose builder is out of range");
        return 0;
    }
    // Online only the builder's own machine may send the smash; anyone else could break any
    // object of the level.
    if (global[g::g_rpc_net_is_active] && s::rpc_player(args[0]) == -4) {
        crates::Warn(body, "for a builder the sender does not own");
        return 0;
    }
    // What a monkey can run into: the placed parts, static or movable.
    Value object = args[3];
    if (!crates::WholeIn(object, 0, 1e9) || !b::object_exists(object) ||
        !(object == o::obj_static_parent.index || object == o::obj_dynamic_parent.index ||
          b::object_is_ancestor(object, o::obj_static_parent.index) ||
          b::object_is_ancestor(object, o::obj_dynamic_parent.index))) {
        crates::Warn(body, "that names no part a monkey can break");
        return 0;
    }
    Value builder = args[0];
    TSL_WITH(o::obj_concrete_monkey) {
        if (self[v::builder] != builder) continue;
        Value target = s::instance_find_start(object, args[1], args[2]);
        if (target == -4) return 0;
        auto t = at(target);
        Value left = t[v::bbox_left], top = t[v::bbox_top];
        int cols = (int)b::floor(t[v::bbox_right] - left).Real() / 12;
        int rows = (int)b::floor(t[v::bbox_bottom] - top).Real() / 12;
        // The particle system and its block type come with the particle controller; a room
        // without it breaks the part all the same, without fragments.
        Value ps = global[g::ps].Peek(), block = global[g::block].Peek();
        bool particles = !is_undefined(ps) && !is_undefined(block) && b::part_system_exists(ps);
        for (int i = 0; particles && i < cols; ++i)
            for (int j = 0; j < rows; ++j) b::part_particles_create(ps, left + 12 + 12 * i, top + 12 * j, block, 1);
        TSL_WITH(target) { b::instance_destroy(); }
        Value players = global[g::player].Peek();
        int nr = builder.Int();
        if (is_array(players) && nr < players.Length() && b::instance_exists(players.Peek(nr)) &&
            s::player_is_local(builder))
            global[g::partsdestroyed][builder] += 1;
        b::audio_play_sound(23, 0.6, false);
        b::audio_play_sound(12, 1, false);
    }
    return 0;
}
