// The player's one-shot timers, and the burning car's flames shown on every peer.
#include "game_code.h"

using namespace tsl;

// The burn tick: a burning car loses hit points five times a second and shows its fire
// everywhere. A tick during a pause only notes the pause; the car damage step starts the timer
// again afterwards, and the first tick then turns the car round and back.
TSL_EVENT(obj_player, Alarm, 0) {
    if (global[g::pause]) {
        self[v::was_paused] = 1;
        return;
    }
    if (self[v::was_paused]) {
        self[v::was_paused] = 0;
        s::scr_flip_car();
        s::scr_flip_car();
    }
    if (self[v::playerstate] != 1) return;
    const bool tank = self[v::tank] != 0;
    if (self[v::hp] > 0) self[v::hp] -= tank ? 1 : 4;
    if (self[v::hp] <= 0 && self[v::criticalhp] > 0) {
        self[v::criticalhp] -= tank ? 1 : 5;
        self[v::hp] = 0;
    }
    if (!Value(self[v::is_remote])) s::rpc_call(self[v::playernr], si::__lf_obj_player_alarm0_sync_burn);
    if (self[v::fire] == 1) self[v::alarm][0] = global[g::room_speed] / 5;
}

TSL_EVENT(obj_player, Alarm, 1) { self[v::candamage] = 1; }

TSL_EVENT(obj_player, Alarm, 2) {
    if (self[v::takecar] == 1) self[v::takecar] = 0;
    if (self[v::draw_giveup] == 1) self[v::draw_giveup] = 0;
    self[v::showinfo] = -1;
    self[v::info] = -4;
}

TSL_EVENT(obj_player, Alarm, 4) {
    self[v::phy_col_normal_x_prev] = 0;
    self[v::phy_col_normal_y_prev] = 0;
}

TSL_EVENT(obj_player, Alarm, 5) {
    if (self[v::playerstate] != 0) return;
    self[v::walljumpr] = 0;
    self[v::walljumpl] = 0;
}

TSL_EVENT(obj_player, Alarm, 7) { global[g::stopcamfollow][self[v::playernr]] = 1; }

// One burst of flames and smoke beside the burning car, on every peer. The flames grow as the
// car loses hit points and lean with its speed; the settings stay on the shared particle types.
TSL_SCRIPT(__lf_obj_player_alarm0_sync_burn) {
    Value n = args.Count() >= 1 ? Value(args.Peek(0)) : Value();
    if (!(is_real(n) || is_int32(n) || is_int64(n))) {
        s::rpc_warn("__lf_obj_player_alarm0_sync_burn: ignored a call whose player is not a number");
        return 0;
    }
    Value player = s::rpc_player(n);
    TSL_WITH(player) {
        Value loss = Value(100) - self[v::hp];
        Value least = loss * 0.007 + 0.03, greatest = loss * 0.007 + 0.05;
        Value lean = self[v::phy_speed_x];
        Value red = global[g::flamered][0], yellow = global[g::flameyel][0], smoke = global[g::smoke];
        for (const Value& type : {red, yellow, smoke}) b::part_type_orientation(type, lean * 3, lean * 6, 0, 0.01, 0);
        b::part_type_size(red, least, greatest, -0.02, 0);
        b::part_type_size(yellow, least - 0.1, greatest - 0.1, -0.02, 0);

        Value dir = -Value(self[v::phy_rotation]) + 45;
        Value x = self[v::phy_position_x] + b::lengthdir_x(24, dir);
        Value y = self[v::phy_position_y] + b::lengthdir_y(24, dir);
        Value ps = global[g::ps];
        b::part_particles_create(ps, x, y, red, 8);
        b::part_particles_create(ps, x, y, yellow, 11);
        b::part_particles_create(ps, x, y, red, 2);
        b::part_particles_create(ps, x, y, yellow, 1);
        // Up to 24 to either side and up to 36 above, each puff drawn anew.
        for (int k = 0; k < 4; ++k) {
            Value sx = x + b::irandom(b::choose(-24, 24));
            Value sy = y + b::irandom(b::choose(-24, -36));
            b::part_particles_create(ps, sx, sy, smoke, 1);
        }
    }
    return 0;
}
