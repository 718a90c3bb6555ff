// The party lobby and its game set-up and player names pages.
#include "game_code.h"
#include "menudefs/level_choice.h"

using namespace tsl;

namespace {

// Room above each selector of the set-up page, whose selectors stand one under another, for its
// caption.
constexpr int kCaptionRoom = 30;

void RemovePointers() {
    if (b::instance_exists(o::obj_menu_mouse)) TSL_WITH(o::obj_menu_mouse) b::instance_destroy();
}

// The console's controller applet, set up for a single player.
void ConsoleSinglePlayerStyles() {
    Value styles = b::switch_controller_get_supported_styles();
    if (styles == 1 || styles == 2 || styles == 4) return;
    b::switch_controller_set_supported_styles(7);
    b::switch_controller_support_set_defaults();
    b::switch_controller_support_set_singleplayer_only(1);
    b::switch_controller_support_show();
}

}  // namespace

TSL_SCRIPT(mdef_party) {
    bool freeride = global[g::freeride] != 0;
    bool host = static_cast<bool>(global[g::g_rpc_net_is_server]);
    if (freeride) s::mc_header(s::loc("menu_update", "sp5", "free ride"));
    else s::mc_header(s::loc("menu", "party menu", "party menu"));

    if (host && global[g::tankupdate] && !freeride &&
        s::mc_scroller(self[v::gamemodetext][self[v::selectedgamemode]],
                       s::loc("menu_update", "gamemodeselect", "Game mode:"))) {
        self[v::selectedgamemode] = s::mc_scroller_loop_array(self[v::gamemodetext], self[v::selectedgamemode]);
        global[g::tankgame] = self[v::selectedgamemode] == 1 ? 1 : 0;
        s::rpc_call(global[g::tankgame], si::__lf_mdef_party_gamemode);
    }
    if (host && !Value(global[g::tankgame])) {
        // The button names the level the match is played on, whatever page or match chose it last.
        menudefs::ShowHeldLevel(self);
        if (s::mc_button(s::loc("menu", "setup game", "Setup game"), 0, " ")) {
            s::scr_load_start_settings();
            self[v::mr_current] = self[v::mr_setupgame];
        }
        if (s::mc_button(self[v::lselect], 0, s::loc("menu", "levelselect1", "Level:"))) {
            s::scr_index_custom_levels();
            s::scr_index_downloaded_levels();
            // The page opens on its first selector, whatever was chosen when it was left last:
            // Left and Right change the level at once.
            s::cmn_menu_set_select(self[v::mr_levelselect], -1);
            self[v::mr_current] = self[v::mr_levelselect];
        }
    }
    if (host && s::mc_button(s::loc("menu", "start game", "start game"), 1)) {
        // The level the button names goes to every peer ahead of the start: the room a match enters
        // is otherwise whatever the last page or game mode left in `gameroom` (the campaign's first
        // level after a look at the single-player page).
        if (!Value(global[g::tankgame])) s::scr_sync_level_choice();
        if (freeride) {
            global[g::gamemode] = "farfaraway";
            if (global[g::os_type] == 21) ConsoleSinglePlayerStyles();
            global[g::masterpad_set] = 0;
            b::show_debug_message("mp_lost in party");
            s::scr_next_level();
        } else {
            global[g::tankgame] = self[v::selectedgamemode] == 1 ? 1 : 0;
            // Runs here at once as well: a race always starts as "alltogether" on every peer, which
            // also clears a mode an earlier free ride or test drive left.
            s::rpc_call(global[g::tankgame], si::__lf_mdef_party_gamemode);
            // The race mode the set-up page chose comes after that on every peer, the peers' in
            // the set-up page's own call, ahead of the start: "Take turns", which the page and the
            // lobby's summary name, was otherwise raced all together.
            if (!Value(global[g::tankgame]) && self[v::selectedmode] != 0) {
                global[g::gamemode] = self[v::mode][self[v::selectedmode]];
                if (global[g::g_rpc_net_is_active])
                    s::rpc_call_ns(self[v::loc_gameplaysettingsname][self[v::selectedgameplaysetting]],
                                   self[v::loc_shopsettingsname][self[v::selectedshopsetting]],
                                   self[v::loc_cratesettingsname][self[v::selectedcratesetting]], self[v::selectedmode],
                                   si::__lf_mdef_setupgame_force_name);
            }
            s::scr_start_game_mp();
        }
        RemovePointers();
        b::instance_destroy();
    }
    // The hot-seat button of the room comes after the start in the keys' order.
    if (!Value(global[g::g_rpc_net_is_active]) && b::instance_exists(o::obj_add_players_hs_input))
        s::mc_object_link(b::instance_find(o::obj_add_players_hs_input, 0));
    if (s::mc_exit()) {
        s::rpc_net_reset();
        b::instance_destroy();
        s::scr_restart_game();
    }
    return 0;
}

namespace {

// The set-up page's choice applied: the presets loaded into the match rules and shared with the
// clients.
void ApplySetup(Inst& self) {
    // "ultra noob" always plays with the Kiosk shop and the Basic crates.
    if (global[g::gameplaysettingsname][self[v::selectedgameplaysetting]] == "ultra noob") {
        for (Value i = 0; i < b::array_length_1d(global[g::shopsettingsname]); ++i)
            if (global[g::shopsettingsname][i] == "Kiosk") self[v::selectedshopsetting] = i;
        for (Value i = 0; i < b::array_length_1d(global[g::cratesettingsname]); ++i)
            if (global[g::cratesettingsname][i] == "Basic") self[v::selectedcratesetting] = i;
    }
    b::show_debug_message("mdef_setupgame done?");
    s::rpc_call_ns(self[v::loc_gameplaysettingsname][self[v::selectedgameplaysetting]],
                   self[v::loc_shopsettingsname][self[v::selectedshopsetting]],
                   self[v::loc_cratesettingsname][self[v::selectedcratesetting]], self[v::selectedmode],
                   si::__lf_mdef_setupgame_force_name);
    if (global[g::g_rpc_net_is_server]) {
        b::show_debug_message("mdef_setupgame load?");
        s::scr_load_gamesettings_json(global[g::gameplaysettingsname][self[v::selectedgameplaysetting]]);
        s::scr_load_shop_settings_json(global[g::shopsettingsname][self[v::selectedshopsetting]]);
        s::scr_load_crate_settings_json(global[g::cratesettingsname][self[v::selectedcratesetting]]);
        Value crates = global[g::cratesettingsname][self[v::selectedcratesetting]];
        global[g::easycrates] = crates == "Balanced" ? 1 : crates == "Basic" ? 2 : 0;
        s::rpc_call_ns(global[g::easycrates], si::__lf_mdef_setupgame_set_easycrates);
    }
}

}  // namespace

TSL_SCRIPT(mdef_setupgame) {
    s::mc_header(s::loc("menu", "setup game", "setup game"));
    if (s::mc_scroller(self[v::loc_gameplaysettingsname][self[v::selectedgameplaysetting]],
                       s::loc("menu", "gameplay settings", "Gameplay settings:"), 0, kCaptionRoom))
        self[v::selectedgameplaysetting] =
            s::mc_scroller_loop_array(self[v::loc_gameplaysettingsname], self[v::selectedgameplaysetting]);
    // Read after the gameplay scroller has moved, so a change shows or hides the next two at once.
    if (global[g::gameplaysettingsname][self[v::selectedgameplaysetting]] != "ultra noob") {
        if (s::mc_scroller(self[v::loc_shopsettingsname][self[v::selectedshopsetting]],
                           s::loc("menu", "shop settings", "Shop settings:"), 0, kCaptionRoom))
            self[v::selectedshopsetting] =
                s::mc_scroller_loop_array(self[v::loc_shopsettingsname], self[v::selectedshopsetting]);
        if (s::mc_scroller(self[v::loc_cratesettingsname][self[v::selectedcratesetting]],
                           s::loc("menu", "crate settings", "Crate settings:"), 0, kCaptionRoom))
            self[v::selectedcratesetting] =
                s::mc_scroller_loop_array(self[v::loc_cratesettingsname], self[v::selectedcratesetting]);
    }
    if (global[g::freeride] == 0 &&
        s::mc_scroller(self[v::modetext][self[v::selectedmode]], s::loc("menu", "racemodeselect", "Race mode:"), 0,
                       kCaptionRoom)) {
        self[v::selectedmode] = s::mc_scroller_loop_array(self[v::modetext], self[v::selectedmode]);
        global[g::gamemode] = self[v::mode][self[v::selectedmode]];
    }
    if (self[v::online] == 0 && !Value(global[g::freeride]) && global[g::os_type] != 21 &&
        s::mc_button(s::loc("menu", "pnames", "Player names"))) {
        // The names page returns to the party page, not here: the choice made so far is applied on
        // the way, so that the party page shows the rules the match runs.
        ApplySetup(self);
        self[v::mr_current] = self[v::mr_names];
        self[v::alarm][2] = global[g::room_speed] / 2;
    }
    // Escape and the pad's back are the way back too: the choice made so far is applied, as Done
    // applies it.
    if (s::mc_button(s::loc("menu", "Done", "Done")) || s::mc_exit()) {
        ApplySetup(self);
        self[v::mr_current] = self[v::mr_party];
    }
    return 0;
}

namespace {

// The name being typed ends as it stands, as "Done" keeps it: the default name for an empty one.
void EndNameKept(Inst& self, int i) {
    Value typed = self[v::name][i];
    global[g::playername][i] = typed != "" ? typed : Value(self[v::sname][i]);
    self[v::naming] = -1;
    self[v::naming_kept] = 0;
    global[g::typing] = 0;
}

// Whether entry i holds a default name: the language's, or the names file's own default.
bool HoldsDefaultName(Inst& self, int i) {
    Value name = b::string_lower(self[v::name][i]);
    return name == b::string_lower(self[v::sname][i]) || name == Value("player ") + b::string(i + 1);
}

}  // namespace

TSL_SCRIPT(mdef_getnames) {
    // Return both presses the selected name and ends the name being typed: the press that opens a
    // name does not end it, and the press that ends one does not open it again. The name being
    // typed as the step began tells the two apart (the page's first run in a step is not the run
    // of a fired item).
    // Up or Down on an open name ends it, kept as it stands, as the selection leaves it: a name
    // left open behind the selection kept its cursor, and the keys typed into it unseen.
    if (global[g::g_cmn_menu_trigger_index] < 0 && self[v::naming] > -1 &&
        (static_cast<bool>(global[g::mc_dir_pressed][1]) || static_cast<bool>(global[g::mc_dir_pressed][3])))
        EndNameKept(self, Value(self[v::naming]).Int());
    if (global[g::g_cmn_menu_trigger_index] < 0) self[v::naming_save] = self[v::naming];
    bool endedNow = self[v::naming_save] > -1 && self[v::naming] == -1;
    s::mc_header(s::loc("menu", "Player names", "Player names"));
    Value pad = global[g::masterpad];
    for (int i = 0; i < 4; ++i) {
        // Named by its place: typing into the name and its cursor's blinking change the text, and
        // the selection stays on the name.
        // A default name opened is drawn as a selected text, which the next key replaces.
        Value look = self[v::naming] == i && self[v::naming_kept] == 1 ? 5 : 0;
        if (s::mc_button(self[v::name][i] + self[v::blnk][i], look, 0, Value("player name ") + b::string(i)) &&
            !endedNow) {
            bool padAccept = static_cast<bool>(b::gamepad_button_check_pressed(pad, global[g::gp_key_a]));
            if (padAccept && self[v::naming_pad] == 1 && self[v::naming_save] == i) {
                EndNameKept(self, i);
            } else {
                self[v::lastname][i] = self[v::name][i];
                global[g::keyboard_string] = self[v::lastname][i];
                self[v::naming] = i;
                // A pad types nothing: a name it opens is ended by its accept and its back too.
                self[v::naming_pad] = padAccept ? 1 : 0;
                // A default name fills the eight characters a name holds ("PLAYER 1"): it opens
                // selected, so that the first key typed replaces it and a Backspace clears it.
                self[v::naming_kept] = HoldsDefaultName(self, i) ? 1 : 0;
            }
        }
        // The cursor leaves the entries that are not being edited.
        if (self[v::naming] != i) self[v::blnk][i] = "";
    }

    Value naming = self[v::naming];
    bool kept = naming > -1 && self[v::naming_kept] == 1;
    // A selected default shows no cursor: the next key replaces it rather than running on.
    if (naming != -1) self[v::blnk][naming] = kept ? "" : self[v::blink] ? "_" : " ";
    if (naming > -1) {
        global[g::typing] = 1;
        // The press that opened the name (Space fires its button as Return does) types nothing
        // into it; the editor still takes the character, so no later press adds it.
        Value typed = s::get_typing(kept ? Value("") : Value(self[v::name][naming]), 8);
        if (self[v::naming_save] == naming) {
            if (!kept) {
                self[v::name][naming] = typed;
            } else if (typed != "" || b::keyboard_check_pressed(8) || b::keyboard_check_pressed(46)) {
                self[v::name][naming] = typed;
                self[v::naming_kept] = 0;
            }
        }
        if (b::keyboard_check_pressed(13) && self[v::naming_save] > -1) {
            Value typed = self[v::name][naming];
            global[g::playername][naming] = b::string_lower(typed != "" ? typed : Value(self[v::sname][naming]));
            self[v::naming] = -1;
            self[v::naming_kept] = 0;
            global[g::typing] = 0;
        } else if (self[v::naming_pad] == 1 && self[v::naming_save] == naming &&
                   b::gamepad_button_check_pressed(pad, global[g::gp_key_b])) {
            EndNameKept(self, naming.Int());
        }
    }

    // The way back (Escape, the pad's back) does what Done does, but never while a name is typed:
    // there the keys belong to the name.
    bool done = static_cast<bool>(s::mc_button(s::loc("menu", "Done", "Done")));
    if (s::mc_exit() && self[v::naming_save] == -1) done = true;
    if (done) {
        self[v::blink] = 0;
        naming = self[v::naming];
        // Unlike Enter, "Done" keeps the name as typed.
        if (naming != -1) {
            Value typed = self[v::name][naming];
            global[g::playername][naming] = typed != "" ? typed : Value(self[v::sname][naming]);
        }
        global[g::typing] = 0;
        b::ini_open("settings/general/names.ini");
        const char* keys[] = {"p1", "p2", "p3", "p4"};
        for (int i = 0; i < 4; ++i) b::ini_write_string("names", keys[i], b::string(global[g::playername][i]));
        b::ini_close();
        self[v::mr_current] = self[v::mr_party];
    }
    return 0;
}
