// The controller's round timers: alarm 0 starts a build round, 1 a race round, 2 is the
// once-a-second turn clock, 4 ends the build-start banner, 5 drops the crates, 9 drops tank
// ammunition or ends the hot-seat start order, 11 ends the "GO!!" banner.
#include <cmath>

#include "game_code.h"
#include "rounds/round_args.h"
#include "tank/battle_clock.h"

using namespace tsl;

namespace {

constexpr int kOverworldRoom = 41;   // no match runs there, so the turn clock does not either
constexpr int kTickSound = 139;
constexpr int kPadSlots = 30;

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

// In a session the server's turn clock is every peer's: each peer starts a round on its own, as
// its own view of the last one ends, so clocks that each counted for themselves would stand a
// second or more apart. A client leaves its clock to the server's ticks.
bool FollowsTheServer() {
    return static_cast<bool>(global[g::g_rpc_net_is_active]) && !static_cast<bool>(global[g::g_rpc_net_is_server]);
}

void Tick(Inst& self) {
    if (self[v::turntime] < 6 && self[v::turntime] > 0) b::audio_play_sound(kTickSound, 1, false);
}

}  // namespace

// Each mode test stands on its own, so a script that changes the mode hands over within the event.
TSL_EVENT(obj_control, Alarm, 0) {
    if (Mode("farfaraway") || Mode("alltogether")) s::scr_ffa_start_buildround();
    if (Mode("sp_campaign")) {
        s::scr_load_sp_track_json(100);   // the level-start snapshot
        s::scr_sp_start_buildround();
        o::obj_control[v::loading] = 0;
    }
    if (Mode("hotseat")) s::scr_hs_start_buildround();
    if (global[g::tankgame]) s::scr_tankgame_start_buildround();
}

// While paused nothing starts and the alarm stays idle: the round rules arm it again.
TSL_EVENT(obj_control, Alarm, 1) {
    if (global[g::pause] == 1) return;
    s::scr_startpos_init();
    // No pad keeps vibrating into the race.
    for (int pad = 0; pad < kPadSlots; ++pad)
        if (b::gamepad_is_connected(pad)) b::gamepad_set_vibration(pad, 0, 0);
    if (Mode("farfaraway")) s::scr_ffa_start_raceround();
    if (Mode("alltogether")) s::scr_togethermode_start_raceround();
    if (global[g::tankgame]) s::scr_tankgame_start_battle();
    if (Mode("sp_campaign")) {
        // A race that follows the level's own build phase keeps the track just built.
        if (self[v::afterbuild_sp] == 0) {
            if (s::race_only_lvl()) s::scr_load_sp_track_json(100);
            else s::scr_load_sp_track_json(global[g::current_splevel]);
        }
        TSL_WITH(o::obj_destruct_parent) { s::destruct_update_fix(); }
        s::scr_sp_start_raceround();
        self[v::afterbuild_sp] = 0;
        if (global[g::startbuild] == 0) o::obj_control[v::loading] = 0;
    }
    if (Mode("hotseat")) s::scr_hs_start_raceround();
}

// One tick of the turn clock. An idle clock is restarted by the controller's step, so every guard
// here only leaves it idle.
TSL_EVENT(obj_control, Alarm, 2) {
    // The tank battle's clock runs only while its round can still be won or lost.
    if (self[v::race] == 1 && global[g::tankgame] && !tank::BattleClockRuns()) return;
    if (global[g::pause] != 0) return;
    if (self[v::race] != 1 && self[v::build] != 1) return;
    if (self[v::drawvote] != 0 || b::instance_exists(o::obj_game_summary)) return;
    if (global[g::room] == kOverworldRoom) return;
    // The campaign's race time counts from the start key; the ready check arms the clock then.
    if (Mode("sp_campaign") && self[v::race] == 1 && global[g::racestart][0] != 0) return;
    self[v::alarm][2] = global[g::room_speed];
    if (FollowsTheServer()) return;
    if (self[v::race] == 1 && global[g::tankgame]) self[v::turntime] = tank::BattleTimeAfterASecond(self[v::turntime]);
    else self[v::turntime] -= 1;
    Tick(self);
    // In a hot-seat build turn the builder's own build time left caps the turn.
    if (Mode("hotseat") && self[v::build] == 1) {
        Value builder = self[v::ffa_pl];
        global[g::player_btime][builder] -= 1;
        if (global[g::player_btime][builder] < self[v::turntime]) self[v::turntime] = global[g::player_btime][builder];
    }
    // The tick goes to the clients with the phase it belongs to, so that a tick of a phase a
    // client has left, or not reached yet, is not taken for one of its own.
    if (global[g::g_rpc_net_is_active])
        s::rpc_call_ns(self[v::build], self[v::race], global[g::current_gameround], self[v::raceturn], self[v::turntime],
                       si::__lf_obj_control_alarm_2_turn_clock);
}

// (build, race, round, race turn, time left): the server's turn clock. A client takes it while it
// is in the same phase; a clock this peer ended itself (a departure, a player done with his turn)
// stays ended.
TSL_SCRIPT(__lf_obj_control_alarm_2_turn_clock) {
    const char* name = "__lf_obj_control_alarm_2_turn_clock";
    if (args.Count() != 5) {
        s::rpc_warn(Value(name) + ": ignored a call that is not a phase, a round, a turn and a time");
        return 0;
    }
    for (int i = 0; i < 5; ++i) {
        if (!cars::FiniteNumber(args.Peek(i)) || std::fabs(Value(args.Peek(i)).Real()) > 1e9) {
            s::rpc_warn(Value(name) + ": ignored a call that is not a phase, a round, a turn and a time");
            return 0;
        }
    }
    if (!rounds::FromServer() || !FollowsTheServer()) return 0;
    TSL_WITH(o::obj_control) {
        if (self[v::build] != args[0] || self[v::race] != args[1] || global[g::current_gameround] != args[2] ||
            self[v::raceturn] != args[3])
            continue;
        if (self[v::turntime] <= 0 || self[v::turntime] == args[4]) continue;
        self[v::turntime] = args[4];
        Tick(self);
    }
    return 0;
}

TSL_EVENT(obj_control, Alarm, 4) {
    self[v::buildstart] = 0;
    global[g::pause] = 0;
    global[g::unpause] = 1;   // the step restarts the turn clock
}

// The crates drop, and the match clock starts.
TSL_EVENT(obj_control, Alarm, 5) {
    if (!Mode("sp_campaign")) {
        if (global[g::tankgame]) s::scr_spawn_crates_tankgame();
        else s::scr_spawn_crates();
    }
    if (Mode("sp_campaign")) s::scr_drop_crates_sp(global[g::current_splevel], 0);
    self[v::fly] = 1;
    global[g::timing] = 1;
}

TSL_EVENT(obj_control, Alarm, 9) {
    if (global[g::tankgame]) s::scr_spawn_ammocrate();
    else self[v::ordering] = 0;
}

TSL_EVENT(obj_control, Alarm, 11) { self[v::drawgo] = 0; }
