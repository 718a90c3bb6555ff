// The options pages: the hub, the gameplay hub with its customisers, the graphics and sound
// settings, and the language choice. Settings change at once through their globals; the settings
// files are written only when a page is left by its back item.
#include "game_code.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

// A flag a page switches is kept as the real 1 or 0, whatever it held before.
Value Flipped(const Value& flag) { return flag ? 0 : 1; }

// One tenth up or down, wrapping at both ends. The comparisons are the runtime's, with its
// tolerance, so a level that drifted from a tenth through repeated steps still wraps in place.
Value SteppedVolume(Value level) {
    Value dir = global[g::g_cmn_menu_result];
    if (dir == 1) level = level * 10 < 10 ? level + 0.1 : Value(0);
    if (dir == -1) level = level * 10 <= 0 ? Value(1) : level - 0.1;
    return level;
}

Value VolumeText(const Value& level) { return b::string(b::round(level * 10)); }

// The preview font of each language, by its row in the language list. Turkish is written in
// Latin letters with a few more, which the Latin preview font holds.
const int kPreviewFont[] = {28, 28, 27, 26, 28, 28, 26, 26, 28, 28, 28, 28, 28, 28};

}  // namespace

TSL_SCRIPT(mdef_options) {
    s::mc_header(s::loc("menu", "options menu", "Options"));
    if (!IsConsole()) {
        if (s::mc_button(s::loc("menu", "settings1", "Controls"))) {
            Value screen = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_controls_customizer);
            at(screen)[v::pad] = global[g::masterpad];
            // The remapping screen owns the screen from here; the rest of this run still runs.
            b::instance_destroy();
        }
    }
    if (s::mc_button(s::loc("menu", "settings5", "gameplay"))) self[v::mr_current] = self[v::mr_gameplay_options];
    if (s::mc_button(s::loc("menu", "settings6", "graphics"))) self[v::mr_current] = self[v::mr_graphics_options];
    if (s::mc_button(s::loc("menu", "settings2", "sound"))) self[v::mr_current] = self[v::mr_sound_options];
    if (s::mc_button(s::loc("menu", "settings4", "language"))) self[v::mr_current] = self[v::mr_loc];
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_main];
    return 0;
}

TSL_SCRIPT(mdef_gameplay_options) {
    s::mc_header(s::loc("menu", "options menu", "Options"));
    if (s::mc_button(s::loc("menu", "gamplaysettings1", "general"))) {
        self[v::mr_current] = self[v::mr_gameplay_settings];
        s::scr_index_gameplay_settings();
        self[v::confirmedsavename] = 0;
        // The rule page always opens on the "Starter" rules.
        s::scr_load_gamesettings_json("Starter");
    }
    if (s::mc_button(s::loc("menu", "gamplaysettings2", "crates"))) {
        self[v::confirmedsavename] = 0;
        s::scr_index_crate_settings();
        self[v::mr_current] = self[v::mr_crate_settings];
        Value customiser = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_crate_customiser);
        // Written after the customiser's own create event, so these values replace its own.
        at(customiser)[v::pad] = global[g::masterpad];
        at(customiser)[v::cratesettingscount] = self[v::cratesettingscount];
        // The screen is led as the button was chosen: a pointer that rests while the keys chose it
        // is not made to lead, or it would light and click the tile it happens to rest on.
    }
    if (s::mc_button(s::loc("menu", "gamplaysettings3", "shop"))) {
        self[v::confirmedsavename] = 0;
        s::scr_index_shop_settings();
        self[v::mr_current] = self[v::mr_shop_settings];
        Value customiser = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_shop_customiser);
        at(customiser)[v::pad] = global[g::masterpad];
        at(customiser)[v::shopsettingscount] = self[v::shopsettingscount];
        // Led as the button was chosen, as the crate screen is.
    }
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_options];
    return 0;
}

TSL_SCRIPT(mdef_graphic_options_new) {
    s::mc_header(s::loc("menu_update", "Graphics Options", "Graphics Options"));
    Value column = b::display_get_gui_width() / 2;
    Value row = 360;
    if (!IsConsole()) {
        if (s::mc_toggle_flex_pos(s::loc("menu", "graphics2", "Fullscreen"), column, row, b::window_get_fullscreen())) {
            b::window_set_fullscreen(!b::window_get_fullscreen());
            global[g::windowed] = b::window_get_fullscreen();
        }
        row += 60;
    }
    if (s::mc_toggle_flex_pos(s::loc("menu", "graphics4", "Vsync"), column, row, global[g::vsync])) {
        global[g::vsync] = Flipped(global[g::vsync]);
        b::display_reset(0, global[g::vsync]);
    }
    row += 60;
    if (s::mc_toggle_flex_pos(s::loc("menu", "graphics7", "Font animation"), column, row, global[g::font_ani])) {
        global[g::font_ani] = Flipped(global[g::font_ani]);
        // The controller's font timer stops by itself while the animation is off; turned on, it
        // has to be started again.
        if (global[g::font_ani] == 1) o::obj_control[v::alarm][3] = 1;
    }
    row += 60;
    if (s::mc_toggle_flex_pos(s::loc("menu", "graphics6", "Scrivlet animation"), column, row, global[g::scrivlet_ani])) {
        global[g::scrivlet_ani] = Flipped(global[g::scrivlet_ani]);
        s::animate_assets(global[g::scrivlet_ani]);
    }
    row += 60;
    if (s::mc_toggle_flex_pos(s::loc("menu", "graphics5", "Backgrounds"), column, row, global[g::showbackground])) {
        global[g::showbackground] = Flipped(global[g::showbackground]);
        s::scr_backgrounds_visible(global[g::showbackground]);
    }
    if (s::mc_exit()) {
        self[v::mr_current] = self[v::mr_options];
        s::scr_save_graphics_settings_ini();
    }
    return 0;
}

TSL_SCRIPT(mdef_sound_options) {
    s::mc_header(s::loc("objsoundset", "t0", "Sound setup"));
    Value label = s::loc("objsoundset", "t1", "Master volume");
    if (s::mc_scroller(VolumeText(global[g::mastervol]), label)) global[g::mastervol] = SteppedVolume(global[g::mastervol]);
    label = s::loc("objsoundset", "t2", "Sfx volume");
    if (s::mc_scroller(VolumeText(global[g::maxsfxvol]), label)) global[g::maxsfxvol] = SteppedVolume(global[g::maxsfxvol]);
    label = s::loc("objsoundset", "t3", "Music volume");
    if (s::mc_scroller(VolumeText(global[g::maxmuvol]), label)) global[g::maxmuvol] = SteppedVolume(global[g::maxmuvol]);
    if (s::mc_exit()) {
        self[v::mr_current] = self[v::mr_options];
        s::scr_save_sound_settings_ini();
    }
    return 0;
}

namespace {

void ApplyLanguage(Inst& self) {
    o::obj_control[v::loading] = 1;
    self[v::drawloading] = 1;
    global[g::lang_id] = self[v::selectedlanguage];
    // Two steps later the menu stores the choice, reloads the texts and fonts and rebuilds its pages.
    self[v::alarm][3] = 2;
}

// Back to the options with the language in use: the selector shows it again, and the fonts the
// preview put in place give way to its own.
void KeepLanguage(Inst& self) {
    self[v::selectedlanguage] = 0;
    for (int i = 0; i < 14; ++i)
        if (self[v::language][i] == global[g::lang]) self[v::selectedlanguage] = i;
    self[v::flocprev] = 0;
    s::loc_check_font();
    self[v::mr_current] = self[v::mr_options];
}

}  // namespace

TSL_SCRIPT(mdef_loc) {
    s::mc_header_image(488);
    // The name takes a confirm as the button below does: the keys reach the name first, and a
    // player confirms what the page shows.
    if (s::mc_scroller(self[v::langname][self[v::selectedlanguage]], "", 1)) {
        Value step = global[g::g_cmn_menu_result];
        if (is_real(step) && step == 0) {
            b::audio_play_sound(150, 1, 0);
            ApplyLanguage(self);
        } else {
            self[v::selectedlanguage] = s::mc_scroller_loop_array(self[v::langname], self[v::selectedlanguage]);
            self[v::flocprev] = self[v::floc];
        }
    }
    if (s::mc_button_image(490, 491)) ApplyLanguage(self);
    // Opened from the options the page can be left as the other pages are; a first start waits
    // for a language.
    if (global[g::start_loc] != 1 && s::mc_exit()) {
        KeepLanguage(self);
        return 0;
    }
    Value selected = self[v::selectedlanguage];
    if (is_real(selected) && selected >= 0 && selected < (int)(sizeof kPreviewFont / sizeof kPreviewFont[0]))
        self[v::floc] = kPreviewFont[selected.Int()];
    // The selector draws the language's own name, so the menu fonts follow the language shown.
    if (self[v::flocprev] != self[v::floc]) {
        for (int i = 0; i < 3; ++i) {
            global[g::fnt][i] = self[v::floc];
            global[g::fntl][i] = self[v::floc];
        }
    }
    return 0;
}
