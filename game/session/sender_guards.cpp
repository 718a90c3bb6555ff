// The sender guards of the call bodies that act on one player's instance: a body runs on every
// peer, and acts only when the peer that sent it owns the player it names.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

bool IsNumber(const Value& n) { return is_real(n) || is_int32(n) || is_int64(n) || is_bool(n); }

// The instance of `object` that belongs to player `n`, or noone when a session runs and the sender
// does not own that player. A number a peer sent may be anything: one outside the four player
// slots owns nothing (and would index past the owners' table), so it answers noone as well.
Value Guard(Inst& self, ObjectId object, const Value& n) {
    if (!IsNumber(n)) return -4;
    if (global[g::g_rpc_net_is_active]) {
        double slot = std::trunc(n.Real());
        if (!(slot >= 0 && slot <= 3)) return -4;
        Value owners = global[g::playeruid].Peek();
        if (!is_array(owners) || slot >= owners.Length()) return -4;
        if (owners.Peek((int)slot) != global[g::g_rpc_sender]) return -4;
    }
    TSL_WITH(object) {
        if (self[v::playernr] == n) return self[v::id];
    }
    return -4;
}

}  // namespace

TSL_SCRIPT(rpc_player) { return Guard(self, o::obj_player, args[0]); }
TSL_SCRIPT(rpc_player_gui) { return Guard(self, o::obj_player_gui, args[0]); }
TSL_SCRIPT(rpc_player_placer) { return Guard(self, o::obj_trackpart_placer, args[0]); }
