// The car's race rules, once a step for every car on every peer: its inputs, the idle hint, the
// party room's start zone, the finish with its time, checkpoints, the vehicle switches and the
// checkpoint pointer. What must agree between peers (the start-zone count, the finish time) goes
// through the call bodies at the end, which obey only the peer that owns the player.
#include "cars/race_args.h"
#include "cars/vehicle_switch.h"
#include "game_code.h"

using namespace tsl;
using cars::FiniteNumber;
using cars::PlayerSlot;

namespace {

constexpr int kShootAction = 0;
constexpr int kJumpAction = 11;
constexpr int kDoneAction = 12;
constexpr double kStickDeadZone = 0.05;
constexpr int kKeyboardWithWheel = 69;

// Hints of the car's box.
constexpr int kHintMissedCheckpoint = 1;
constexpr int kHintFinish = 4;

// The finish and the checkpoints are looked for under the car, not at its centre.
constexpr double kBelow = 48;

template <class T>
bool Exists(const T& inst) {
    return b::instance_exists(inst) > 0.5;
}

void PollInputs(Inst& self) {
    Value nr = self[v::playernr];
    if (global[g::death][nr] == 0 && o::obj_control[v::turntime] > 0 && global[g::finished][nr] == 0) {
        Value lx = s::player_lx(nr);
        self[v::right] = lx > 0.05 ? 1 : 0;
        self[v::left] = lx < -0.05 ? 1 : 0;
        self[v::A] = s::player_pressed(nr, kJumpAction);
        self[v::Y] = self[v::tank] == 0 ? s::player_pressed(nr, kDoneAction) : Value(-1);
    } else {
        for (VarId var : {v::right, v::left, v::A, v::Y}) self[var] = -1;
    }
}

bool InStartPositionArea(Inst& self) {
    if (!Exists(o::obj_platform_startpos)) return false;
    Value sx = o::obj_platform_startpos[v::x], sy = o::obj_platform_startpos[v::y];
    return b::collision_rectangle(sx, sy - 260, sx + 260, sy, self[v::id], 0, 0) != -4;
}

// A tank's player acts by turning its barrel and firing as well as by driving: the hint over the
// tank, which names the key that lifts the barrel, came back over tank and barrel all the while he
// aimed. The same controls the cannon reads: the right stick (the right-stick keys on the keyboard)
// and the keyboard's mouse wheel, and the shoot action.
bool AimsOrFires(Inst& self) {
    if (self[v::tank] != 1) return false;
    Value nr = self[v::playernr];
    if (b::abs(s::player_rx(nr)) > kStickDeadZone) return true;
    if (s::player_check(nr, kShootAction)) return true;
    return global[g::playerpad][nr] == kKeyboardWithWheel && (b::mouse_wheel_up() || b::mouse_wheel_down());
}

// A car left alone long enough is encouraged; while it keeps idling the hint comes back with a new
// pick each time alarm 2 hides it, and any input hides it at once. Only the peer that plays the car
// sees its inputs, so that peer alone decides and sends the hint it shows: another peer's copy,
// which reads no input, would find the car idle while its player drives and pick a hint of its own.
void IdleHint(Inst& self) {
    Value nr = self[v::playernr];
    if (!s::player_is_local(nr)) return;
    Value shown = self[v::showinfo], hint = self[v::info];
    Value jump = self[v::A];
    bool atStart = InStartPositionArea(self);
    Value rate = global[g::room_speed];
    if (!jump && !Value(self[v::right]) && !Value(self[v::left]) && self[v::endturn] != 1 && !AimsOrFires(self)) {
        if (self[v::showinfo] == -1) {
            self[v::infotimer] += 1;
            if (self[v::infotimer] >= rate * 4) {
                if (!(s::check_partyroom() && self[v::hitstart])) self[v::showinfo] = 1;
                self[v::info] = atStart ? b::choose(5, 6, 7) : Value(0);
            }
        }
        if (self[v::showinfo] == 1 && self[v::alarm][2] == -1) self[v::alarm][2] = rate * 3;
    } else {
        self[v::infotimer] = 0;
        self[v::showinfo] = -1;
    }
    if (global[g::g_rpc_net_is_active] && (self[v::showinfo] != shown || self[v::info] != hint))
        s::rpc_call_ns(nr, self[v::showinfo], self[v::info], si::__lf_scr_car_overhead_idle_hint);
}

// The count of cars in the start platform's zone is changed only through the bodies, so every peer
// counts the owner's view of the car.
void StartPlatform(Inst& self) {
    if (!s::check_partyroom() || !Exists(o::obj_platform_start)) return;
    Value sx = o::obj_platform_start[v::x], sy = o::obj_platform_start[v::y];
    bool inside = b::collision_rectangle(sx - 264, sy - 260, sx + 264, sy, self[v::id], 0, 0) != -4;
    if (inside && !Value(self[v::hitstart])) s::rpc_call(self[v::playernr], si::__lf_scr_car_overhead_);
    if (!inside && self[v::hitstart]) s::rpc_call(self[v::playernr], si::__lf_scr_car_overhead_1);
}

// A car on its wheels or its roof has its origin within kBelow of what it stands on; one standing or
// sliding on its tail or its nose holds it higher, by more than half its length, and the probe
// under its origin met only air: such a car crossed the finish uncounted and stood at the wall
// beyond until the race clock restarted the run. The finish counts it by its lowest point too.
bool OnTheFinish(Inst& self) {
    Value x = self[v::x];
    if (b::instance_position(x, self[v::y] + kBelow, o::obj_platform_finish) != -4) return true;
    return b::instance_position(x, self[v::bbox_bottom] + 1, o::obj_platform_finish) != -4;
}

void Finish(Inst& self) {
    if (!OnTheFinish(self)) return;
    Value nr = self[v::playernr];
    Value rate = global[g::room_speed];
    if (global[g::mycheckpoint][nr] != global[g::checkpointcount]) {
        self[v::showinfo] = 1;
        self[v::info] = kHintMissedCheckpoint;
        self[v::infotimer] = 0;
        if (self[v::alarm][2] == -1) self[v::alarm][2] = rate * 2;
        return;
    }
    // The time is read by the peer that drives the car and sent on every step on the finish; the
    // other peers take it, never a reading of their own copy of the car, which comes there later.
    const bool mine = static_cast<bool>(s::player_is_local(nr));
    if (global[g::time_check][nr] == 0) {
        if (mine) {
            Value clock = (o::obj_control[v::mins] * 60 + o::obj_control[v::secs]) + o::obj_control[v::msecs] / 100;
            global[g::temptime][nr] = global[g::checkpointtime][nr] + clock;
        }
        self[v::timeset] = 1;
    }
    if (mine) s::rpc_call(nr, global[g::temptime][nr], si::__lf_scr_car_overhead_sync_temptime);
    if (global[g::finished][nr] == 0) {
        self[v::showinfo] = 1;
        self[v::actiondrawscale] = 0.5;
        self[v::actiondrawalpha] = 1;
        self[v::info] = kHintFinish;
        self[v::infotimer] = 0;
    }
    global[g::finished][nr] = 1;
    if (global[g::gamemode] == "alltogether" && global[g::playercount] > 1 && o::obj_control[v::turntime] >= 10 &&
        self[v::alarm][7] == -1)
        self[v::alarm][7] = rate * 4;
    if (b::steam_initialised() && !b::steam_get_achievement("MADE_IT")) b::steam_set_achievement("MADE_IT");
    if (!Exists(self[v::windriver])) {
        Value car = self[v::id];
        self[v::windriver] = b::instance_create_depth(self[v::x], self[v::y], -100, o::obj_windriver);
        at(self[v::windriver])[v::creator] = car;
    }
}

void FinishSign(Inst& self) {
    if (global[g::finished][self[v::playernr]] != 1) return;
    if (self[v::actiondrawalpha] > 0 && self[v::info] == kHintFinish) self[v::showinfo] = 1;
    else if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] * 2;
}

void Checkpoint(Inst& self) {
    Value checkpoint = b::instance_place(self[v::x], self[v::y] + kBelow, o::obj_checkpoint_parent);
    if (checkpoint != -4 && global[g::finished][self[v::playernr]] == 0) s::scr_checkpoint(checkpoint);
}

// A missing pointer is made again at the car, but only while racing in the game room.
void CheckpointPointer(Inst& self) {
    if (!Value(global[g::checkpointer]) || global[g::room] != global[g::gameroom] || o::obj_control[v::build] != 0 ||
        Exists(self[v::c_pointer]))
        return;
    Value car = self[v::id];
    self[v::c_pointer] = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_pointer_cp);
    if (Exists(self[v::c_pointer])) at(self[v::c_pointer])[v::creator] = car;
}

// Counts the player in (+1) or out (-1) of every start platform's zone, once.
void CountStart(const Args& args, const char* body, bool in) {
    using target::self;
    if (args.Count() != 1 || !PlayerSlot(args.Peek(0))) {
        s::rpc_warn(Value(body) + ": ignored a call whose argument is not a player number");
        return;
    }
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        bool counted = false;
        if (self[v::hitstart]) counted = true;
        if (counted == in) return;
        self[v::hitstart] = in ? 1 : 0;
        TSL_WITH(o::obj_platform_start) { self[v::count] += in ? 1 : -1; }
    }
}

}  // namespace

TSL_SCRIPT(scr_car_overhead) {
    if (!Value(self[v::is_remote])) PollInputs(self);
    IdleHint(self);
    StartPlatform(self);
    if (self[v::drawpoints] == 1 && self[v::alarm][4] == -1) self[v::alarm][4] = global[g::room_speed];
    Finish(self);
    FinishSign(self);
    Checkpoint(self);
    // A car replaced by its new vehicle is finished with: the new instance carries on next step.
    if (Car_VehicleSwitches(self)) return 0;
    CheckpointPointer(self);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_overhead_) {
    CountStart(args, "__lf_scr_car_overhead_", true);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_overhead_1) {
    CountStart(args, "__lf_scr_car_overhead_1", false);
    return 0;
}

// The hint box as the car's owner shows it: shown (1) or hidden (-1), and the hint (one the car's
// own rules give: -4 none, 0 an empty box, 1 a missed checkpoint, 3 and 4 the checkpoint and finish
// signs, 5 to 7 the encouragements). A shown hint goes again when alarm 2 runs out, as on the
// owner's peer, three seconds from its arrival: the copy's alarm 2 may already be running (a car
// with its wheels down arms it on every peer for the give-up prompt), and left as it stood it would
// take the owner's hint down early, for the rest of the owner's three seconds.
TSL_SCRIPT(__lf_scr_car_overhead_idle_hint) {
    bool known = false;
    if (args.Count() == 3 && FiniteNumber(args.Peek(2)))
        for (double hint : {-4.0, 0.0, 1.0, 3.0, 4.0, 5.0, 6.0, 7.0}) known = known || args.Peek(2).Real() == hint;
    if (!known || !PlayerSlot(args.Peek(0)) || !FiniteNumber(args.Peek(1)) ||
        !(args.Peek(1).Real() == 1 || args.Peek(1).Real() == -1)) {
        s::rpc_warn("__lf_scr_car_overhead_idle_hint: ignored a call that is not a player number, a shown flag and a hint");
        return 0;
    }
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        self[v::showinfo] = args[1];
        self[v::info] = args[2];
        if (self[v::showinfo] == 1) self[v::alarm][2] = global[g::room_speed] * 3;
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_car_overhead_sync_temptime) {
    if (args.Count() != 2 || !PlayerSlot(args.Peek(0)) || !FiniteNumber(args.Peek(1))) {
        s::rpc_warn("__lf_scr_car_overhead_sync_temptime: ignored a call that is not a player number and a time");
        return 0;
    }
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) { global[g::temptime][args[0]] = args[1]; }
    return 0;
}
