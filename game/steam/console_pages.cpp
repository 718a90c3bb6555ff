// The console's online pages: the online page (privacy, host, find game, find match), the session
// search page, the error page, the start page shown while no user account is open, and the
// one-line pages shown while a request waits for the platform's answer. Every road to them tests
// for the console, so elsewhere they are built but never shown.
#include "game_code.h"

using namespace tsl;

namespace {

// The search page's Refresh stays locked this long after each press.
constexpr int kRefreshLock = 6000;

// The matchmaking type of the chosen privacy: 1 public, 2 friends only.
Value MatchmakingType(Inst& self) { return self[v::switch_mmtype][self[v::switch_session_type]]; }

void ShowErrorOnEveryMenu(Inst& self, const Value& text) {
    global[g::switch_last_network_error] = text;
    TSL_WITH(o::obj_menu) { self[v::mr_current] = self[v::mr_switch_mp_error]; }
}

void Logged(const char* what, const Value& result) { b::show_debug_message(Value(what) + b::string(result)); }

Value JoinFailedText() { return s::loc("netpopup", "joiningfailed", "Failed to join."); }

}  // namespace

TSL_SCRIPT(mdef_switch_multiplayer) {
    Value account = global[g::switch_my_account_id];
    Value nickname = global[g::switch_my_nickname];
    s::mc_label(s::loc("menu_update", "Scrivlet Pellmar online", "Scrivlet Pellmar online"));
    // The loading picture raised when the login began is gone while this page shows.
    o::obj_control[v::loading] = 0;
    o::obj_control[v::onlineload] = 0;
    s::mc_reposition(b::display_get_gui_width() / 2, b::display_get_gui_height() / 2 - 150);
    Value privacy = self[v::switch_session_description][self[v::switch_session_type]];
    if (s::mc_scroller(privacy, s::loc("menu_update", "privacy", "privacy")))
        self[v::switch_session_type] = s::mc_scroller_loop_array(self[v::switch_mmtype], self[v::switch_session_type]);
    if (s::mc_button(s::loc("menu_update", "switch host", "host"))) {
        Value result = b::switch_matchmaking_session_create(account, 1, MatchmakingType(self), 2, 4, nickname, 0);
        Logged("switch_matchmaking_session_create -> ", result);
        if (result >= 0) self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_switch_multiplayer_creating_a_session);
        else ShowErrorOnEveryMenu(self, s::loc("netpopup", "hostingfailed", "Failed to host."));
    }
    // Without matchmaking the two searches do nothing, and the rest of the page waits for the
    // next pass.
    if (s::mc_button(s::loc("menu_update", "find game", "find game"))) {
        if (!s::scr_switch_ensure_matchmaking()) return 0;
        Value result = b::switch_matchmaking_session_find(account, 1, MatchmakingType(self));
        Logged("switch_matchmaking_session_find -> ", result);
        if (result >= 0) {
            global[g::switch_is_loading_lobbies] = 1;
            global[g::switch_lobby_list_size] = 0;
            TSL_WITH(o::obj_menu) { self[v::mr_current] = s::cmn_menu_create(si::mdef_switch_mp_search); }
        } else {
            ShowErrorOnEveryMenu(self, s::loc("netpopup", "joiningfailed", "Failed to join"));
        }
    }
    s::mc_reposition(b::display_get_gui_width() / 2, b::display_get_gui_height() / 2 + 200);
    if (s::mc_button(s::loc("menu_update", "switch find match", "find match"), 3,
                     s::loc("menu_update", "switch matchmaking", "matchmaking"))) {
        if (!s::scr_switch_ensure_matchmaking()) return 0;
        Value result = b::switch_matchmaking_session_autojoin(account, 1, 1, 2, 4, nickname, 0);
        Logged("switch_matchmaking_session_autojoin -> ", result);
        // The answer, a refusal too, comes as an event that moves the player on.
        self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_switch_multiplayer_searching);
    }
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_multiplayer];
    return 0;
}

// The list shown stays while a new search runs; its results replace it when they arrive.
TSL_SCRIPT(mdef_switch_mp_search) {
    Value account = global[g::switch_my_account_id];
    Value now = global[g::current_time];
    bool loading = static_cast<bool>(global[g::switch_is_loading_lobbies]);
    Value style = loading || now < Value(global[g::switch_load_lobbies_again_at]) ? 4 : 0;
    Value text = loading ? s::loc("menu_update", "switch_loading", "loading...") : s::loc("scrdrawnetui", "Refresh", "Refresh");
    if (s::mc_button(text, style)) {
        Value result = b::switch_matchmaking_session_find(account, 1, MatchmakingType(self));
        global[g::switch_load_lobbies_again_at] = Value(global[g::current_time]) + kRefreshLock;
        Logged("switch_matchmaking_session_find -> ", result);
        if (result >= 0) {
            global[g::switch_is_loading_lobbies] = 1;
        } else {
            global[g::switch_last_network_error] = JoinFailedText();
            self[v::mr_current] = self[v::mr_switch_mp_error];
        }
    }
    for (Value i = 0; i < Value(global[g::switch_lobby_list_size]); ++i) {
        if (s::mc_button(global[g::switch_lobby_list_captions][i])) {
            Value result = b::switch_matchmaking_session_join(account, global[g::switch_lobby_list_session_ids][i]);
            if (result >= 0) {
                self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_switch_mp_search_joining);
            } else {
                global[g::switch_last_network_error] = JoinFailedText();
                self[v::mr_current] = self[v::mr_switch_mp_error];
            }
        }
    }
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_switch_multiplayer];
    return 0;
}

// The one way back from an error: the network session, the console session, the matchmaking
// and the login are dropped, and the game starts again from the menu room.
TSL_SCRIPT(mdef_switch_mp_error) {
    s::mc_label(global[g::switch_last_network_error]);
    if (s::mc_exit()) {
        Value account = global[g::switch_my_account_id];
        global[g::switch_last_network_error] = "";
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
        s::scr_restart_game();
        self[v::mr_current] = self[v::mr_multiplayer];
    }
    return 0;
}

// Shown while no user account is open: the game starts again from its first room once the player
// has one.
TSL_SCRIPT(mdef_switch_start) {
    if (s::mc_button(s::loc("menu", "Start", "Start"))) {
        TSL_WITH(all) { b::instance_destroy(); }
        b::room_goto(0);
    }
    return 0;
}

TSL_SCRIPT(__lf_mdef_switch_multiplayer_creating_a_session) {
    s::mc_label(s::loc("scrdrawnetui", "creating", "Creating..."));
    return 0;
}

// The same in every language.
TSL_SCRIPT(__lf_mdef_switch_multiplayer_searching) {
    s::mc_label("Searching...");
    return 0;
}

TSL_SCRIPT(__lf_mdef_switch_mp_search_joining) {
    s::mc_label("Joining session...");
    return 0;
}
