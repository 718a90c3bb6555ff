// A car meeting the world: the impact response of its collision events (bang, damage from the
// speed lost, sparks, the damage stages' effects on every peer) and the fall out of the bottom of
// the level.
#include <cmath>
#include <initializer_list>

#include "cars/tank_tracks.h"
#include "game_code.h"
#include "tank/battle_clock.h"

using namespace tsl;

namespace {

bool IsNumber(const Value& n) {
    return is_bool(n) || is_int32(n) || is_int64(n) || (is_real(n) && std::isfinite(n.Real()));
}

// Whether health went from at or above a stage to below it.
bool Crossed(const Value& before, const Value& after, std::initializer_list<int> stages) {
    for (int stage : stages)
        if (before >= stage && after < stage) return true;
    return false;
}

bool OnePlayerNumber(Args args, const char* what) {
    if (args.Count() == 1 && IsNumber(args.Peek(0))) return true;
    s::rpc_warn(Value(what) + " ignored: it needs one player number");
    return false;
}

// The broken-off debris, the damage sound and the camera shake of one damage stage, drawn on
// each peer by itself; the lower stages also lose a large piece in the player's colour.
void DamageEffects(Inst& self, Args args, bool largePiece) {
    Value n = args[0];
    Value car = s::rpc_player(n);
    TSL_WITH(car) {
        Value x = self[v::x], y = self[v::y] - 48;
        if (largePiece) {
            Value debris = b::instance_create_layer(x, y, "instances", o::obj_debris);
            at(debris)[v::coll] = global[g::playercolour][self[v::playernr]];
        }
        Value pieces = b::irandom(3);
        for (Value k = 0; k < pieces; ++k) b::instance_create_layer(x, y, "instances", o::obj_smalldebris);
        self[v::sound_ah] = 1;
        global[g::screenshake] = 1;
    }
}

}  // namespace

// The player's collision events, with the body hit as other.
TSL_SCRIPT(scr_car_collision) {
    // A sensor's overlap (the elevator's shaft, a fake platform) has no contact point: nothing was
    // hit, and there is no point to throw sparks from.
    if (self[v::phy_collision_points] == 0) return 0;
    if (self[v::tank] == 1 && self[v::playerstate] == 1) cars::Tank_NoteHullContact(self);
    Value remote = self[v::is_remote];
    if (self[v::phy_speed] > 1 || other[v::phy_speed] > 1) {
        // One bang for each new face met; the normal is forgotten half a second after the last
        // brisk contact.
        if ((self[v::phy_col_normal_x] != self[v::phy_col_normal_x_prev] ||
             self[v::phy_col_normal_y] != self[v::phy_col_normal_y_prev]) &&
            !remote)
            self[v::bangsound] = 1;
        self[v::alarm][4] = global[g::room_speed] / 2;
    }
    if (self[v::playerstate] != 1 || !Value(self[v::candamage])) return 0;

    self[v::damage] = 0;
    self[v::candamage] = 0;
    self[v::alarm][1] = 15;
    Value hp = self[v::criticalhp];
    self[v::prevspd] = self[v::speed_previous];
    Value wheel = self[v::wheel];
    if (!b::instance_exists(wheel)) return 0;
    // Touching down on the wheels is driving, not a crash.
    if (self[v::phy_collision_y] > at(wheel)[v::y] && (self[v::wheelcontact1] == 1 || self[v::wheelcontact2] == 1))
        return 0;
    if (self[v::prevspd] > 5) {
        self[v::damage] = b::abs(self[v::prevspd] - self[v::phy_speed]);
        if (!remote) self[v::criticalhp] -= self[v::damage] / 2;
        b::part_particles_create(global[g::ps], self[v::phy_collision_x], self[v::phy_collision_y], global[g::star],
                                 b::irandom_range(3, 7));
    }
    self[v::phy_col_normal_x_prev] = self[v::phy_col_normal_x];
    self[v::phy_col_normal_y_prev] = self[v::phy_col_normal_y];
    if (remote) return 0;
    Value after = self[v::criticalhp];
    if (Crossed(hp, after, {90, 75, 60})) s::rpc_call(self[v::playernr], si::__lf_scr_car_collision_);
    if (Crossed(hp, after, {45, 30, 15})) s::rpc_call(self[v::playernr], si::__lf_scr_car_collision_1);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_collision_) {
    if (OnePlayerNumber(args, "damage stage")) DamageEffects(self, args, false);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_collision_1) {
    if (OnePlayerNumber(args, "damage stage")) DamageEffects(self, args, true);
    return 0;
}

// Each step of a car: below the room (in the tank game 280 px above its bottom) it has fallen
// out, told on every step it stays there; only the owner's call counts.
TSL_SCRIPT(scr_car_fall) {
    Value y = self[v::y], height = global[g::room_height];
    bool out = y > height || (global[g::tankgame] && y > height - 280);
    if (out && self[v::playerstate] == 1) s::rpc_call(self[v::playernr], si::__lf_scr_car_fall);
    return 0;
}

// (player number): the car is wrecked; the tank game counts the fall once, while it still had
// health to lose, and the tank lost with it.
TSL_SCRIPT(__lf_scr_car_fall) {
    if (!OnePlayerNumber(args, "fall")) return 0;
    Value car = s::rpc_player(args[0]);
    TSL_WITH(car) {
        if (global[g::tankgame] && self[v::criticalhp] > 0) {
            Value n = self[v::playernr];
            global[g::falls][n] += 1;
            tank::CountLoss(self[v::id], n);
        }
        self[v::criticalhp] = 0;
    }
    return 0;
}
