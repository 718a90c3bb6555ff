// The steam_* builtins. Each asks whether the Steam layer is up before anything else and, when it
// is not, answers a fixed "not up" value without reading its arguments, so that a game runs
// unchanged without Steam. The layer never comes up on this platform (steam.h), so these answers
// are all there is; only steam_activate_overlay reads its argument first.
#include "net/steam.h"
#include "script/builtin_table.h"

namespace {

// Reads none of its arguments, so one function can serve rows that take from 0 to 4 of them. Most
// rows use it, including some that ask a yes or no question: steam_is_overlay_enabled answers the
// number -1 here, not false.
void NotUpMinusOne(BuiltinArgs& a) { a.SetReal(-1); }
// The same value typed as a 64-bit integer, for steam_get_user_steam_id and the four
// steam_ugc_create_query rows. A Steam id needs 64 bits and can be larger than a double holds
// exactly, so moving such a row to NotUpMinusOne would change the type that scripts receive.
void NotUpMinusOne64(BuiltinArgs& a) { a.SetInt64(-1); }
// The three rows that open an overlay page for a browser, a user or the store answer 0 through
// this, while plain steam_activate_overlay answers -1 from its own function.
// steam_get_user_persona_name gives this number too.
void NotUpZero(BuiltinArgs& a) { a.SetReal(0); }
// For builtins whose answer is text, such as steam_file_read: a script that joins or measures the
// result still has a string to work on.
void NotUpEmptyText(BuiltinArgs& a) { a.SetString(""); }
// The dispatcher has made the result undefined already.
void NotUpUndefined(BuiltinArgs&) {}

// The flag is asked on every call and passed on as a boolean, unlike the fixed answers above.
// Nothing in steam_layer.cpp sets it to true, so the answer is false before Steam_Init, after a
// failed start and after Steam_ResetLayer alike.
void F_SteamInitialised(BuiltinArgs& a) { a.SetBool(Steam_IsInitialised()); }

// The dialog index is read before the layer is asked, so a wrong argument is reported even
// without Steam.
void F_SteamActivateOverlay(BuiltinArgs& a) {
    // The body itself takes nothing from the argument; the "i" in this builtin's row is where its
    // kind is given. Were the layer up, no result would be set here and the undefined one made by
    // the dispatcher would stand.
    if (!Steam_IsInitialised()) a.SetReal(-1);
}

}  // namespace

// Registers the table whatever came of the start, so a script that names a steam_* function finds
// it even when the layer is down.
void InitSteamFunctions() {
    // May run more than once. After a failed start, a second call only logs that Steam is already
    // initialised. When the game declares no Steam application (steamId 0), a call returns
    // silently and remembers no failure.
    Steam_Init();
    // A row gives the script name, the number of arguments, their kinds and the function to call.
    // That function decides both the value and the type a script gets, so a new builtin needs one
    // whose type fits its normal answer. The table is static, so the rows stay in place after this
    // function returns.
    static const BuiltinRow rows[] = {
        BUILTIN_ROW("steam_activate_overlay", 1, "i", F_SteamActivateOverlay),
        BUILTIN_ROW("steam_is_overlay_enabled", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_is_overlay_activated", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_persona_name", 0, "", NotUpEmptyText),
        BUILTIN_ROW("steam_initialised", 0, "", F_SteamInitialised),
        BUILTIN_ROW("steam_is_cloud_enabled_for_app", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_is_cloud_enabled_for_account", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_file_persisted", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_quota_total", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_quota_free", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_file_write", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_file_write_file", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_file_read", 1, "", NotUpEmptyText),
        BUILTIN_ROW("steam_file_delete", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_file_exists", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_file_size", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_file_share", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_publish_workshop_file", 4, "", NotUpMinusOne),
        BUILTIN_ROW("steam_is_screenshot_requested", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_send_screenshot", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_is_user_logged_on", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_user_steam_id", 0, "", NotUpMinusOne64),
        BUILTIN_ROW("steam_current_game_language", 1, "", NotUpEmptyText),
        BUILTIN_ROW("steam_available_languages", 1, "", NotUpEmptyText),
        BUILTIN_ROW("steam_activate_overlay_browser", 1, "", NotUpZero),
        BUILTIN_ROW("steam_activate_overlay_user", 2, "", NotUpZero),
        BUILTIN_ROW("steam_activate_overlay_store", 1, "", NotUpZero),
        BUILTIN_ROW("steam_get_user_persona_name", 1, "", NotUpZero),
        BUILTIN_ROW("steam_set_achievement", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_achievement", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_clear_achievement", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_set_stat_int", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_set_stat_float", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_set_stat_avg_rate", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_stat_int", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_stat_float", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_stat_avg_rate", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_reset_all_stats", 0, "", NotUpUndefined),
        BUILTIN_ROW("steam_reset_all_stats_achievements", 0, "", NotUpUndefined),
        BUILTIN_ROW("steam_stats_ready", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_create_leaderboard", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_upload_score", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_download_scores_around_user", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_download_scores", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_download_friends_scores", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_upload_score_buffer", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_upload_score_ext", 3, "", NotUpMinusOne),
        BUILTIN_ROW("steam_upload_score_buffer_ext", 4, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_app_id", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_get_user_account_id", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_download", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_create_item", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_start_item_update", 2, "", NotUpUndefined),
        BUILTIN_ROW("steam_ugc_set_item_title", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_set_item_description", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_set_item_visibility", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_set_item_tags", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_set_item_content", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_set_item_preview", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_submit_item_update", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_get_item_update_progress", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_subscribe_item", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_unsubscribe_item", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_num_subscribed_items", 0, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_get_subscribed_items", 1, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_get_item_install_info", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_get_item_update_info", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_request_item_details", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_create_query_user", 4, "", NotUpMinusOne64),
        BUILTIN_ROW("steam_ugc_create_query_user_ex", 7, "", NotUpMinusOne64),
        BUILTIN_ROW("steam_ugc_create_query_all", 3, "", NotUpMinusOne64),
        BUILTIN_ROW("steam_ugc_create_query_all_ex", 5, "", NotUpMinusOne64),
        BUILTIN_ROW("steam_ugc_query_set_cloud_filename_filter", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_set_match_any_tag", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_set_search_text", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_set_ranked_by_trend_days", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_add_required_tag", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_add_excluded_tag", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_set_return_long_description", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_set_return_total_only", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_query_set_allow_cached_response", 2, "", NotUpMinusOne),
        BUILTIN_ROW("steam_ugc_send_query", 1, "", NotUpMinusOne),
        // The lobby list the game's multiplayer page asks for: no request goes out without Steam.
        BUILTIN_ROW("steam_lobby_list_request", 0, "", NotUpMinusOne),
    };
    // No count is passed, so a row added above needs no change here.
    Builtin_RegisterTable(rows);
}
