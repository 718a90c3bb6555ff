// The wrecking ball's smash on every peer, sent from its builder's machine: the struck part bursts
// into blocks and goes with the ball and its anchor, the builder's counters rise (every fourth
// smash outside the campaign drops a gold monkey) and two impact sounds play.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

TSL_SCRIPT(__lf_scr_kogel_collide_2) {
    const char* body = "__lf_scr_kogel_collide_2";
    if (!trapbodies::Numbers(args, 5, body) || !trapbodies::Builder(args[0], body)) return 0;
    if (!trapbodies::InFamily(args[3], {o::obj_static_parent, o::obj_dynamic_parent})) {
        trapbodies::Warn(body, "that names no part a wrecking ball can break");
        return 0;
    }
    Value builder = args[0], sx = args[1], sy = args[2], object = args[3], counted = args[4];
    // Only the machine that owns the builder smashes with his ball.
    if (s::rpc_player(builder) == -4) return 0;
    TSL_WITH(o::obj_kogel) {
        if (self[v::builder] != builder) continue;
        Value struck = -4;
        TSL_WITH(object) {
            if (self[v::xstart] == sx && self[v::ystart] == sy) struck = self[v::id];
        }
        if (struck == -4) return 0;
        trapbodies::Burst(struck);
        Value ball = self[v::id];
        TSL_WITH(self[v::creator]) { b::instance_destroy(); }
        if (b::instance_exists(struck)) b::instance_destroy(struck);
        if (b::instance_exists(ball)) b::instance_destroy(ball);
        if (global[g::gamemode] == "sp_campaign") {
            global[g::partsdestroyed][0] += 1;
        } else {
            if (b::instance_exists(global[g::player][builder])) {
                global[g::monkeymagic][builder] += 1;
                if (global[g::monkeymagic][builder] >= 4 && !b::instance_exists(o::obj_gold_monkey)) {
                    b::instance_create_layer(self[v::x], self[v::y] - 1000, "foreground", o::obj_gold_monkey);
                    global[g::monkeymagic][builder] = 0;
                }
            }
            if (counted) global[g::partsdestroyed][builder] += 1;
        }
        b::audio_play_sound(23, 0.6, false);
        b::audio_play_sound(12, 1, false);
        self[v::active] = 0;
    }
    return 0;
}
