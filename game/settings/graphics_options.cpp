// The display options of "graphics_settings.ini" and the full-screen key.
#include "game_code.h"

using namespace tsl;

// Stand-in until the display settings are written: the six display options get their defaults
// and then the values the settings file holds; applying them to the window, the display and the
// room's decorative layers comes with the real script.
TSL_SCRIPT(scr_init_graphics_options) {
    global[g::windowed] = 0;
    global[g::vsync] = 0;
    global[g::resolution] = 0;
    global[g::font_ani] = 1;
    global[g::scrivlet_ani] = 1;
    global[g::showbackground] = 1;
    if (b::file_exists("graphics_settings.ini")) {
        b::ini_open("graphics_settings.ini");
        global[g::windowed] = b::ini_read_real("graphic_settings", "windowed", global[g::windowed]);
        global[g::vsync] = b::ini_read_real("graphic_settings", "vsync", global[g::vsync]);
        global[g::resolution] = b::ini_read_real("graphic_settings", "resolution", global[g::resolution]);
        global[g::font_ani] = b::ini_read_real("graphic_settings", "font_ani", global[g::font_ani]);
        global[g::scrivlet_ani] = b::ini_read_real("graphic_settings", "scrivlet_ani", global[g::scrivlet_ani]);
        global[g::showbackground] = b::ini_read_real("graphic_settings", "showbackground", global[g::showbackground]);
        b::ini_close();
    }
    return 0;
}

// Stand-in until the display settings are written: the full-screen state and the settings file
// are left as they are.
TSL_SCRIPT(check_windowed) { return 0; }
