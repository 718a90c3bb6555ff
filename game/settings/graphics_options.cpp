// The display options of "graphics_settings.ini", read and applied once at start-up, and the
// full-screen key.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr const char* kFile = "graphics_settings.ini";
constexpr const char* kSection = "graphic_settings";
constexpr int kAlt = 18;
constexpr int kEnter = 13;

}  // namespace

// The defaults first, then what the file holds, taken as read; each key missing from the file
// keeps its default.
TSL_SCRIPT(scr_init_graphics_options) {
    global[g::windowed] = 0;
    global[g::vsync] = 0;
    global[g::resolution] = 0;
    global[g::font_ani] = 1;
    global[g::scrivlet_ani] = 1;
    global[g::showbackground] = 1;
    if (b::file_exists(kFile)) {
        b::ini_open(kFile);
        global[g::windowed] = b::ini_read_real(kSection, "windowed", global[g::windowed]);
        global[g::vsync] = b::ini_read_real(kSection, "vsync", global[g::vsync]);
        global[g::resolution] = b::ini_read_real(kSection, "resolution", global[g::resolution]);
        global[g::font_ani] = b::ini_read_real(kSection, "font_ani", global[g::font_ani]);
        global[g::scrivlet_ani] = b::ini_read_real(kSection, "scrivlet_ani", global[g::scrivlet_ani]);
        global[g::showbackground] = b::ini_read_real(kSection, "showbackground", global[g::showbackground]);
        b::ini_close();
    }
    // `windowed` is the full-screen state, despite its name.
    b::window_set_fullscreen(global[g::windowed]);
    b::display_reset(0, global[g::vsync]);
    s::animate_assets(global[g::scrivlet_ani]);
    s::scr_backgrounds_visible(global[g::showbackground]);
    return 0;
}

// The window procedure has already switched on Alt+Enter by the step that sees the press, so the
// state saved is the new one.
TSL_SCRIPT(check_windowed) {
    if (global[g::os_type] == 21) return 0;
    if (b::keyboard_check(kAlt) && b::keyboard_check_pressed(kEnter)) {
        global[g::windowed] = b::window_get_fullscreen();
        s::scr_save_graphics_settings_ini();
    }
    return 0;
}
