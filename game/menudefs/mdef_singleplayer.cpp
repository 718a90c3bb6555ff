// The single-player page and its start-over confirmation.
#include "game_code.h"

using namespace tsl;

namespace {

// Player one's name is the Steam name when Steam runs.
void TakeSteamName() {
    if (b::steam_initialised()) global[g::playername][0] = b::string_lower(b::steam_get_persona_name());
}

// Serves both the continue item and a new game with no save; neither path calls
// reset_sp_gamestate, which runs only from the confirmation page.
void StartCampaign() {
    global[g::gamemode] = "sp_campaign";
    global[g::playercount] = 1;
    TakeSteamName();
    s::init_gamestate_sp();
    if (global[g::os_type] == 21) s::scr_switch_ensure_handheld();
    // The room changes only once the running event has ended, so the line below still takes
    // effect.
    b::room_goto(41);
    global[g::masterpad_set] = 0;
}

}  // namespace

TSL_SCRIPT(mdef_singleplayer) {
    s::mc_header(s::loc("menu", "sp menu", "Singleplayer"));
    // Player one plays with the keyboard unless the master pad's accept button was pressed in
    // this step: the press that fires an item with the pad.
    if (global[g::os_type] != 21) global[g::playerpad][0] = 69;
    // With no press in this step the console keeps the playerpad entry it had, while elsewhere 69
    // stands.
    Value pad = global[g::masterpad];
    if (b::gamepad_is_connected(pad) && b::gamepad_button_check_pressed(pad, global[g::gp_key_a]))
        global[g::playerpad][0] = pad;

    // Without a save the && stops before mc_button, so the item is not even put on the page.
    if (self[v::save_exists] && s::mc_button(s::loc("menu", "sp2", "continue"))) StartCampaign();
    if (s::mc_button(s::loc("menu", "sp1", "new game"))) {
        // An existing save sends the player to the confirmation page first; with none there is
        // nothing to lose and play starts at once.
        if (self[v::save_exists]) self[v::mr_current] = self[v::mr_resetsp];
        else StartCampaign();
    }
    if (s::mc_button(s::loc("menu", "sp4", "leveleditor"))) {
        self[v::mr_current] = self[v::mr_leveledit];
        Value names = global[g::custom_levelname];
        // The last name in the list: of four names, index 3. The list must hold at least one, or
        // both reads miss.
        self[v::savename] = names[b::array_length_1d(names) - 1];
        self[v::lvlname] = names[0];
    }
    if (s::mc_button(s::loc("menu_update", "sp5", "free ride"))) {
        TakeSteamName();
        b::room_goto(6);
        self[v::mr_current] = self[v::mr_party];
        global[g::freeride] = 1;
        s::scr_load_start_settings();
        global[g::gamemode] = "farfaraway";
        o::obj_control[v::playingcustom] = 0;
        global[g::gameroom] = global[g::mplevel][0];
        s::init_gamestate_mp();
        // Set after init_gamestate_mp, so the count is one whatever that call leaves there.
        global[g::playercount] = 1;
        o::obj_control[v::ffa_pl] = 0;
    }
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_main];
    return 0;
}

TSL_SCRIPT(mdef_reset_singleplayer) {
    // The # in the text becomes a line break, giving the question and its warning a line each.
    s::mc_header(s::loc("menu", "sp menu", "Singleplayer"),
                 b::string_hash_to_newline(s::loc("menu", "spsure", "are you sure?#this will reset the game")));
    if (s::mc_button_flex_pos(s::loc("menu", "start game", "start game"), b::display_get_gui_width() / 2,
                              b::display_get_gui_height() / 2 - 60)) {
        global[g::gamemode] = "sp_campaign";
        s::reset_sp_gamestate();
        TakeSteamName();
        b::room_goto(41);
    }
    // Leaving this way changes the page alone; the reset above needs its own button press.
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_singleplayer];
    return 0;
}
