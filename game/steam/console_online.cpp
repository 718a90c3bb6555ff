// The console's online state and the small scripts its menus, its event handler and its
// user-account object share: the state's globals, the game-server login, the matchmaking start,
// the first open user account and the report of a platform error. Only the console build reaches
// them; elsewhere every console builtin answers -1 and does nothing.
#include "game_code.h"
#include "game_config.h"

using namespace tsl;

// Made once per run: a second call keeps what the events have stored since.
TSL_SCRIPT(scr_init_switch_globals) {
    if (b::variable_global_exists("switch_is_matchmaking")) return 0;
    b::show_debug_message("init switch globals");
    global[g::switch_is_matchmaking] = 0;
    global[g::switch_my_online_token] = "";
    global[g::switch_my_online_userid] = "";
    global[g::switch_last_network_error] = "";
    global[g::switch_is_matchmaking_host] = 0;
    global[g::switch_matchmaking_connect_soon] = 0;
    global[g::switch_matchmaking_host_userid] = "";
    global[g::switch_matchmaking_sessionid] = -1;
    global[g::switch_is_loading_lobbies] = 0;
    global[g::switch_load_lobbies_again_at] = 0;
    global[g::switch_lobby_list_size] = 0;
    global[g::switch_lobby_list_session_ids] = Value::Array();
    global[g::switch_lobby_list_captions] = Value::Array();
    return 0;
}

// 1: a token was held and nothing was asked; 0: logged in now; -1: the login failed. The token is
// a credential: the log says only whether one is held.
TSL_SCRIPT(scr_switch_ensure_login) {
    bool held = global[g::switch_my_online_token] != "";
    b::show_debug_message(held ? "token: held" : "token: none");
    if (held) return 1;
    Value account = global[g::switch_my_account_id];
    Value r = b::switch_gameserver_login_user(account, game_config::kConsoleGameServerId,
                                              game_config::kConsoleGameServerLogin);
    if (r < 0) {
        b::show_debug_message(Value("Failed to switch_gameserver_login_user: ") + b::string(r));
        global[g::switch_my_online_token] = "";
    } else {
        global[g::switch_my_online_token] = b::switch_accounts_get_online_token(account);
    }
    return r < 0 ? -1 : 0;
}

TSL_SCRIPT(scr_switch_ensure_matchmaking) {
    if (global[g::switch_is_matchmaking]) return 1;
    Value r = b::switch_matchmaking_start(global[g::switch_my_account_id]);
    global[g::switch_is_matchmaking] = r == 0 ? 1 : 0;
    b::show_debug_message(Value("switch_matchmaking_start -> ") + b::string(r));
    return global[g::switch_is_matchmaking];
}

// The slot of the first open user account, or undefined when none is open.
TSL_SCRIPT(scr_switch_find_first_open_account) {
    Value n = b::switch_accounts_get_accounts();
    for (Value i = 0; i < n; ++i)
        if (b::switch_accounts_is_user_open(i)) return i;
    return Value();
}

// The platform shows its own error screen; the menus show the console error page with the one
// text every failed request gets.
TSL_SCRIPT(scr_switch_handle_async_error) {
    Value code = args[0];
    b::show_debug_message(b::switch_error_get_os_code_info(code));
    b::switch_error_show_os_code(code);
    global[g::switch_last_network_error] = s::loc("netpopup", "loginfailed", "failed to log in.");
    TSL_WITH(o::obj_menu) { self[v::mr_current] = self[v::mr_switch_mp_error]; }
    return 0;
}
