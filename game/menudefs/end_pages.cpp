// The pages that end a game: the buttons over the tank game's result screen, and the report of a
// failed or lost connection.
#include "game_code.h"
#include "menudefs/page_keys.h"

using namespace tsl;

TSL_SCRIPT(mdef_gamesum_tank) {
    // The page lives only over the tank game's result screen.
    if (!b::instance_exists(o::obj_game_summary_tankgame)) return 0;
    Value x = b::display_get_gui_width() / 2;
    Value y = b::display_get_gui_height() - (global[g::os_type] == 21 ? 190 : 240);
    // Only the server offers the next arena, so that every peer plays the same one.
    if (global[g::g_rpc_net_is_server]) {
        if (s::mc_button_flex_pos(s::loc("menu_update", "One more time", "One more time"), x, y))
            s::rpc_call(b::randomize(), si::__lf_mdef_tankgame_endgame_letsgo);
        y += 60;
    }
    // Escape and the pad's back lead to the main menu as its button does (one look a step: the
    // page runs once more when an item fires); the page is put in place by the result screen.
    bool back = menudefs::BackPressedNow() && global[g::g_cmn_menu_trigger_index] < 0;
    if (s::mc_button_flex_pos(s::loc("menu", "main menu", "Main menu"), x, y) || back) {
        if (global[g::g_rpc_net_is_active]) {
            s::rpc_call(si::__lf_mdef_gamesum_mp_);
        } else {
            TSL_WITH(o::obj_menu) { b::instance_destroy(); }
            s::scr_restart_game();
        }
    }
    return 0;
}

TSL_SCRIPT(mdef_rpc_status_fail) {
    // The message is shown as the network controller produced it; without a controller there is
    // none to read, and the header shows 0.
    Value message = 0;
    if (b::instance_exists(o::obj_net_control)) message = o::obj_net_control[v::popup_message];
    s::mc_header(message);
    // Escape and the pad's back lead to the main menu as its button does (one look a step: the
    // page runs once more when an item fires). The page is only ever put in place by the network's
    // callbacks, its controller's drawing and the tank battle's step, never inside the menu's own
    // step, so the key that made a page in place is never read here.
    bool back = menudefs::BackPressedNow() && global[g::g_cmn_menu_trigger_index] < 0;
    if (s::mc_button(s::loc("menu", "main menu", "Main menu")) || back) {
        s::scr_restart_game();
        b::instance_destroy();
    }
    return 0;
}
