// The magic wand's explosion: put down on a part, it makes the part vanish in stars half a second
// later on every peer, and counts the player's wand uses of the round; at the second the server
// has a pigeon or a heart appear above it. The explosion stays a second longer, so that the
// server's call still finds it on every peer.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

}  // namespace

TSL_EVENT(obj_magicexplosion, Create, 0) {
    self[v::copter] = -4;
    self[v::creator] = -4;
    self[v::builder] = -4;
    self[v::prt] = -4;
    self[v::rot] = 0;
    self[v::alarm][0] = global[g::room_speed] / 2;
}

TSL_EVENT(obj_magicexplosion, Alarm, 0) {
    Value part = self[v::prt];
    if (part != -4 && b::instance_exists(part)) b::instance_destroy(part);
    b::part_particles_create(global[g::ps], self[v::x], self[v::y], global[g::magicstar], 20);
    Value n = self[v::builder];
    if (n > -1) {
        if (b::instance_exists(global[g::player][n])) global[g::roundmagic][n] += 1;
        if (global[g::roundmagic][n] >= 2 && global[g::g_rpc_net_is_server])
            s::rpc_call(b::choose(o::obj_pigeon.index, o::obj_love.index), n, si::__lf_obj_magicexplosion_alarm0_);
    }
    self[v::alarm][1] = global[g::room_speed];
}

TSL_EVENT(obj_magicexplosion, Alarm, 1) { b::instance_destroy(); }
