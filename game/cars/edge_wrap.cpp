// The room's side edges wrap around for tanks and loose goo blobs: one that leaves at one side
// comes back in at the other, moved there on every peer by a remote call.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

// Which way a body leaves the room this step, and where it comes back in. A body within 20 px
// of an edge crosses only while it moves towards it; within 5 px it crosses whatever its speed.
// Landing 5 px beyond the other side's 20-px band keeps it from being sent back at once.
struct Crossing {
    bool found = false;
    Value landing = 0;    // x the body is put at
    Value test = 0;       // x where a tank's landing place is tested, 5 px further in
    Value direction = 0;  // 1 over the right edge, -1 over the left
};

Crossing EdgeCrossing(Inst& self) {
    Crossing c;
    Value x = self[v::phy_position_x], vx = self[v::phy_speed_x];
    Value width = global[g::room_width];
    if ((x > width - 20 && vx > 0) || x > width - 5) c = {true, 25, 30, 1};
    // The left edge wins when both hold (a room narrower than 40 px).
    if ((x < 20 && vx < 0) || x < 5) c = {true, width - 25, width - 30, -1};
    return c;
}

// Goo holding two players that lists the tank among them would be torn along: the tank stays.
bool HeldByGoo(Inst& self) {
    Value tank = self[v::id];
    for (ObjectId goo : {o::obj_goo, o::obj_goo_l}) {
        TSL_WITH(goo) {
            if (self[v::playerjoint] != 1 || !(self[v::playerconnected] > 0)) continue;
            for (int i = 0; i < 4; ++i)
                if (self[v::playerpartner][i] == tank) return true;
        }
    }
    return false;
}

bool LandingFree(Inst& self, const Value& testx) {
    for (ObjectId kind : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent, o::obj_player})
        if (b::physics_test_overlap(testx, self[v::phy_position_y], self[v::phy_rotation], kind)) return false;
    return true;
}

// A landing x a peer sent: a finite number inside the room, or the body would be thrown out of
// the level (or poison the physics world with NaN).
bool LandingFits(const Value& x) {
    if (!(is_real(x) || is_int32(x) || is_int64(x))) return false;
    double d = x.Real();
    return std::isfinite(d) && d >= 0 && d <= Value(global[g::room_width]).Real();
}

bool IsNumber(const Value& n) {
    return is_bool(n) || is_int32(n) || is_int64(n) || (is_real(n) && std::isfinite(n.Real()));
}

}  // namespace

// Each step for a tank, on every peer: at an edge, the owner's call moves it across when the
// other side is free; otherwise it is thrown back from the edge with a bang.
TSL_SCRIPT(scr_car_control_tank_swap) {
    Crossing c = EdgeCrossing(self);
    if (c.found) self[v::swap] = 1;
    if (self[v::swap] == 0) return 0;
    // A crossing still pending on a copy that has come away from the edge (the owner's call has
    // not arrived) has no landing this step: testing at x 0 with no direction would stop the
    // copy dead with a bang. It waits for the owner's call instead.
    if (!c.found) return 0;
    bool blocked = HeldByGoo(self);
    if (!blocked && LandingFree(self, c.test)) {
        s::rpc_call(self[v::playernr], c.landing, si::__lf_scr_car_control_tank_swap_tank_swap);
        return 0;
    }
    self[v::swap] = 0;
    self[v::phy_speed_x] = (b::abs(self[v::phy_speed_x]) + 1) * b::sign(c.direction) * -1.5;
    self[v::bangsound] = 1;
    return 0;
}

// (player number, landing x): the tank and everything jointed or glued to it shift by one
// horizontal distance, so no joint has to be rebuilt; height, angle and speeds carry over.
TSL_SCRIPT(__lf_scr_car_control_tank_swap_tank_swap) {
    if (args.Count() != 2 || !IsNumber(args.Peek(0)) || !LandingFits(args.Peek(1))) {
        s::rpc_warn("tank swap ignored: it needs a player number and a landing x inside the room");
        return 0;
    }
    Value landing = args[1];
    Value tank = s::rpc_player(args[0]);
    TSL_WITH(tank) {
        // The distance from this peer's own place of the tank keeps the parts' offsets here.
        Value distance = landing - self[v::phy_position_x];
        self[v::phy_position_x] = landing;
        for (VarId part : {v::tankcanon, v::wheel, v::wheel2}) {
            // Named first: clang reads a bare Value(self[part]) in the loop's head as a declaration.
            Value held = self[part];
            TSL_WITH(held) { self[v::phy_position_x] += distance; }
        }
        for (ObjectId goo : {o::obj_goo, o::obj_goo_l}) {
            TSL_WITH(goo) {
                if (self[v::playerjoint] != 1) continue;
                // A blob lists each player once; it moves once even if a damaged list repeats one.
                for (int i = 0; i < 4; ++i) {
                    if (self[v::playerpartner][i] == tank) {
                        self[v::phy_position_x] += distance;
                        break;
                    }
                }
            }
        }
        self[v::swap] = 0;
    }
    return 0;
}

// End step of a loose goo blob: over a side edge it goes to the other side on every peer.
TSL_SCRIPT(scr_swap_stuff) {
    Crossing c = EdgeCrossing(self);
    if (c.found) self[v::swap] = 1;
    // Only a crossing seen this step has a landing place; a flag left from a call that moved
    // another shot of the same index would otherwise send this blob to x 0, every step.
    if (c.found && self[v::swap]) s::rpc_call(self[v::index], c.landing, si::__lf_swap_stuff);
    return 0;
}

// (index, landing x), from any peer: the shot with that index lets go of what it is glued to,
// moves to the landing x and 48 px up. The later kind in the search order wins a shared index.
TSL_SCRIPT(__lf_swap_stuff) {
    if (args.Count() != 2 || !IsNumber(args.Peek(0)) || !LandingFits(args.Peek(1))) {
        s::rpc_warn("goo swap ignored: it needs a shot index and a landing x inside the room");
        return 0;
    }
    Value index = args[0], landing = args[1];
    Value found = -4;
    for (ObjectId kind : {o::obj_goo, o::obj_goo_l, o::obj_tankbomb, o::obj_tankbullet}) {
        TSL_WITH(kind) {
            if (self[v::index] == index) found = self[v::id];
        }
    }
    TSL_WITH(found) {
        // Tank bombs and bullets hold no stick joints: they only move.
        Value object = self[v::object_index];
        if (object == o::obj_goo.index || object == o::obj_goo_l.index) {
            Value stick = self[v::stick];
            for (Value i = 0; i <= stick && i < 2; ++i) {
                b::physics_joint_delete(self[v::joint][i]);
                self[v::partner][i] = -4;
            }
            self[v::stick] = -1;
        }
        self[v::phy_position_x] = landing;
        self[v::phy_position_y] = self[v::phy_position_y] - 48;
        self[v::swap] = 0;
    }
    return 0;
}
