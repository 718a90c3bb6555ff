// The pause menu shown over a running game.
#include "campaign/progress_save.h"
#include "game_code.h"
#include "menudefs/page_keys.h"

using namespace tsl;

namespace {

const int kGpFace3 = 32771;

void RemovePointers() {
    if (b::instance_exists(o::obj_menu_mouse)) TSL_WITH(o::obj_menu_mouse) b::instance_destroy();
}

void Continue() {
    o::obj_control[v::quiting] = 0;
    // A player still waiting at the start clears the pause with the ready press instead.
    if (!Value(global[g::g_rpc_net_is_active]) && global[g::racestart][o::obj_control[v::ffa_pl]] == 0) {
        global[g::pause] = 0;
        global[g::unpause] = 1;
        global[g::pausetimeset] = 0;
    }
    global[g::playerpause] = 0;
    RemovePointers();
    b::instance_destroy();
}

void LeaveCampaign() {
    if (global[g::room] == global[g::gameroom]) s::scr_save_sp_track_json(global[g::current_splevel], 1, 1);
    campaign::SaveCampaignProgress();
    campaign::SaveMetaProgress();

    o::obj_control[v::quiting] = 0;
    if (!Value(global[g::g_rpc_net_is_active])) {
        global[g::playerpause] = 0;
        global[g::pause] = 0;
    }
    global[g::camposx] = 0;
    global[g::camposy] = 0;
    b::room_goto(41);
    b::instance_destroy();
}

void LeaveMatch() {
    global[g::playerpause] = 0;
    global[g::pause] = 0;
    global[g::unpause] = 1;
    o::obj_control[v::quiting] = 0;
    s::rpc_net_reset();
    b::instance_destroy();
    s::scr_restart_game();
    global[g::tankgame] = 0;
}

// The console leaves an online game for its online page; without a matchmaking session the
// pause menu stays open.
void LeaveConsoleOnline(Inst& self) {
    s::rpc_net_reset();
    if (global[g::switch_matchmaking_sessionid] < 0) return;
    b::switch_matchmaking_session_leave(global[g::switch_my_account_id], global[g::switch_matchmaking_sessionid]);
    global[g::switch_matchmaking_sessionid] = -1;
    global[g::tankgame] = 0;
    b::room_goto(1);
    TSL_WITH(o::obj_control) b::event_perform(0, 0);
    if (!b::instance_exists(o::obj_menu)) b::instance_create_layer(0, 0, "control", o::obj_menu);
    TSL_WITH(o::obj_menu) {
        self[v::darkbackground] = 0;
        self[v::mr_current] = self[v::mr_switch_multiplayer];
    }
}

}  // namespace

TSL_SCRIPT(mdef_quit) {
    Value x = b::display_get_gui_width() / 2;
    Value y = b::display_get_gui_height() / 2 + 200;
    bool online = static_cast<bool>(global[g::g_rpc_net_is_active]);
    bool padLost = static_cast<bool>(o::obj_control[v::gamepad_lost]);
    bool campaign = global[g::gamemode] == "sp_campaign";

    if (!online && !padLost) s::mc_header(s::loc("menu", "paused", "paused"));
    if (padLost) s::mc_header_image(489);
    // The master pad's third face button continues whatever is selected, and so do Escape and the
    // pad's back, the way back from the page (one look a step: the page runs once more when an item
    // fires). The key that paused has passed by the page's first step: the pause makes its menu
    // anew, and a menu made in a step first runs in the next.
    bool back = menudefs::BackPressedNow() && global[g::g_cmn_menu_trigger_index] < 0;
    if (s::mc_button_flex_pos(s::loc("menu", "continue", "continue"), x, y) ||
        b::gamepad_button_check_pressed(global[g::masterpad], kGpFace3) || back) {
        Continue();
        return 0;
    }
    Value leave = campaign ? s::loc("menu", "exittoworldmap", "Exit to worldmap")
                           : s::loc("menu", "exittomain", "Exit to main menu");
    if (s::mc_button_flex_pos(leave, x, y + 60)) {
        if (!online) {
            global[g::playerpause] = 0;
            global[g::pause] = 0;
            global[g::unpause] = 1;
        }
        if (campaign) LeaveCampaign();
        else if (global[g::os_type] != 21 || !online) LeaveMatch();
        else LeaveConsoleOnline(self);
    }
    return 0;
}
