// The shark's bite on every peer: the part found by its object and start position bursts into
// blocks and goes with the bite sound. Every peer whose shark touches the part reports it, so the
// later copies find nothing.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

TSL_SCRIPT(__lf_scr_shark_collide_) {
    const char* body = "__lf_scr_shark_collide_";
    if (!trapbodies::Numbers(args, 3, body)) return 0;
    // What a shark bites: the placed parts, static, movable or special.
    if (!trapbodies::InFamily(args[2], {o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent})) {
        trapbodies::Warn(body, "that names no part a shark can bite");
        return 0;
    }
    Value part = s::instance_find_start(args[2], args[0], args[1]);
    if (part == -4) return 0;
    trapbodies::Burst(part);
    b::instance_destroy(part);
    b::audio_play_sound(2, 1, false);
    return 0;
}
