// Readiness at the race start: the start signal of the player in turn starts the race clock; in
// the all-together race and the tank game the ready countdown does it.
#include "cars/race_args.h"
#include "controls/spent_controls.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kStartAction = 4;
constexpr int kKeyboardLayout = 69;
constexpr int kControlKey = 17;

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

// The race clock starts now; the turn clock a second later unless it runs already.
void StartClock(Inst& self, const Value& player) {
    global[g::starttime] = global[g::current_time];
    global[g::timing] = 1;
    global[g::racestart][player] = 0;
    global[g::pause] = 0;
    global[g::unpause] = 1;
    if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed];
}

}  // namespace

TSL_SCRIPT(scr_check_player_ready) {
    // Only the peer that drives the player in turn can start his clock, for every peer.
    if (Mode("farfaraway")) {
        Value player = self[v::ffa_pl];
        Value released = s::player_released(player, kStartAction);
        if (!Value(global[g::racestart][player])) return 0;
        if (s::player_is_remote(player)) return 0;
        if (!released) return 0;
        s::scr_sync_dynamic_objects();
        s::rpc_call(player, si::__lf_scr_check_player_ready_);
    }
    if (Mode("sp_campaign")) s::scr_check_player_ready_sp();
    if (Mode("hotseat")) {
        Value player = self[v::ffa_pl];
        Value released = s::player_released(player, kStartAction);
        if (!Value(global[g::racestart][player]) || !released) return 0;
        StartClock(self, player);
    }
    if (Mode("alltogether") || global[g::tankgame]) {
        if (!b::instance_exists(o::obj_togethermode_readytimer) && global[g::racestart][0] == 1 &&
            self[v::quiting] == 0) {
            b::instance_create_layer(0, 0, "instances", o::obj_togethermode_readytimer);
            global[g::starttogether] = 1;
        }
    }
    return 0;
}

// The campaign's start: the start action or the stick starts the race; after a failed try of a
// level with a build phase the restart key starts the level again.
TSL_SCRIPT(scr_check_player_ready_sp) {
    Value player = self[v::ffa_pl];
    bool restart = false;
    // After a failed run (a wreck, the give-up, the clock) the level waits to be tried again: a drive
    // key or stick held on from the run before starts nothing until it is let go and pressed again.
    // A level come to from the map or from building starts with the key held as it comes up.
    Value stick = self[v::tryagain] == 1 ? s::player_poll_axis(player, 0, 1) : s::player_lx(player);
    bool start = static_cast<bool>(s::player_released(player, kStartAction)) || stick > 0.5 || stick < -0.5;
    if (!Value(global[g::racestart][player]) || o::obj_control[v::quiting]) return 0;
    if (!s::race_only_lvl() && self[v::tryagain] == 1) {
        self[v::buildchoice] = 1;
        if (global[g::os_type] != 21 && global[g::playerpad][0] == kKeyboardLayout)
            restart = controls::Key(kControlKey, 1);
        else
            restart = controls::Pad(global[g::masterpad], global[g::gp_key_b], 1);
    }
    if (!start && !restart) return 0;
    if (start) {
        self[v::buildchoice] = 0;
        self[v::tryagain] = 0;
        global[g::playerpause] = 0;
        StartClock(self, player);
    }
    if (restart) {
        global[g::camposx] = b::camera_get_view_x(global[g::view_camera][0]);
        global[g::camposy] = b::camera_get_view_y(global[g::view_camera][0]);
        s::scr_start_level_sp(1, global[g::current_splevel]);
    }
    return 0;
}

// The start signal, on every peer. Elsewhere than on the sender the running instance is the
// network controller; the game controller's own step then starts its turn clock from `timing`.
TSL_SCRIPT(__lf_scr_check_player_ready_) {
    if (args.Count() != 1 || !cars::PlayerSlot(args.Peek(0))) {
        s::rpc_warn("__lf_scr_check_player_ready_: ignored a call whose argument is not a player number");
        return 0;
    }
    global[g::starttime] = global[g::current_time];
    global[g::timing] = 1;
    global[g::racestart][args[0]] = 0;
    global[g::pause] = 0;
    global[g::unpause] = 1;
    if (self.p && self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed];
    return 0;
}
