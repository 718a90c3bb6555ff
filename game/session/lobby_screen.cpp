// The online lobby page of the lobby room: joining, the hosted session's set-up, the lobby with
// its players (where the host starts the game), the public Steam lobbies and the matchmaking
// wait. The page keeps no state: every evaluation picks its state from the session's flags.
#include "game_code.h"

using namespace tsl;

namespace {

bool Console() { return global[g::os_type] == 21; }

// Back from joining or from the lobby list: the session ends and the game restarts in the menu
// room with fresh controllers.
void LeaveToMenuRoom() {
    s::rpc_net_reset();
    global[g::steam_mtmk] = 0;
    s::scr_restart_game();
    global[g::steam_lobbylist] = 0;
}

// Back from the lobby: the session ends and the multiplayer page shows in the lobby room.
void LeaveLobby(Inst& self) {
    s::rpc_net_reset();
    if (Console() && global[g::switch_matchmaking_sessionid] >= 0) {
        b::switch_matchmaking_session_leave(global[g::switch_my_account_id], global[g::switch_matchmaking_sessionid]);
        global[g::switch_matchmaking_sessionid] = -1;
    }
    global[g::steam_mtmk] = 0;
    if (!b::instance_exists(o::obj_menu)) b::instance_create_layer(0, 0, "control", o::obj_menu);
    TSL_WITH(o::obj_menu) {
        self[v::mr_current] = Console() ? Value(self[v::mr_switch_multiplayer]) : Value(self[v::mr_multiplayer]);
    }
}

void Lobby(Inst& self) {
    // A session outside a Steam lobby has no title: the header's first line stays empty.
    Value title = b::steam_lobby_get_data("title");
    s::mc_header(is_string(title) ? title : Value(""), s::loc("NetStatus", "Players", "Players:"));
    Value n = s::rpc_user_get_count();
    const bool host = static_cast<bool>(global[g::g_rpc_net_is_server]);
    if (host) {
        b::steam_lobby_set_data("curp", b::string(n));
        b::steam_lobby_set_data("maxp", b::string(global[g::g_rpc_net_max_clients]));
        b::steam_lobby_set_data("title", b::steam_get_persona_name() + Value("'s game"));
        b::steam_lobby_set_data("version", global[g::buildversion]);
    }
    for (Value i = 0; i < n; ++i) {
        Value uid = s::rpc_user_get_uid_at(i);
        Value name = s::rpc_user_get_name(uid);
        if (uid == global[g::g_rpc_net_local_uid])
            name = name + Value(" ") + s::loc("scrdrawnetui", "you", "(That's you!)");
        s::mc_label(name);
    }
    if (host) {
        bool start = static_cast<bool>(s::mc_button(s::loc("inputs", "start", "start game")));
        if (global[g::autolan] && s::rpc_user_get_count() == 2) start = true;
        if (start) s::rpc_call(si::__lf_scr_draw_net_ui_);
    } else {
        s::mc_label(s::loc("menu", "waiting", "Please wait for the host to start the game..."));
    }
    if (s::mc_exit()) LeaveLobby(self);
}

void LobbyList() {
    s::mc_header(s::loc("scrdrawnetui", "lobbies", "lobbies:") + Value(" "));
    Value refresh = b::steam_lobby_list_is_loading() ? s::loc("scrdrawnetui", "Refreshing", "Refreshing...")
                                                     : s::loc("scrdrawnetui", "Refresh", "Refresh");
    // A request while one is loading is sent all the same.
    if (s::mc_button(refresh)) b::steam_lobby_list_request();
    s::mc_gap(20);
    Value count = b::steam_lobby_list_get_count();
    for (Value i = 0; i < count; ++i) {
        Value label = b::string(b::steam_lobby_list_get_data(i, "title")) + Value("(") +
                      b::string(b::steam_lobby_list_get_data(i, "curp")) + Value("/") +
                      b::string(b::steam_lobby_list_get_data(i, "maxp")) + Value(")");
        if (s::mc_button(label)) b::steam_lobby_list_join(i);
    }
    if (s::mc_exit()) LeaveToMenuRoom();
}

}  // namespace

TSL_SCRIPT(scr_draw_net_ui) {
    const bool active = static_cast<bool>(global[g::g_rpc_net_is_active]);
    if (active && global[g::g_rpc_net_is_connecting]) {
        s::mc_header(s::loc("scrdrawnetui", "con", "Connecting..."));
        if (s::mc_exit()) LeaveToMenuRoom();
    } else if (active && global[g::g_rpc_net_is_creating]) {
        // No way back while the transport comes up.
        s::mc_header(s::loc("scrdrawnetui", "creating", "Creating..."));
    } else if (active) {
        Lobby(self);
    } else if (global[g::steam_lobbylist]) {
        LobbyList();
    } else if (global[g::steam_mtmk]) {
        s::mc_header(s::loc("scrdrawnetui", "lookongforlobbies", "Looking for lobbies..."));
    }
    return 0;
}

// The host's start, on every peer: joins close, and a menu object with the party page takes over
// from the lobby page. Only the server starts a session's game.
TSL_SCRIPT(__lf_scr_draw_net_ui_) {
    if (args.Count() != 0) {
        s::rpc_warn("__lf_scr_draw_net_ui_: ignored a call with arguments it does not take");
        return 0;
    }
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) {
        s::rpc_warn("__lf_scr_draw_net_ui_: ignored a start that the server did not send");
        return 0;
    }
    s::rpc_net_set_allow_join(0);
    Value menu = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_menu);
    at(menu)[v::online] = 1;
    at(menu)[v::gametype] = 0;
    at(menu)[v::mr_current] = at(menu)[v::mr_party];
    return 0;
}
