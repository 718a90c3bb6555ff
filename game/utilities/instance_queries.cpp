// Finding instances: by start position (the identity of level objects across the network), by
// the first of several objects placed at a point, by their `index`, and the local player nearest
// to a point.
#include "game_code.h"
#include "utilities/instance_queries.h"

using namespace tsl;

// The first instance of the target created at (x, y), as the `with` visit meets it; noone if none.
TSL_SCRIPT(instance_find_start) {
    Value target = args[0], x = args[1], y = args[2];
    TSL_WITH(target) {
        if (self[v::xstart] == x && self[v::ystart] == y) return self.Id();
    }
    return -4;
}

// The first instance that instance_place finds at (x, y), trying the objects in argument order.
TSL_SCRIPT(instance_place_either) {
    Value x = args[0], y = args[1];
    for (int i = 2; i < args.Count(); ++i) {
        Value found = b::instance_place(x, y, args.Peek(i));
        if (found) return found;
    }
    return -4;
}

// The first instance of the object whose `index` equals the value; noone if none.
TSL_SCRIPT(instance_find_index) {
    Value target = args[0], value = args[1];
    TSL_WITH(target) {
        if (self[v::index] == value) return self.Id();
    }
    return -4;
}

namespace {

// player_is_local's answer for a player number, without the script call: the nearest local player
// is asked for by every positional sound of a session in every step.
bool LocalPlayer(const Value& player) {
    if (!static_cast<bool>(global[g::g_rpc_net_is_active])) return true;
    if (player < 0) return true;
    return global[g::playeruid][player] == global[g::g_rpc_net_local_uid];
}

}  // namespace

Value utilities::NearestLocalPlayer(const Value& x, const Value& y) {
    // The caller's frame, whose self the visit below moves over the players.
    const Inst& self = Frame::Current()->self;
    Value nearest = -4, best = 0;
    TSL_WITH(o::obj_player) {
        if (!LocalPlayer(self[v::playernr])) continue;
        Value d = b::distance_to_point(x, y);
        if (nearest == -4 || d < best) {
            nearest = self.Id();
            best = d;
        }
    }
    return nearest;
}

// The n-th nearest local player to (x, y) by the distance from its box; noone when no player is
// local. n is raised to 1 and held to the number of players.
TSL_SCRIPT(local_player_nth_nearest) {
    Value x = args[0], y = args[1];
    Value n = b::min(b::max(1, args[2]), b::instance_number(o::obj_player));
    // The nearest alone needs no queue: the first of the nearest, as the queue would give it. The
    // moving parts ask for it every step.
    if (n <= 1) return utilities::NearestLocalPlayer(x, y);
    Value queue = b::ds_priority_create();
    Value result = -4;
    TSL_WITH(o::obj_player) {
        if (LocalPlayer(self[v::playernr])) b::ds_priority_add(queue, self.Id(), b::distance_to_point(x, y));
    }
    if (b::ds_priority_empty(queue)) {
        b::ds_priority_destroy(queue);
        return -4;
    }
    for (int64_t i = n.Int64(); i > 0; --i) result = b::ds_priority_delete_min(queue);
    b::ds_priority_destroy(queue);
    return result;
}
