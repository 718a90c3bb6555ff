// The landmine's three changes of state, each a call body that every peer runs on the mine found
// by its start position: armed, exploded, or handed back in a crate during the build phase. The
// sender's position of the mine is applied first, so every peer acts at the same place.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

bool IsNumber(const Value& a) {
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

// The mine a call names, after its four positions were found to be finite numbers; noone when
// the call is a misfit (warned once) or this peer has no such mine.
Value Mine(const Args& args, int count, const char* body) {
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) ok = IsNumber(args.Peek(k));
    if (!ok) {
        s::rpc_warn(Value(body) + ": ignored a call whose positions are not finite numbers");
        return -4;
    }
    return s::instance_find_start(o::obj_landmine, args[0], args[1]);
}

}  // namespace

TSL_SCRIPT(scr_landmine_start) {
    if (args.Count() >= 5) {
        Value player = args.Peek(4);
        // The player decides the explosion on his machine, and names a slot of the owners' table.
        if (!IsNumber(player) || !(player.Real() == std::trunc(player.Real()) && player >= 0 && player <= 3)) {
            s::rpc_warn("scr_landmine_start: ignored a call whose player is not 0 to 3");
            return 0;
        }
    }
    Value mine = Mine(args, 5, "scr_landmine_start");
    if (mine == -4) return 0;
    Value px = args[2], py = args[3], player = args[4];
    TSL_WITH(mine) {
        self[v::x] = px;
        self[v::y] = py;
        self[v::sync_player] = player;
        self[v::on] = 1;
        self[v::alarm][0] = global[g::room_speed] * 3;
    }
    return 0;
}

TSL_SCRIPT(scr_landmine_implode) {
    Value mine = Mine(args, 4, "scr_landmine_implode");
    if (mine == -4) return 0;
    Value px = args[2], py = args[3];
    TSL_WITH(mine) {
        self[v::x] = px;
        self[v::y] = py;
        Value blast = b::instance_create_depth(px, py, -1000, o::obj_explosion);
        at(blast)[v::builder] = self[v::builder];
        b::instance_destroy();
    }
    return 0;
}

TSL_SCRIPT(scr_landmine_refund) {
    Value mine = Mine(args, 4, "scr_landmine_refund");
    if (mine == -4) return 0;
    Value px = args[2], py = args[3];
    TSL_WITH(mine) {
        self[v::x] = px;
        self[v::y] = py;
        b::instance_destroy();
        self[v::crate] = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_crate);
        TSL_WITH(self[v::crate]) {
            self[v::index] = 20;
            self[v::mp] = 1;
            s::scr_crate_add_part_sp(0, 3, 11);
        }
    }
    return 0;
}
