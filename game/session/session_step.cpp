// The network controller's step, room start and Steam event: the session's update every step,
// the way into the lobby room once joins are closed, the developer auto-start, the Steam
// matchmaking, the persona name and the instant replay, and the party page a lobby room shows after
// the host's start.
#include "core/options_ini.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kMenuRoom = 1;
constexpr int kLobbyRoom = 6;
// Polls of the Steam persona name end once the counter reaches this.
constexpr int kNamePolls = 300;

bool Active() { return static_cast<bool>(global[g::g_rpc_net_is_active]); }
bool Connecting() { return static_cast<bool>(global[g::g_rpc_net_is_connecting]); }

// The developer auto-start of the menu room: the first copy hosts, the copy started with "--add"
// finds it (by Steam matchmaking, or on the console at the loopback address).
void AutoStart() {
    const bool secondary = static_cast<bool>(global[g::net_secondary]);
    const bool steam = static_cast<bool>(global[g::net_steam]);
    if (secondary && steam) {
        global[g::steam_mtmk] = 1;
    } else if (secondary) {
        global[g::g_rpc_net_local_name] = "Client";
        s::rpc_net_join("127.0.0.1", Options_LanPort());
    } else {
        if (!steam) global[g::g_rpc_net_local_name] = "Server";
        s::rpc_net_host(Options_LanPort());
    }
    s::init_gamestate_sp();
    s::init_gamestate_mp();
    b::room_goto(kLobbyRoom);
    // As the online pages do when they go to the lobby room: the lobby page shows only where no
    // menu object is, and the host's automatic start is made there.
    b::instance_destroy(o::obj_menu);
}

// Takes the Steam persona name as this peer's announced name as soon as Steam has one, for the
// first 298 polls.
void PollPersonaName() {
    Value counter = global[g::steam_get_name];
    if (is_string(counter)) counter = b::real(counter);
    if (!counter) return;
    counter = counter + Value(1);
    global[g::steam_get_name] = counter;
    if (!(counter < kNamePolls)) return;
    Value name = b::steam_get_persona_name();
    if (is_string(name) && name != Value("")) {
        global[g::steam_persona_name] = b::string_lower(name);
        global[g::g_rpc_net_local_name] = name;
        global[g::steam_get_name] = 0;
    }
}

// The replay may be started or stopped in a race, and in a build phase only in its first seconds.
bool ReplayMayToggle() {
    if (!b::instance_exists(o::obj_control)) return false;
    if (o::obj_control[v::race] == 1) return true;
    return o::obj_control[v::build] == 1 && o::obj_control[v::turntime] > global[g::buildtime] - Value(5);
}

// The instant replay: a picture captured every step; the master device's player starts or stops
// it with the replay action; the game stays paused while it shows, and the time it shows counts
// as pause time of the round's clock.
void ReplayControl() {
    if (global[g::allow_replays] != 1) return;
    s::replay_update();
    Value master = global[g::master_player];
    if (b::instance_exists(global[g::player][master]) && s::player_pressed(master, 6) > 0.5 && ReplayMayToggle()) {
        global[g::replay_playing] = Value(global[g::replay_playing]) ? 0 : 1;
        if (Value(global[g::replay_playing])) {
            global[g::replay_play_frame] = 0;
            global[g::pause] = 1;
            global[g::playerpause] = 1;
            // An interval already timed keeps its start: the replay's time is added to it.
            if (global[g::pausetimeset] == 0) {
                global[g::pausetimeset] = 1;
                global[g::pausestarttime] = global[g::current_time];
                global[g::pausetimeprev] = global[g::pausetime];
            }
        } else {
            global[g::pause] = 0;
            global[g::playerpause] = 0;
            global[g::unpause] = 1;
            global[g::pausetimeset] = 0;
        }
    }
    if (Value(global[g::replay_playing]))
        global[g::pausetime] = global[g::pausetimeprev] + (global[g::current_time] - global[g::pausestarttime]);
}

bool IsEvent(const Value& type, const char* name) { return is_string(type) && type == Value(name); }

}  // namespace

TSL_EVENT(obj_net_control, Step, 0) {
    s::rpc_net_update();
    s::scr_platform_start_watch();
    s::mc_vars_update();
    global[g::current_frame] += 1;

    Value room = global[g::room];
    // A peer whose session has closed its joins belongs in the lobby room, where the party page
    // of the running session is shown.
    if (Active() && !Value(global[g::g_rpc_net_allow_join]) && room == kMenuRoom) {
        b::room_goto(kLobbyRoom);
    } else if (global[g::autolan] && !Active() && room == kMenuRoom) {
        AutoStart();
    }

    // Matchmaking asks for a new list in the first step in which none is loading.
    if (global[g::steam_mtmk] && !Active() && !Connecting() && room == kLobbyRoom &&
        !b::steam_lobby_list_is_loading())
        b::steam_lobby_list_request();

    PollPersonaName();
    ReplayControl();
}

// The lobby room of a session whose joins are closed shows the party page in online mode, on the
// menu object there is or on a new one.
TSL_EVENT(obj_net_control, Other, 4) {
    if (global[g::room] != kLobbyRoom || !Active() || Value(global[g::g_rpc_net_allow_join])) return;
    Value menu = b::instance_exists(o::obj_menu)
                     ? Value(o::obj_menu[v::id])
                     : b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_menu);
    at(menu)[v::gametype] = 0;
    at(menu)[v::online] = 1;
    at(menu)[v::mr_current] = at(menu)[v::mr_party];
}

// Steam: a join asked for through the Steam client switches to the Steam transport first, so that
// the transport takes the event; matchmaking joins the first lobby of a list; a joined lobby,
// however it came, leads to the lobby room; the leaderboards take every event.
TSL_EVENT(obj_net_control, Other, 69) {
    if (global[g::os_type] == 21) return;
    Value map = self[v::async_load];
    Value type = b::ds_map_find_value(map, "event_type");
    if (IsEvent(type, "lobby_join_requested")) s::rpc_net_set_kind(2);
    s::rpc_adapter_steam_async();
    if (global[g::steam_mtmk] && IsEvent(type, "lobby_list") && !Active() && !Connecting()) {
        if (b::steam_lobby_list_get_count() > 0) b::steam_lobby_list_join(0);
    }
    if (IsEvent(type, "lobby_joined")) {
        global[g::steam_mtmk] = 0;
        if (global[g::room] != kLobbyRoom) b::room_goto(kLobbyRoom);
    }
    s::scr_highscores_async(map);
}
