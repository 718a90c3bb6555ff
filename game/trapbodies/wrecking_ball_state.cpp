// The wrecking ball's state on every peer, sent from its builder's machine: carving while it
// touches terrain (one hole of radius 48 at the sender's point each step, the breaking sound
// looping, the release timer armed at the first contact), leaving terrain, the release at the
// end of its time and a glitch block's touch. Each finds the ball by its builder alone.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kCarve = 48;
constexpr double kBreakSound = 46;
constexpr double kGlitchSound = 7;

// A builder 0 to 3 whose machine sent the call, after `count` finite numbers.
bool FromTheBuilder(const Args& args, int count, const char* body) {
    if (!trapbodies::Numbers(args, count, body)) return false;
    if (!trapbodies::Whole(args[0]) || !(args[0] >= 0 && args[0] <= 3)) {
        trapbodies::Warn(body, "naming no player 0 to 3");
        return false;
    }
    return s::rpc_player(args[0]) != -4;
}

// The anchor goes, and with it the ball (its Destroy event removes the ball).
void DestroyAnchor() {
    TSL_WITH(self[v::creator]) { b::instance_destroy(); }
}

}  // namespace

TSL_SCRIPT(__lf_obj_kogel_alarm0_1) {
    if (!FromTheBuilder(args, 1, "__lf_obj_kogel_alarm0_1")) return 0;
    Value builder = args[0];
    TSL_WITH(o::obj_kogel) {
        if (self[v::builder] != builder) continue;
        self[v::active] = 0;
        DestroyAnchor();
    }
    return 0;
}

// Each peer tests the contact with its own ball; where it carves, it carves at the sender's point.
TSL_SCRIPT(__lf_obj_kogel_step_3) {
    if (!FromTheBuilder(args, 3, "__lf_obj_kogel_step_3")) return 0;
    Value builder = args[0], x = args[1], y = args[2];
    TSL_WITH(o::obj_kogel) {
        if (self[v::builder] != builder) continue;
        self[v::destruct] =
            b::collision_circle(self[v::x], self[v::y], self[v::destruct_radius], o::obj_destruct_parent, true, false);
        if (self[v::destruct] == -4) return 0;
        self[v::destructprev] = self[v::destruct];
        // Made as the terrain, whose variables the cell scripts then reach in hand.
        Value terrain = self[v::destruct];
        TSL_WITH(at(terrain)) s::destruct_make_hole(terrain, x, y, kCarve, 1);
        if (!b::audio_is_playing(self[v::sndbreak])) self[v::sndbreak] = b::audio_play_sound(kBreakSound, 1, true);
        Value dx = b::irandom_range(-24, 24);
        Value dy = b::irandom_range(-24, 24);
        b::part_particles_create(global[g::ps], x + dx, y + dy, global[g::block], 1);
        // The release comes 15 seconds after the first contact, however often the ball comes back.
        if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] * 15;
    }
    return 0;
}

TSL_SCRIPT(__lf_obj_kogel_step_4) {
    if (!FromTheBuilder(args, 1, "__lf_obj_kogel_step_4")) return 0;
    Value builder = args[0];
    TSL_WITH(o::obj_kogel) {
        if (self[v::builder] != builder) continue;
        if (b::audio_is_playing(self[v::sndbreak])) b::audio_stop_sound(self[v::sndbreak]);
        Value carved = self[v::destructprev];
        if (carved) {
            // A piece gone meanwhile (the level reloaded) has nothing left to rebuild.
            if (b::instance_exists(carved)) at(carved)[v::sculpted] = 1;
            self[v::destructprev] = -4;
        }
    }
    return 0;
}

TSL_SCRIPT(__lf_obj_kogel_step_5) {
    if (!FromTheBuilder(args, 3, "__lf_obj_kogel_step_5")) return 0;
    Value builder = args[0], sx = args[1], sy = args[2];
    TSL_WITH(o::obj_kogel) {
        if (self[v::builder] != builder) continue;
        TSL_WITH(o::obj_glitch) {
            if (self[v::xstart] == sx && self[v::ystart] == sy) self[v::des] = 1;
        }
        DestroyAnchor();
        b::audio_play_sound(kGlitchSound, 1, false);
        self[v::active] = 0;
    }
    return 0;
}
