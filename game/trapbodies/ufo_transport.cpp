// The UFO's teleport on every peer: a player's car set down at the destination, standing still,
// its wheels and tank cannon carried by the same offset, and the goo welded to it gone. Every peer
// whose UFO caught the car sends its own random destination; only the call of the car's owner
// moves it, so all peers put it at one point.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

namespace {

using target::self;

// A body in this room's world: a call that arrives while the room has none, or for a player
// between bodies, must not stop the game writing to one.
bool HasBody(const Value& id) { return !is_undefined(Value(at(id)[v::phy_position_x])); }

void Carry(const Value& part, const Value& dx, const Value& dy) {
    if (!HasBody(part)) return;
    auto p = at(part);
    p[v::phy_position_x] += dx;
    p[v::phy_position_y] += dy;
}

// The blobs of `kind` welded to `car` go, each with its destroy event.
void Unweld(ObjectId kind, const Value& car) {
    TSL_WITH(kind) {
        if (self[v::playerjoint] != 1) continue;
        for (int k = 0; k < 4; ++k) {
            if (self[v::playerpartner][k] == car) {
                b::instance_destroy();
                break;
            }
        }
    }
}

}  // namespace

TSL_SCRIPT(__lf_ufo_transport) {
    const char* body = "__lf_ufo_transport";
    if (!trapbodies::Numbers(args, 3, body)) return 0;
    const Value n = args[0];
    if (!trapbodies::Whole(n) || n.Real() < 0 || n.Real() > 3) {
        trapbodies::Warn(body, "whose player is not 0 to 3");
        return 0;
    }
    Value tx = args[1], ty = args[2];
    Value car = s::rpc_player(n);
    TSL_WITH(car) {
        if (!HasBody(self[v::id])) break;
        Value dx = tx - self[v::phy_position_x];
        Value dy = ty - self[v::phy_position_y];
        self[v::phy_position_x] = tx;
        self[v::phy_position_y] = ty;
        self[v::phy_speed_x] = 0;
        self[v::phy_speed_y] = 0;
        Value canon = self[v::tankcanon];
        if (canon != -4 && b::instance_exists(canon)) Carry(canon, dx, dy);
        for (VarId wheel : {v::wheel, v::wheel2}) {
            Value w = self[wheel];
            if (b::instance_exists(w)) Carry(w, dx, dy);
        }
        Value held = global[g::player][n];
        Unweld(o::obj_goo, held);
        Unweld(o::obj_goo_l, held);
    }
    return 0;
}
