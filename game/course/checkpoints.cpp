// A course is a chain of points passed in order: the start-position platform (0), the checkpoints
// (1 to 4) and the finish (100). These scripts keep each player's progress along it, its times and
// its light on the point it last passed; the checkpoint markers show a followed player's progress.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

bool Exists(const Value& inst) { return inst != -4 && b::instance_exists(inst); }

// Only the start-position platform and the checkpoint parts keep lights; an entry of `checkpoint`
// may name a marker, an object index left from set-up or a part that is gone.
bool KeepsLights(const Value& inst) {
    return Exists(inst) && b::object_is_ancestor(at(inst)[v::object_index], o::obj_checkpoint_parent);
}

// Takes the player's light off the point it leaves and closes the gap behind it. A player that
// was never listed there lowers nothing, so `curlight` keeps counting the lights actually lit.
void LeaveLights(const Value& prev, const Value& pl) {
    if (!KeepsLights(prev)) return;
    Value positions = at(prev)[v::positionlist];
    Value k = s::qs_list_find_index(positions, pl);
    if (k != -1) {
        s::qs_list_delete(positions, k);
        s::qs_list_delete(at(prev)[v::lightlist], k);
        at(prev)[v::curlight] -= 1;
    }
    Value left = s::qs_list_size(positions);
    for (Value i = 0; i < left; ++i) global[g::cp_position][s::qs_list_find_value(positions, i)] = i;
}

// True when a goo blob of the kind holds the player as one of its partners.
bool GooHolds(ObjectId goo, const Value& player) {
    bool held = false;
    TSL_WITH(goo) {
        for (int j = 0; j < 4; ++j)
            if (self[v::playerpartner][j] == player) held = true;
    }
    return held;
}

// The race clock of the controller, in seconds.
Value ClockSeconds() {
    return o::obj_control[v::mins] * 60 + o::obj_control[v::secs] + o::obj_control[v::msecs] / 100;
}

}  // namespace

// Self is a player in car state; the argument is the checkpoint object the car touches.
TSL_SCRIPT(scr_checkpoint) {
    Value cp = args[0];
    if (!Exists(cp)) return 0;
    Value cpPosition = at(cp)[v::position];
    if (!(self[v::y] < at(cp)[v::y] + 96) || cpPosition == 100) return 0;
    Value pl = self[v::playernr];
    Value n = global[g::mycheckpoint][pl];

    if (cpPosition == n + 1) {
        if (GooHolds(o::obj_goo_l, self[v::id]) || GooHolds(o::obj_goo, self[v::id])) self[v::goocheck] = 1;
        // The time at the checkpoint is the driving peer's reading, sent to the others; theirs
        // would come off their own clocks, as their copies of the car pass it later.
        if (s::player_is_local(pl)) {
            global[g::temptime][pl] = global[g::checkpointtime][pl] + ClockSeconds();
            if (global[g::g_rpc_net_is_active])
                s::rpc_call_ns(pl, global[g::temptime][pl], si::__lf_scr_car_overhead_sync_temptime);
        }
        Value prev = global[g::checkpoint][n];
        global[g::mycheckpoint][pl] = n + 1;
        self[v::showinfo] = 1;
        self[v::actiondrawalpha] = 1;
        self[v::actiondrawscale] = 0.5;
        self[v::info] = 3;
        self[v::infotimer] = 0;
        if (KeepsLights(cp)) {
            global[g::cp_position][pl] = at(cp)[v::curlight];
            at(cp)[v::curlight] += 1;
            s::qs_list_add(at(cp)[v::lightlist], global[g::playercolour][pl]);
            s::qs_list_add(at(cp)[v::positionlist], pl);
        }
        LeaveLights(prev, pl);
    } else if (cpPosition > n + 1) {
        // A skipped checkpoint: the pop-up tells so once, and hides again two seconds later.
        if (self[v::showinfo] == -1) {
            self[v::showinfo] = 1;
            self[v::info] = 1;
            self[v::infotimer] = 0;
            if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] * 2;
        }
    } else if (cpPosition > 0 && global[g::finished][pl] == 0) {
        // Back on a checkpoint already passed: the badge may finish fading, then the pop-up goes.
        if (self[v::actiondrawalpha] > 0 && self[v::info] == 3) {
            self[v::showinfo] = 1;
        } else {
            self[v::showinfo] = -1;
            self[v::info] = -4;
        }
    }
    return 0;
}

// Puts player args[0] back to having passed no checkpoint, last in line at the start.
TSL_SCRIPT(scr_reset_checkpoints) {
    Value pl = args[0];
    global[g::checkpointtime][pl] = 0;
    global[g::temptime][pl] = 0;
    Value prev = global[g::checkpoint][global[g::mycheckpoint][pl]];
    global[g::mycheckpoint][pl] = 0;
    Value start = b::instance_find(o::obj_platform_startpos, 0);
    if (Exists(start)) {
        Value lit = at(start)[v::curlight];
        global[g::cp_position][pl] = lit;
        o::obj_platform_startpos[v::curlight] = lit + 1;
        s::qs_list_add(at(start)[v::lightlist], global[g::playercolour][pl]);
        s::qs_list_add(at(start)[v::positionlist], pl);
    }
    LeaveLights(prev, pl);
    return 0;
}

// The direction of travel on every stretch of the course: 1 towards increasing x. A stretch whose
// ends are not both in the room keeps the direction it had.
TSL_SCRIPT(scr_checkpoint_orientation) {
    Value c = global[g::checkpointcount];
    Value start = b::instance_find(o::obj_start1, 0);
    Value finish = b::instance_find(o::obj_platform_finish, 0);
    for (Value i = 0; i <= c; ++i) {
        Value from = i == 0 ? start : global[g::checkpoint][i];
        Value to = i < c ? global[g::checkpoint][i + 1] : finish;
        if (!Exists(from) || !Exists(to)) continue;
        global[g::checkpoint_r][i] = at(from)[v::x] <= at(to)[v::x] ? 1 : -1;
    }
    return 0;
}

namespace {

using target::self;

// A marker registers itself as its checkpoint and follows player `curplayer`.
void MarkerCreate(int number) {
    self[v::position] = number;
    self[v::curplayer] = 0;
    global[g::checkpoint][number] = self[v::id];
}

// The passed looks of markers 1 to 4 are consecutive sprites; nothing switches a marker back.
void MarkerStep(int number) {
    Value control = b::instance_find(o::obj_control, 0);
    if (!Exists(control) || at(control)[v::race] != 1) return;
    Value followed = self[v::curplayer];
    if (!Exists(global[g::player][followed])) return;
    if (global[g::mycheckpoint][followed] >= self[v::position]) self[v::sprite_index] = 543 + number;
}

}  // namespace

TSL_EVENT(obj_cp_1, Create, 0) { MarkerCreate(1); }
TSL_EVENT(obj_cp_1, Step, 0) { MarkerStep(1); }
TSL_EVENT(obj_cp_2, Create, 0) { MarkerCreate(2); }
TSL_EVENT(obj_cp_2, Step, 0) { MarkerStep(2); }
TSL_EVENT(obj_cp_3, Create, 0) { MarkerCreate(3); }
TSL_EVENT(obj_cp_3, Step, 0) { MarkerStep(3); }
TSL_EVENT(obj_cp_4, Create, 0) { MarkerCreate(4); }
TSL_EVENT(obj_cp_4, Step, 0) { MarkerStep(4); }
