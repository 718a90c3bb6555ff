// The collectible of a player's second wand use in a round, on every peer: the server picked a
// pigeon or a heart, and each magic explosion standing here gets one above and to its right. The
// player's count of wand uses starts again.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

TSL_SCRIPT(__lf_obj_magicexplosion_alarm0_) {
    const char* body = "__lf_obj_magicexplosion_alarm0_";
    if (!trapbodies::Numbers(args, 2, body)) return 0;
    Value object = args[0], n = args[1];
    if (!(object == o::obj_pigeon.index || object == o::obj_love.index)) {
        trapbodies::Warn(body, "naming neither the pigeon nor the heart");
        return 0;
    }
    if (!trapbodies::Whole(n) || !(n >= 0 && n <= 3)) {
        trapbodies::Warn(body, "naming no player 0 to 3");
        return 0;
    }
    TSL_WITH(o::obj_magicexplosion) {
        b::instance_create_layer(target::self[v::x] + 144, target::self[v::y] - 168, "foreground", object);
        global[g::roundmagic][n] = 0;
    }
    return 0;
}
