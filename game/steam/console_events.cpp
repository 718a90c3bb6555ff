// The console platform's answers to the account and matchmaking requests: the network
// controller's social event hands each one to `scr_switch_handle_async`, which stores it in the
// console online state, hosts or joins the remote-call session and moves the menus on. Off the
// console the event does nothing.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kAccountEvents = 7001;
constexpr int kMatchmakingEvents = 3002;
constexpr int kLobbyRoom = 6;
// The port argument the console's transport is hosted with.
constexpr int kConsoleHostPort = 5;

Value Field(const Value& map, const char* key) { return b::ds_map_find_value(map, key); }

// The platform names its kinds by number and its statuses by text; any other value is a kind or
// a status this game does not know, and is ignored as such.
bool KindIs(const Value& id, int kind) { return (is_real(id) || is_int32(id) || is_int64(id)) && id == kind; }
bool StatusIs(const Value& status, const char* name) { return is_string(status) && status == Value(name); }

void Note(const char* line) {
    b::show_debug_message(line);
    s::trace(line);
}

// The session is ready: the menus go and the lobby room takes over.
void EnterLobby(Inst& self) {
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    b::room_goto(kLobbyRoom);
}

void HostSession(Inst& self) {
    s::rpc_net_host(kConsoleHostPort);
    EnterLobby(self);
}

Value AccountEvent(Inst& self, const Value& map, const Value& status, const Value& error) {
    Value account = global[g::switch_my_account_id];
    if (StatusIs(status, "user_logged_in")) {
        if (error != 0) return s::scr_switch_handle_async_error(error);
        global[g::switch_my_online_userid] = Field(map, "userid");
        b::switch_matchmaking_start(account);
        global[g::switch_is_matchmaking] = 1;
        TSL_WITH(o::obj_menu) {
            self[v::mr_current] = self[v::mr_switch_multiplayer];
            s::scr_switch_ensure_matchmaking();
        }
    } else if (StatusIs(status, "user_disconnected")) {
        // Whatever the error, the session, the console session, the matchmaking and the login go.
        s::rpc_net_reset();
        if (global[g::switch_matchmaking_sessionid] >= 0) {
            b::switch_matchmaking_session_leave(account, global[g::switch_matchmaking_sessionid]);
            global[g::switch_matchmaking_sessionid] = -1;
        }
        if (global[g::switch_is_matchmaking]) {
            b::switch_matchmaking_stop(account);
            global[g::switch_is_matchmaking] = 0;
        }
        global[g::switch_my_online_token] = "";
        if (error != 0) {
            s::scr_switch_handle_async_error(error);
            s::scr_restart_game();
        }
    }
    // "user_logged_out" needs nothing: the disconnection that goes with it does the work.
    return 0;
}

Value MatchmakingEvent(Inst& self, const Value& map, const Value& status, const Value& error) {
    if (StatusIs(status, "session_created")) {
        // The id is kept even when the creation failed.
        global[g::switch_matchmaking_sessionid] = Field(map, "sessionid");
        if (error != 0) return s::scr_switch_handle_async_error(error);
        HostSession(self);
    } else if (StatusIs(status, "session_joined")) {
        if (error != 0) return s::scr_switch_handle_async_error(error);
        Value owner = Field(map, "sessionOwner");
        bool host = owner == Value(global[g::switch_my_online_userid]);
        global[g::switch_is_matchmaking_host] = host ? 1 : 0;
        global[g::switch_matchmaking_host_userid] = owner;
        global[g::switch_matchmaking_connect_soon] = host ? 0 : 1;
        global[g::switch_matchmaking_sessionid] = Field(map, "sessionid");
        if (host) {
            HostSession(self);
            Note("We're the host!");
        } else {
            Note("Waiting for connection_info to connect to the host!");
        }
    } else if (StatusIs(status, "connection_info")) {
        // Only the owner's first connection data count; anything else is dropped in silence.
        if (!Value(global[g::switch_matchmaking_connect_soon])) return 0;
        if (Field(map, "userid") != Value(global[g::switch_matchmaking_host_userid])) return 0;
        Note("Joining the host...");
        global[g::switch_matchmaking_connect_soon] = 0;
        s::rpc_net_join(Field(map, "address"), Field(map, "port"));
        EnterLobby(self);
    } else if (StatusIs(status, "session_find_results")) {
        if (error != 0) return s::scr_switch_handle_async_error(error);
        // Written in place and never shortened: the size alone says how many entries are current.
        Value n = Field(map, "num_results");
        global[g::switch_lobby_list_size] = n;
        for (Value i = 0; i < n; ++i) {
            global[g::switch_lobby_list_session_ids][i] = b::ds_map_find_value(map, Value("sessionId") + b::string(i));
            global[g::switch_lobby_list_captions][i] = b::ds_map_find_value(map, Value("description") + b::string(i));
        }
        global[g::switch_is_loading_lobbies] = 0;
    }
    return 0;
}

}  // namespace

TSL_SCRIPT(scr_switch_handle_async) {
    Value map = args[0];
    Value json = b::json_encode(map);
    b::show_debug_message(Value("switch async: ") + s::json_beautify(json));
    s::trace(json);
    Value id = Field(map, "id");
    Value status = Field(map, "status");
    Value error = Field(map, "error");
    if (KindIs(id, kAccountEvents)) return AccountEvent(self, map, status, error);
    if (KindIs(id, kMatchmakingEvents)) return MatchmakingEvent(self, map, status, error);
    return 0;
}

// The console's social event: its platform answers. No other platform sends one.
TSL_EVENT(obj_net_control, Other, 70) {
    if (global[g::os_type] == 21) s::scr_switch_handle_async(self[v::async_load]);
}
