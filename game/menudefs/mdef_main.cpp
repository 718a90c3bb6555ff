// The main menu page, the root of the title menu.
#include "game_code.h"

using namespace tsl;

// Each button is drawn and tested by the same call, so one run both shows the page and acts on a
// press; choosing a page only sets `mr_current`, and the lines below still run.
TSL_SCRIPT(mdef_main) {
    bool console = global[g::os_type] == 21;
    s::mc_header(s::loc("menu", "main menu", "Main menu"));
    // Cleared on every run, since ConsoleOnline on the multiplayer page sets this flag to 1 when
    // its login succeeds.
    o::obj_control[v::loading] = 0;

    if (global[g::keycount] > 0) {
        s::mc_draw(si::__lf_mdef_main__draw_keys);
        if (s::mc_button(s::loc("menu", "main0", "unlock menu"), 1)) {
            b::instance_create_layer(b::display_get_gui_width(), 240, "foreground", o::obj_unlock_menu);
            global[g::mouseactive] = 1;
            // The unlock menu owns the screen from here; the rest of this run still goes on.
            b::instance_destroy();
        }
    }
    if (s::mc_button(s::loc("menu", "main1", "multiplayer"))) {
        self[v::mr_current] = self[v::mr_multiplayer];
        global[g::gamemode] = "alltogether";
    }
    if (s::mc_button(s::loc("menu", "main2", "singleplayer"))) {
        self[v::mr_current] = self[v::mr_singleplayer];
        global[g::gamemode] = "sp_campaign";
        s::init_gamestate_sp();
    }
    // `console` is tested first, so on os_type 21 the button call is skipped and no such entry
    // exists there; exit below works alike.
    if (!console && s::mc_button(s::loc("menu_update", "menu_modio", "get levels"))) {
        s::scr_modio_ensure_login(1, si::__lf_mdef_main_checked);
        TSL_WITH(o::obj_logo) self[v::visible] = 0;
    }
    if (s::mc_button(s::loc("menu", "main3", "options"))) self[v::mr_current] = self[v::mr_options];
    if (!console && s::mc_button(s::loc("menu", "main4", "exit"))) b::game_end();
    return 0;
}
