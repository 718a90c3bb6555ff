// The language selection screen: a main button naming the language and, once opened, a drop-down
// list of the 14 languages that springs out of it. A pick is recorded in the language settings
// file and takes effect at once: the texts reload, alarm 4 loads the language's fonts, and the list
// closes again. The screen's position is a GUI position, and it points with the menu pointer.
#include "game_code.h"

using namespace tsl;

namespace {

const char* const kSettingsFile = "settings/general/locsettings.ini";
const char* const kEnglishFile = "localization/English.ini";

// The list's rows, in the order of the main menu's language page.
const char* const kRows[14] = {"English", "Dutch",   "Arabic",     "Chinese", "French",  "German",  "Japanese",
                               "Korean",  "Polish",  "Portuguese", "Russian", "Spanish", "Swedish", "Turkish"};

// The file table of the settings file: Brazilian has a file but no row.
const char* const kFiles[15] = {"English", "Dutch",  "Arabic",     "Brazilian", "Chinese",
                                "French",  "German", "Japanese",   "Korean",    "Polish",
                                "Portuguese", "Russian", "Spanish", "Swedish",  "Turkish"};

const int kButtonSprite = 433;
const int kTickSound = 171;
const int kOpenSound = 165;
const double kGreen = 32768, kWhite = 16777215;

// Restarts rather than overlaps.
void HoverTick() {
    if (b::audio_is_playing(kTickSound)) b::audio_stop_sound(kTickSound);
    b::audio_play_sound(kTickSound, 1, 0);
    b::audio_sound_gain(kTickSound, 0.6, 0);
}

// Records the pick and reloads the texts from the picked language's file; a name the file table
// does not know loads the English file, while the pick is still recorded under that name.
void RecordPick(const Value& name) {
    b::ini_open(kSettingsFile);
    b::ini_write_string("langselected", "lang", name);
    b::ini_write_real("langselected", "selected", 1);
    global[g::locfile] = b::ini_read_string("langfiles", name, kEnglishFile);
    b::ini_close();
    s::loc_reload();
}

}  // namespace

TSL_EVENT(obj_localization, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_localization, Create, 0) {
    // Until the reload below no language file is open: texts looked up meanwhile are the defaults.
    s::loc_init();
    self[v::mselected] = 0;
    self[v::chosen] = 0;
    self[v::languagecount] = 14;
    self[v::dropdownselected] = 0;
    self[v::active] = 0;
    if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_depth(self[v::x], self[v::y], -100, o::obj_menu_mouse);
    self[v::back] = b::instance_create_layer(b::display_get_gui_width() / 2, b::display_get_gui_height() - 100,
                                             "instances", o::obj_back_input);
    at(self[v::back])[v::creator] = self[v::id];

    // The file table is written anew at every set-up; only a pick records a choice.
    b::ini_open(kSettingsFile);
    for (const char* name : kFiles)
        b::ini_write_string("langfiles", name, Value("localization/") + Value(name) + Value(".ini"));
    global[g::langselected] = b::ini_read_real("langselected", "selected", 0);
    if (global[g::langselected] == 1) {
        global[g::lang] = b::ini_read_string("langselected", "lang", "empty");
        if (global[g::lang] != "empty") {
            global[g::locfile] = b::ini_read_string("langfiles", global[g::lang], kEnglishFile);
        } else {
            global[g::locfile] = kEnglishFile;
            global[g::langselected] = 0;
        }
    } else {
        global[g::locfile] = kEnglishFile;
        global[g::langselected] = 0;
    }
    b::ini_close();
    s::loc_reload();

    self[v::selected] = 0;
    self[v::canselect] = 1;
    self[v::canscroll] = 1;
    self[v::closing] = 0;
    self[v::bar] = -4;
    self[v::menubutcol] = global[g::colour][3];
    self[v::submen] = -1;
    for (int i = 0; i < 14; ++i) self[v::language][i] = kRows[i];
    for (Value i = 0; i < self[v::languagecount]; ++i) {
        self[v::start][i] = self[v::y];
        self[v::ypos][i] = self[v::y];
        self[v::mcol][i] = kWhite;
        self[v::time][i] = 0;
        self[v::yy][i] = self[v::y];
    }
    self[v::duration] = 45;
}

// The end of a list movement: the rows' step counters start again and the scroll bar goes.
TSL_EVENT(obj_localization, Alarm, 1) {
    for (Value i = 0; i < self[v::languagecount]; ++i) self[v::time][i] = 0;
    if (self[v::bar]) {
        TSL_WITH(self[v::bar]) { b::instance_destroy(); }
        self[v::bar] = -4;
    }
}

TSL_EVENT(obj_localization, Alarm, 2) { self[v::canselect] = 1; }

TSL_EVENT(obj_localization, Alarm, 3) { self[v::canscroll] = 1; }

TSL_EVENT(obj_localization, Step, 0) {
    Value w = b::sprite_get_width(kButtonSprite), h = b::sprite_get_height(kButtonSprite);
    Value px = global[g::mouse_gui_x], py = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y];
    Value count = self[v::languagecount];

    // Scroll steps wait for the list's first opening; a down and an up input in one step cancel.
    if (self[v::active] && self[v::canscroll]) {
        if (s::checkscrollup()) {
            if (self[v::dropdownselected] < count) self[v::dropdownselected] += 1;
            else self[v::dropdownselected] = 0;
            self[v::canscroll] = 0;
        }
        if (s::checkscrolldown()) {
            if (self[v::dropdownselected] > 0) self[v::dropdownselected] -= 1;
            else self[v::dropdownselected] = count;
            self[v::canscroll] = 0;
        }
    }

    // The step after a pick only records it; the list starts closing in the next.
    if (self[v::chosen] != 0) {
        RecordPick(self[v::language][self[v::selected]]);
        self[v::chosen] = 0;
        return;
    }

    // The main button's box is strict, the rows' boxes inclusive.
    self[v::mselected] = px > x && px < x + w && py > y && py < y + h ? 1 : 0;
    if (self[v::mselected] == 1) {
        if (self[v::menubutcol] != kGreen) {
            self[v::menubutcol] = kGreen;
            HoverTick();
        }
        if (s::scr_menu_clicked() > 0.5 && self[v::canselect] && self[v::submen] == -1) {
            self[v::active] = 1;
            b::audio_play_sound(kOpenSound, 1, 0);
            self[v::submen] = 1;
        }
        // Every step on the button closes the click gate, so one press cannot open the list and
        // pick a row under the pointer at once.
        self[v::canselect] = 0;
    } else if (self[v::submen] == -1) {
        self[v::menubutcol] = kWhite;
    }

    if (self[v::submen] == 1) {
        if (!static_cast<bool>(self[v::bar]))
            self[v::bar] = b::instance_create_layer(x + w + 12, y + h, "instances", o::obj_bar);
        // Five rows show; from row 4 on the highlighted row stays the window's last.
        Value off = self[v::dropdownselected] >= 4 ? self[v::dropdownselected] - 4 : Value(0);
        at(self[v::bar])[v::percentage] = 100 / count * self[v::dropdownselected];
        Value duration = self[v::duration];
        for (Value i = 0; i < count; ++i) {
            self[v::ypos][i] = y + h + h * i;
            if (self[v::time][i] < duration) {
                self[v::yy][i] = s::scr_ease_in_elastic(self[v::time][i], self[v::start][i], self[v::ypos][i] - y,
                                                       duration);
                self[v::time][i] += 1;
                if (self[v::time][i] > duration / 3) self[v::canselect] = 1;
            } else {
                self[v::yy][i] = y + h + h * (i - off);
            }
            Value top = self[v::yy][i];
            if (px >= x && px <= x + w && py >= top && py <= top + h) self[v::dropdownselected] = i;
            if (self[v::dropdownselected] != i) {
                self[v::mcol][i] = kWhite;
                continue;
            }
            if (self[v::mcol][i] != kGreen) {
                self[v::mcol][i] = kGreen;
                HoverTick();
            }
            if (s::scr_menu_clicked() > 0.5 && self[v::canselect]) {
                self[v::selected] = i;
                global[g::langselected] = 1;
                global[g::lang] = self[v::language][self[v::selected]];
                self[v::chosen] = 1;
                self[v::submen] = -1;
                self[v::closing] = 1;
                self[v::alarm][1] = 1;
                self[v::alarm][4] = 1;
            }
        }
    } else if (self[v::closing] == 1) {
        Value duration = self[v::duration];
        for (Value i = 0; i < count; ++i) {
            if (self[v::time][i] < duration) {
                self[v::yy][i] = s::scr_ease_out(self[v::time][i], self[v::ypos][i],
                                                 self[v::start][i] - self[v::ypos][i], duration);
                self[v::time][i] += 1;
            } else {
                self[v::closing] = 0;
                self[v::alarm][1] = 1;
            }
        }
    }

    if (self[v::canselect] == 0 && self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] / 6;
    if (self[v::canscroll] == 0 && self[v::alarm][3] == -1) self[v::alarm][3] = global[g::room_speed] / 6;
}

TSL_EVENT(obj_localization, Draw, 64) {
    Value x = self[v::x], y = self[v::y];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_halign(0);
    // The caption is English in every language.
    b::draw_set_colour(kWhite);
    b::draw_text(x, y - b::string_height("select language: "), "select language: ");
    b::draw_set_colour(0);

    Value h = b::sprite_get_height(kButtonSprite);
    if (self[v::submen] == 1 || self[v::closing]) {
        // Rows still inside the button, or past the fifth slot, are not drawn.
        for (Value i = 0; i < self[v::languagecount]; ++i) {
            Value top = self[v::yy][i];
            if (!(top > y + h / 2 && top < y + 6 * h)) continue;
            b::draw_sprite_ext(kButtonSprite, self[v::image_index], x, top, 1, 1, 0, self[v::mcol][i], 1);
            Value valign = b::draw_get_valign();
            b::draw_set_valign(1);
            b::draw_text(x + 22, top + h / 2, self[v::language][i]);
            b::draw_set_valign(valign);
        }
    }

    // The main button over the rows.
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_sprite_ext(kButtonSprite, self[v::image_index], x, y, 1, 1, 0, self[v::menubutcol], 1);
    Value w = b::sprite_get_width(kButtonSprite);
    Value valign = b::draw_get_valign();
    b::draw_set_valign(1);
    b::draw_text(x + w - 28, y + h / 2, "+");
    if (global[g::langselected]) b::draw_text(x + 22, y + h / 2, global[g::lang]);
    else b::draw_text(x + 22, y + h / 2, self[v::language][self[v::selected]]);
    b::draw_set_valign(valign);
}
