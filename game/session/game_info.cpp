// The panel over the menus that tells an online client to wait for the host and shows, in the
// lobby, the settings chosen for the coming match.
#include "game_code.h"

using namespace tsl;

// The menu host's flag as it is now: a panel made offline never shows the waiting line.
TSL_EVENT(obj_game_info, Create, 0) { self[v::online] = o::obj_menu[v::online]; }

TSL_EVENT(obj_game_info, Draw, 64) {
    if (!b::instance_exists(o::obj_menu)) return;
    Value gw = b::display_get_gui_width();
    Value gh = b::display_get_gui_height();
    const double white = 16777215;
    Value waiting = s::loc("menu", "waiting", "Please wait for the host to start the game...");
    if (self[v::online] == 1 && !Value(global[g::g_rpc_net_is_server]))
        s::draw_text_outline_ext_a(gw / 2, 320, waiting, 2, white, 1);
    if (o::obj_menu[v::mr_current] != o::obj_menu[v::mr_party]) return;
    // The settings are the party page's lines: a pop-up over the page (the add-players screen)
    // hides them with the page, rather than standing its entries over them.
    Value overlay = global[g::grayout];
    if (!(overlay == -4) && b::instance_exists(overlay)) return;
    if (global[g::tankgame]) {
        Value line = s::loc("menu_update", "gamemode setting", "Game mode:") + Value(" ") +
                     s::loc("menu_update", "gamemode setting_tg", "Tank battle");
        s::draw_text_outline_ext_a(40, gh - 200, line, 2, white, 0);
        return;
    }
    Value menu = o::obj_menu[v::id];
    Value rows[5][2] = {
        {s::loc("menu", "gameplay settings", "Gameplay settings:"),
         at(menu)[v::loc_gameplaysettingsname][at(menu)[v::selectedgameplaysetting]]},
        {s::loc("menu", "shop settings", "Shop settings:"),
         at(menu)[v::loc_shopsettingsname][at(menu)[v::selectedshopsetting]]},
        {s::loc("menu", "crate settings", "Crate settings:"),
         at(menu)[v::loc_cratesettingsname][at(menu)[v::selectedcratesetting]]},
        {s::loc("menu", "racemodeselect", "Race mode:"), at(menu)[v::modetext][at(menu)[v::selectedmode]]},
        {s::loc("menu", "levelselect1", "level:"), s::scr_get_level_name()},
    };
    for (int row = 0; row < 5; ++row)
        s::draw_text_outline_ext_a(40, gh - 200 + 40 * row, rows[row][0] + Value(" ") + rows[row][1], 2, white, 0);
}
