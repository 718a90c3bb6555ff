// The hammer's crush on every peer, sent from its builder's machine: the part it rests on bursts
// into blocks and goes, counted for the builder, with a crunch at the hammer. A football is never
// crushed; a checkpoint or an indestructible part breaks the hammer instead.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

TSL_SCRIPT(__lf_scr_hammer_impact) {
    const char* body = "__lf_scr_hammer_impact";
    if (!trapbodies::Numbers(args, 4, body) || !trapbodies::Builder(args[0], body)) return 0;
    // What a hammer can rest on: the placed parts of every kind, the course's own pieces, the
    // destructible terrain and the football.
    Value object = args[3];
    if (!trapbodies::InFamily(object, {o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent,
                                       o::obj_destruct_parent, o::obj_indestructible_parent, o::obj_football})) {
        trapbodies::Warn(body, "that names no part a hammer can crush");
        return 0;
    }
    Value builder = args[0], sx = args[1], sy = args[2];
    // A player's hammer crushes only from the machine that owns him; the level's from any.
    if (builder >= 0 && s::rpc_player(builder) == -4) return 0;
    TSL_WITH(o::obj_hammer_parent) {
        if (self[v::builder] != builder) continue;
        Value hammer = self[v::id];
        Value crushed = -4;
        TSL_WITH(object) {
            if (self[v::xstart] != sx || self[v::ystart] != sy) continue;
            if (self[v::object_index] == o::obj_football.index) return 0;
            Value parent = b::object_get_parent(self[v::object_index]);
            if (parent == o::obj_checkpoint_parent.index || parent == o::obj_indestructible_parent.index)
                crushed = hammer;
            else
                crushed = self[v::id];
        }
        if (crushed == -4) return 0;
        trapbodies::Burst(crushed);
        b::instance_destroy(crushed);
        self[v::angle_prev] = 12000;
        if (global[g::gamemode] != "sp_campaign") {
            if (builder >= 0 && b::instance_exists(global[g::player][builder])) global[g::partsdestroyed][builder] += 1;
        } else {
            global[g::partsdestroyed][0] += 1;
        }
        Value lx = s::sound_listener_xpos(o::obj_player);
        Value ly = s::sound_listener_ypos(o::obj_player);
        Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 200, 600);
        Value crunch = b::audio_play_sound_on(self[v::emitter], 12, false, 1);
        b::audio_sound_gain(crunch, gain, 0);
    }
    return 0;
}
