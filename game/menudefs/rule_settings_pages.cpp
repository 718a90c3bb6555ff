// The match-rule settings pages: the general rules with their preset choice, and the crate and
// shop pages that accompany their customisers. Each names the current setup and saves it as a
// preset in two stages: a name is confirmed first, then "save & exit" writes it.
#include "game_code.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

Value Flipped(const Value& flag) { return flag ? 0 : 1; }

// A number rule stepped one notch in the fired direction: up to the maximum, then round to the
// minimum; down to the minimum (or from below it), then round to the maximum. A value off the
// grid keeps its offset until it wraps.
Value Stepped(Value value, double min, double max, double step) {
    Value dir = global[g::g_cmn_menu_result];
    if (dir == 1) value = value < max ? value + step : Value(min);
    if (dir == -1) value = value <= min ? Value(max) : value - step;
    return value;
}

struct NumberRule {
    GlobalId var;
    const char* key;
    const char* label;
    double min, max, step;
};

struct FlagRule {
    GlobalId var;
    const char* key;
    const char* label;
};

Value SaveText() { return s::loc("objsavecratesettings", "savex", "save & exit"); }
Value NamePrompt() { return s::loc("objsavesettings", "title", "save settings:"); }

// The proposed preset name of the crate and shop pages: "custom_" and the next preset number.
Value ProposedName(const Value& count) { return s::loc("objcratecustom", "cust", "custom") + "_" + b::string(count + 1); }

// The console's name entry: a button showing the pending name that opens the system's text dialog;
// the menu's dialog event takes the answer.
void ConsoleNameButton(Inst& self) {
    if (s::mc_button(self[v::custom_setup_name], 1, NamePrompt()))
        self[v::tempname] = b::get_string_async(NamePrompt(), self[v::custom_setup_name]);
}

// The customiser beside the page comes first in the page's keys order, its tiles above the page's
// items: while it is the selection the arrows move its own focus over them, and Down from its
// last row comes on to the page's first item.
void LinkTheCustomiser(ObjectId customiser) {
    if (b::instance_exists(customiser)) s::mc_object_link(b::instance_find(customiser, 0), 1);
}

// Leaving a customiser page: the pending name goes, and the next visit starts by naming again.
void ResetSaveName(Inst& self) {
    self[v::custom_setup_name] = "custom";
    self[v::confirmedsavename] = 0;
}

}  // namespace

TSL_SCRIPT(mdef_adv_settings) {
    self[v::darkbackground] = 1;
    Value w = b::display_get_gui_width();
    Value h = b::display_get_gui_height();
    bool console = IsConsole();
    Value xl = console ? w / 2 : w / 2 - 100;
    Value y0 = console ? 300 : 460;
    Value xr = console ? w / 2 + 360 : w / 2 + 260;
    Value yp = console ? 220 : 340;

    s::mc_reposition(w / 2, 140);
    s::mc_header(s::loc("menu", "gameplay settings", "Gameplay Settings"));

    static const FlagRule kFlags[] = {
        {g::death_restart, "restartdeath", "lose car = lose checkpoint:"},
        {g::keepinvitems, "emptyinv", "empty inventory after build:"},
        {g::shoppointer, "shoppointer", "shop/crate direction arrow:"},
        {g::checkpointer, "checkpointer", "checkpoint direction arrow:"},
        {g::autoselectinv, "autoselectinv", "autoselect inventory items:"},
        {g::draw_info, "showinfo", "show controls info:"},
    };
    for (int i = 0; i < 6; ++i) {
        const FlagRule& r = kFlags[i];
        if (s::mc_toggle_flex_pos(s::loc("inputs", r.key, r.label), xl, y0 + 60 * i, global[r.var])) {
            global[r.var] = Flipped(global[r.var]);
            self[v::customsetup] = 1;
        }
    }
    static const NumberRule kNumbers[] = {
        {g::gamerounds, "rounds", "max (build) rounds:", 2, 50, 1},
        {g::racetime, "racetime", "race time limit:", 20, 120, 5},
        {g::buildtime, "buildtime", "build time limit (round):", 20, 600, 5},
        {g::maxbuildtime, "buildtimegame", "build time limit (game):", 20, 1000, 20},
        {g::startingpoints, "points", "starting points:", 0, 5000, 5},
    };
    for (int i = 0; i < 5; ++i) {
        const NumberRule& r = kNumbers[i];
        if (s::mc_scroller_flex_pos(xr, y0 + 80 * i, global[r.var], s::loc("inputs", r.key, r.label))) {
            global[r.var] = Stepped(global[r.var], r.min, r.max, r.step);
            self[v::customsetup] = 1;
        }
    }

    Value shown = Value(self[v::loc_gameplaysettingsname])[self[v::selectedgameplaysetting]];
    if (self[v::customsetup]) {
        if (self[v::confirmedsavename]) {
            if (self[v::confirmedsavename] == 1) {
                s::mc_reposition(w / 2, h - 70);
                if (s::mc_button(SaveText(), 1, self[v::custom_setup_name])) {
                    s::scr_save_gamesettings_json(Value("settings/") + b::string(self[v::custom_setup_name]) + ".dat");
                    s::scr_index_gameplay_settings();
                    self[v::darkbackground] = 0;
                    self[v::mr_current] = self[v::mr_gameplay_options];
                }
            }
        } else if (!console) {
            // Until a name is confirmed the field always proposes the next numbered name.
            self[v::custom_setup_name] =
                s::loc("objsavecrateset", "settings", "settings") + b::string(self[v::gameplaysettingscount] + 1);
            s::mc_reposition(w / 2, h - 100);
            if (s::mc_input1(NamePrompt(), self[v::custom_setup_name], 20)) {
                self[v::custom_setup_name] = global[g::g_cmn_menu_result];
                self[v::confirmedsavename] = 1;
            }
        } else {
            if (self[v::custom_setup_name] == "custom")
                self[v::custom_setup_name] = s::loc("objcratecustom", "cust", "custom") + "_" +
                                             b::string(self[v::gameplaysettingscount] + 1);
            s::mc_reposition(w / 2, h - 70);
            ConsoleNameButton(self);
        }
        shown = self[v::custom_setup_name];
    }
    if (s::mc_scroller_flex_pos(w / 2, yp, shown, "")) {
        self[v::selectedgameplaysetting] =
            s::mc_scroller_loop_array(self[v::loc_gameplaysettingsname], self[v::selectedgameplaysetting]);
        s::scr_load_gamesettings_json(Value(global[g::gameplaysettingsname])[self[v::selectedgameplaysetting]]);
        self[v::customsetup] = 0;
    }
    if (s::mc_exit()) {
        self[v::darkbackground] = 0;
        self[v::mr_current] = self[v::mr_gameplay_options];
    }
    return 0;
}

TSL_SCRIPT(mdef_crate_settings) {
    Value fail = 1;
    if (b::instance_exists(o::obj_crate_customiser)) fail = o::obj_crate_customiser[v::fail];
    self[v::darkbackground] = 1;
    Value w = b::display_get_gui_width();
    Value h = b::display_get_gui_height();
    bool console = IsConsole();
    Value x = console ? Value(308) : w / 2;
    Value y = h - 150;
    Value parts = global[g::maxpartsincrate];
    if (parts == 0) parts = s::loc("inputs", "maxpartshelp", "0 = random (max 4)");

    LinkTheCustomiser(o::obj_crate_customiser);
    if (self[v::hide] == 0) {
        if (s::mc_scroller_flex_pos(x, y, global[g::extracrates], s::loc("inputs", "crates", "extra / less crate(s):")))
            global[g::extracrates] = Stepped(global[g::extracrates], -1, 3, 1);
        if (s::mc_scroller_flex_pos(x, y + 80, parts, s::loc("inputs", "maxparts", "max parts in crate:")))
            global[g::maxpartsincrate] = Stepped(global[g::maxpartsincrate], 0, 4, 1);
        s::mc_reposition(w - 400, console ? h - 70 : h - 110);
        if (!fail) {
            if (self[v::confirmedsavename]) {
                if (self[v::confirmedsavename] == 1 && s::mc_button(SaveText(), 1, self[v::custom_setup_name])) {
                    if (b::instance_exists(o::obj_crate_customiser)) {
                        TSL_WITH(o::obj_crate_customiser) {
                            self[v::custom_setup_name] = other[v::custom_setup_name];
                            // The customiser's save: it stores the preset, shows the gameplay
                            // options page, lists the crate presets again and removes itself.
                            b::event_perform(k::ev_alarm, 0);
                        }
                    }
                    self[v::darkbackground] = 0;
                    // The customiser that showed its help is gone, and a new one starts without it.
                    self[v::hide] = 0;
                    ResetSaveName(self);
                }
            } else if (!console) {
                self[v::custom_setup_name] = ProposedName(self[v::cratesettingscount]);
                if (s::mc_input1(NamePrompt(), self[v::custom_setup_name], 18)) {
                    self[v::custom_setup_name] = global[g::g_cmn_menu_result];
                    self[v::confirmedsavename] = 1;
                }
            } else {
                if (self[v::custom_setup_name] == "custom") self[v::custom_setup_name] = ProposedName(self[v::cratesettingscount]);
                ConsoleNameButton(self);
            }
        }
    }
    if (s::mc_exit()) {
        self[v::darkbackground] = 0;
        self[v::mr_current] = self[v::mr_gameplay_options];
        ResetSaveName(self);
        self[v::hide] = 0;
        if (b::instance_exists(o::obj_crate_customiser)) {
            TSL_WITH(o::obj_crate_customiser) { b::instance_destroy(); }
        }
    }
    return 0;
}

TSL_SCRIPT(mdef_shop_settings) {
    Value fail = 1;
    if (b::instance_exists(o::obj_shop_customiser)) fail = o::obj_shop_customiser[v::fail];
    self[v::darkbackground] = 1;
    bool console = IsConsole();
    // Ahead of the cursor move, so that the save item that follows a confirmed name is the
    // selection after it, as it is on the crate page.
    LinkTheCustomiser(o::obj_shop_customiser);
    s::mc_reposition(b::display_get_gui_width() / 2, b::display_get_gui_height() - (console ? 70 : 100));
    Value saveText = SaveText();

    if (!fail) {
        if (self[v::confirmedsavename] == 1) {
            if (s::mc_button(saveText, 1, self[v::custom_setup_name])) {
                if (b::instance_exists(o::obj_shop_customiser)) {
                    TSL_WITH(o::obj_shop_customiser) {
                        self[v::custom_setup_name] = other[v::custom_setup_name];
                        b::event_perform(k::ev_alarm, 0);
                    }
                }
                self[v::darkbackground] = 0;
                ResetSaveName(self);
            }
        } else if (!Value(self[v::confirmedsavename])) {
            if (!console) {
                self[v::custom_setup_name] = ProposedName(self[v::shopsettingscount]);
                if (s::mc_input1(NamePrompt(), self[v::custom_setup_name], 20)) {
                    self[v::custom_setup_name] = global[g::g_cmn_menu_result];
                    self[v::confirmedsavename] = 1;
                }
            } else {
                if (self[v::custom_setup_name] == "custom") self[v::custom_setup_name] = ProposedName(self[v::shopsettingscount]);
                ConsoleNameButton(self);
            }
        }
    }
    if (s::mc_exit()) {
        self[v::darkbackground] = 0;
        self[v::mr_current] = self[v::mr_gameplay_options];
        ResetSaveName(self);
        if (b::instance_exists(o::obj_shop_customiser)) {
            TSL_WITH(o::obj_shop_customiser) { b::instance_destroy(); }
        }
    }
    return 0;
}
