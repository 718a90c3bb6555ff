// The buttons under the result screens of a campaign level and of a multiplayer game.
#include "controls/spent_controls.h"
#include "game_code.h"
#include "menudefs/page_keys.h"

using namespace tsl;

namespace {

const int kGpFace3 = 32771;

void DestroyAll(ObjectId object) {
    if (b::instance_exists(object)) TSL_WITH(object) b::instance_destroy();
}

void OpenUnlockMenu() {
    b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_unlock_menu);
    global[g::mouseactive] = 1;
    b::instance_destroy();
}

}  // namespace

TSL_SCRIPT(mdef_gamesum_sp) {
    Value x = b::display_get_gui_width() / 2;
    Value h = b::display_get_gui_height();
    // The master pad's third face button continues whatever is selected, and so do Escape and the
    // pad's back, the way back to the map (one look a step: the page runs once more when an item
    // fires). The page is put in place by the result screen's alarm, never by a key.
    // Until the result panel has been drawn (the host's input lock, as under a modal screen) the
    // page's own keys wait as its buttons do.
    bool live = !menudefs::ResultStillPresenting() && !static_cast<bool>(self[v::modal_open]);
    bool back = live && menudefs::BackPressedNow() && global[g::g_cmn_menu_trigger_index] < 0;
    if (s::mc_button_flex_pos(s::loc("menu", "continue", "Continue"), x, h - 200) ||
        (live && controls::Pad(global[g::masterpad], kGpFace3, 1)) || back) {
        o::obj_control[v::race] = 0;
        o::obj_control[v::build] = 0;
        s::scr_save_sp_track_json(global[g::current_splevel], 1, 1);
        b::room_goto(41);
        global[g::camposx] = 0;
        global[g::camposy] = 0;
        DestroyAll(o::obj_menu_mouse);
        DestroyAll(o::obj_game_summary_sp);
        b::instance_destroy();
    }
    if (s::mc_button_flex_pos(s::loc("menu", "improve", "Improve race time"), x, h - 140)) {
        DestroyAll(o::obj_player);
        DestroyAll(o::obj_menu_mouse);
        DestroyAll(o::obj_medal);
        DestroyAll(o::obj_game_summary_sp);
        s::scr_start_level_sp(2, global[g::current_splevel]);
        b::instance_destroy();
    }
    return 0;
}

TSL_SCRIPT(mdef_gamesum_mp) {
    if (!b::instance_exists(o::obj_game_summary)) return 0;
    Value x = b::display_get_gui_width() / 2;
    Value y = b::display_get_gui_height() - (global[g::os_type] == 21 ? 190 : 240);
    bool winner = o::obj_game_summary[v::wehaveawinner] != 0;
    bool host = static_cast<bool>(global[g::g_rpc_net_is_server]);

    if (host && global[g::keycount] > 0) {
        if (s::mc_button_flex_pos(s::loc("menu", "main0", "unlock menu"), x, y)) OpenUnlockMenu();
        y += 60;
    }
    if (host && winner) {
        if (s::mc_button_flex_pos(s::loc("menu", "continue", "continue"), x, y)) {
            self[v::darkbackground] = 1;
            if (b::instance_exists(o::obj_game_summary)) TSL_WITH(o::obj_game_summary) self[v::visible] = 0;
            self[v::mr_current] = self[v::mr_levelselect_endgame];
            Value group = global[g::levelgroup];
            Value level = global[g::currentlevel];
            if (group == 0) self[v::lvlname] = global[g::mp_levelname][level];
            else if (group == 1) self[v::lvlname] = global[g::custom_levelname][level];
            else if (group == 2) self[v::lvlname] = global[g::dl_levelname][level];
            self[v::selectedlevel] = level;
        }
        y += 60;
    }
    if (host && !winner) {
        if (s::mc_button_flex_pos(s::loc("menu", "retry level", "retry level"), x, y))
            s::rpc_call(si::__lf_mdef_gamesum_mp_1);
        y += 60;
    }
    // Escape and the pad's back lead to the main menu as its button does, the page's way out (one
    // look a step: the page runs once more when an item fires). The page is put in place by the
    // result screen's alarm, never by a key.
    bool back = menudefs::BackPressedNow() && global[g::g_cmn_menu_trigger_index] < 0;
    if (s::mc_button_flex_pos(s::loc("menu", "main menu", "Main menu"), x, y) || back) {
        if (global[g::g_rpc_net_is_active]) {
            s::rpc_call(winner ? si::__lf_mdef_gamesum_mp_ : si::__lf_mdef_gamesum_mp_2);
        } else {
            DestroyAll(o::obj_menu);
            s::scr_restart_game();
        }
    }
    return 0;
}
