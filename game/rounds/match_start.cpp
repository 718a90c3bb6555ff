// The start of a party match: the party page's choice of game, the start that takes every peer
// into the party set-up room after their unlocks are merged, the set-up page's presets and crate
// mode shared with the peers, and the hot-seat start on one machine.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cars/race_args.h"
#include "game_code.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

constexpr int kKeyboard = 69;
constexpr int kPartyStartSound = 150;
constexpr int kConsole = 21;

bool Number(const Value& n) { return cars::FiniteNumber(n) || is_bool(n); }

bool WholeIn(const Value& n, double low, double high) {
    if (!Number(n)) return false;
    const double d = n.Real();
    return d >= low && d <= high && std::trunc(d) == d;
}

// A call that only the server may send: in a session any other sender is ignored without a word.
bool FromServer() {
    return !Value(global[g::g_rpc_net_is_active]) || global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

// The number of party set-up rooms: the set-up room number picks one of them.
double SetupRooms() { return Value(b::array_length_1d(global[g::partysetup_room].Peek())).Real(); }

void RemovePointers() {
    if (b::instance_exists(o::obj_menu_mouse)) TSL_WITH(o::obj_menu_mouse) b::instance_destroy();
}

// The room changes once this step is over, and the other peers may already be in it: a join told
// meanwhile is kept for the room's join point (course/joining.cpp).
void GoToSetupRoom() {
    global[g::joins_entering] = 1;
    b::room_goto(global[g::partysetup_room][global[g::setuproom_nr]]);
}

constexpr int64_t kRowStride = 32000;

int64_t Rows(const Value& a) { return Value(b::array_height_2d(a)).Int64(); }
int64_t RowLength(const Value& a, int64_t row) { return Value(b::array_length_2d(a, (double)row)).Int64(); }

// Every cell of `sent` that the local array has as well holds a number (a truth value).
bool SharedCellsAreNumbers(const Value& local, const Value& sent) {
    const int64_t rows = std::min(Rows(local), Rows(sent));
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t m = std::min(RowLength(local, i), RowLength(sent, i));
        for (int64_t j = 0; j < m; ++j)
            if (!Number(sent.Peek((int32_t)(i * kRowStride + j)))) return false;
    }
    return true;
}

// Whether this user's start call has been counted in the start under way.
bool Counted(const Value& uid) {
    Value counted = global[g::rpc_start_counted].Peek();
    if (!is_array(counted)) return false;
    for (int32_t i = 0; i < counted.Length(); ++i)
        if (counted.Peek(i) == uid) return true;
    return false;
}

// The start count-down has reached its end: into the set-up room.
void EnterIfAllCounted() {
    if (global[g::rpc_start_n] <= 0) {
        RemovePointers();
        GoToSetupRoom();
    }
}

}  // namespace

// The party page's choice: the tank game with its own rules, or a race, which starts as
// "alltogether" until the set-up page chooses the race mode.
TSL_SCRIPT(__lf_mdef_party_gamemode) {
    if (args.Count() != 1 || !WholeIn(args.Peek(0), 0, 1)) {
        s::rpc_warn("__lf_mdef_party_gamemode: ignored a call whose choice is not 0 or 1");
        return 0;
    }
    // The page chooses before the match makes its players. A change under players already set up
    // for the other kind of match would leave their steps reading what that kind sets up (a race's
    // helicopter has no tank release), which ends the game on every peer.
    if (b::instance_exists(o::obj_player)) {
        s::rpc_warn("__lf_mdef_party_gamemode: ignored a change of the game while its players are in play");
        return 0;
    }
    global[g::tankgame] = args[0];
    if (Value(global[g::tankgame])) {
        global[g::gamemode] = "tank";
        global[g::checkpointer] = 0;
        global[g::shoppointer] = 0;
        global[g::autoselectinv] = 1;
        for (int i = 0; i < 4; ++i) global[g::ammo][i] = 3;
        global[g::buildtime] = 30;
    } else {
        global[g::gamemode] = "alltogether";
    }
    return 0;
}

// The server's start of a race party on every peer.
TSL_SCRIPT(__lf_scr_start_game_mp_) {
    if (!FromServer()) return 0;
    if (args.Count() != 1 || !WholeIn(args.Peek(0), 0, SetupRooms() - 1)) {
        s::rpc_warn("__lf_scr_start_game_mp_: ignored a call whose set-up room is not one of the party rooms");
        return 0;
    }
    global[g::setuproom_nr] = args[0];
    b::audio_play_sound(kPartyStartSound, 1, 0);
    s::rpc_ffa_start();
    return 0;
}

// A car unlocked on the sender is unlocked here too; a locked one changes nothing.
TSL_SCRIPT(__lf_rpc_ffa_start_) {
    if (args.Count() != 1 || !is_array(args.Peek(0))) {
        s::rpc_warn("__lf_rpc_ffa_start_: ignored a call that is not the sender's car locks");
        return 0;
    }
    Value sent = args[0];
    const int32_t n = std::min(Value(global[g::car_locked].Peek()).Length(), sent.Length());
    for (int32_t i = 0; i < n; ++i) {
        if (!Number(sent.Peek(i))) {
            s::rpc_warn("__lf_rpc_ffa_start_: ignored car locks that are not all truth values");
            return 0;
        }
    }
    for (int32_t i = 0; i < n; ++i)
        if (!static_cast<bool>(sent.Peek(i)) && global[g::car_locked][i] != 0) global[g::car_locked][i] = 0;
    return 0;
}

// A track part unlocked on the sender is unlocked here too, row by row as far as both reach.
TSL_SCRIPT(__lf_rpc_ffa_start_1) {
    if (args.Count() != 1 || !is_array(args.Peek(0))) {
        s::rpc_warn("__lf_rpc_ffa_start_1: ignored a call that is not the sender's part locks");
        return 0;
    }
    Value sent = args[0];
    Value local = global[g::part_locked].Peek();
    if (!is_array(local)) return 0;
    if (!SharedCellsAreNumbers(local, sent)) {
        s::rpc_warn("__lf_rpc_ffa_start_1: ignored part locks that are not all truth values");
        return 0;
    }
    const int64_t rows = std::min(Rows(local), Rows(sent));
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t m = std::min(RowLength(local, i), RowLength(sent, i));
        for (int64_t j = 0; j < m; ++j) {
            if (static_cast<bool>(sent.Peek((int32_t)(i * kRowStride + j)))) continue;
            if (global[g::part_locked][(double)i][(double)j] != 0) global[g::part_locked][(double)i][(double)j] = 0;
        }
    }
    return 0;
}

// The multiplayer levels open here are at least as many as on the sender.
TSL_SCRIPT(__lf_rpc_ffa_start_2) {
    if (args.Count() != 1 || !WholeIn(args.Peek(0), 0, 2147483647.0)) {
        s::rpc_warn("__lf_rpc_ffa_start_2: ignored a call that is not a count of open levels");
        return 0;
    }
    global[g::mp_level_locked] = b::max(global[g::mp_level_locked], args[0]);
    return 0;
}

// One peer's start has arrived; the last one takes this peer into the set-up room. A start call
// while this peer awaits none (a stray or repeated call) would move a running match into the
// set-up room, and a second one from a user already counted would take this peer in before the
// others' unlocks have come: both are ignored. The sender is kept, so that a user who leaves
// before his call came can be counted out.
TSL_SCRIPT(__lf_rpc_ffa_start_3) {
    if (args.Count() != 0) {
        s::rpc_warn("__lf_rpc_ffa_start_3: ignored a call with arguments it does not take");
        return 0;
    }
    Value awaited = global[g::rpc_start_n].Peek();
    if (!Number(awaited) || awaited <= 0) {
        s::rpc_warn("__lf_rpc_ffa_start_3: ignored a start call while no start is awaited");
        return 0;
    }
    Value sender = global[g::g_rpc_sender];
    if (Counted(sender)) {
        s::rpc_warn("__lf_rpc_ffa_start_3: ignored a second start call of one user");
        return 0;
    }
    Value counted = global[g::rpc_start_counted];
    if (!is_array(counted)) counted = b::array_create(0);
    counted[counted.Length()] = sender;
    global[g::rpc_start_counted] = counted;
    global[g::rpc_start_n] -= 1;
    EnterIfAllCounted();
    return 0;
}

namespace rounds {

// A user gone before his start call came would keep this peer waiting for ever: he is counted
// out, and when he was the last one awaited this peer enters the set-up room as his call would
// have taken it.
void StartCountUserLeft(const Value& uid) {
    Value awaited = global[g::rpc_start_n].Peek();
    if (!Number(awaited) || awaited <= 0 || Counted(uid)) return;
    global[g::rpc_start_n] -= 1;
    EnterIfAllCounted();
}

}  // namespace rounds

// The set-up page's "Done" on another peer: its preset names shown in the entries selected here,
// and its race mode.
TSL_SCRIPT(__lf_mdef_setupgame_force_name) {
    if (args.Count() != 4 || !is_string(args.Peek(0)) || !is_string(args.Peek(1)) || !is_string(args.Peek(2))) {
        s::rpc_warn("__lf_mdef_setupgame_force_name: ignored a call that is not three preset names and a race mode");
        return 0;
    }
    // The race modes every menu holds: 0 "alltogether", 1 "farfaraway".
    if (!WholeIn(args.Peek(3), 0, 1)) {
        s::rpc_warn("__lf_mdef_setupgame_force_name: ignored a call whose race mode is not 0 or 1");
        return 0;
    }
    TSL_WITH(o::obj_menu) {
        self[v::loc_gameplaysettingsname][self[v::selectedgameplaysetting]] = args[0];
        self[v::loc_shopsettingsname][self[v::selectedshopsetting]] = args[1];
        self[v::loc_cratesettingsname][self[v::selectedcratesetting]] = args[2];
        self[v::selectedmode] = args[3];
        global[g::gamemode] = self[v::mode][self[v::selectedmode]];
    }
    return 0;
}

// The crate mode the server worked out from its crate preset: 0 any, 1 "Balanced", 2 "Basic".
TSL_SCRIPT(__lf_mdef_setupgame_set_easycrates) {
    if (args.Count() != 1 || !WholeIn(args.Peek(0), 0, 2)) {
        s::rpc_warn("__lf_mdef_setupgame_set_easycrates: ignored a call whose crate mode is not 0, 1 or 2");
        return 0;
    }
    global[g::easycrates] = args[0];
    return 0;
}

// Takes the players of a started party into its set-up room. Offline the room changes at once.
// In a session every peer sends its unlocks to all, then its start call, and enters once every
// user's start call has come: by then it holds everybody's unlocks, since one sender's calls
// arrive in the order sent.
TSL_SCRIPT(rpc_ffa_start) {
    if (Value(global[g::g_rpc_net_is_active])) {
        // Nothing kept on the way into an earlier set-up room belongs to this start.
        global[g::joins_entering] = 0;
        global[g::joins_early] = Value();
        s::rpc_call(global[g::car_locked], si::__lf_rpc_ffa_start_);
        s::rpc_call(global[g::part_locked], si::__lf_rpc_ffa_start_1);
        s::rpc_call(global[g::mp_level_locked], si::__lf_rpc_ffa_start_2);
        global[g::rpc_start_counted] = b::array_create(0);
        global[g::rpc_start_n] = s::rpc_user_get_count();
        s::rpc_call(si::__lf_rpc_ffa_start_3);
        return 0;
    }
    RemovePointers();
    if (global[g::os_type] == kConsole) {
        o::obj_menu[v::controllerswitch] = 1;
        b::switch_controller_set_supported_styles(30);
        b::switch_controller_joycon_set_holdtype(1);
        b::switch_controller_support_set_defaults();
        b::switch_controller_support_set_singleplayer_only(0);
        b::switch_controller_support_set_player_min(2);
        b::switch_controller_support_set_player_max(4);
        b::switch_controller_support_show();
    }
    GoToSetupRoom();
    global[g::masterpad_set] = 0;
    b::show_debug_message("mp_lost in ffastart");
    return 0;
}

// The party page's start: the tank game and the races start on every peer from the server's
// call; hot-seat play shares this machine and enters the match room at once.
TSL_SCRIPT(scr_start_game_mp) {
    if (Value(global[g::tankgame])) {
        if (Value(global[g::g_rpc_net_is_server])) s::rpc_call(si::__lf_scr_start_tankgame_mp);
        return 0;
    }
    Value mode = global[g::gamemode];
    if (mode == "farfaraway" || mode == "alltogether") {
        global[g::setuproom_nr] = 0;
        if (Value(global[g::g_rpc_net_is_server])) s::rpc_call(global[g::setuproom_nr], si::__lf_scr_start_game_mp_);
        return 0;
    }
    if (mode == "hotseat") {
        // Every player plays on the master player's pad when the first pad slot holds one.
        Value pad = b::gamepad_is_connected(0) ? Value(global[g::masterpad]) : Value(kKeyboard);
        for (int i = 0; i < 4; ++i) global[g::playerpad][i] = pad;
        for (int i = 0; i < 4; ++i) global[g::player_btime][i] = global[g::maxbuildtime];
        b::room_goto(global[g::gameroom]);
        RemovePointers();
    }
    return 0;
}
