// The level editor's pages: its start page in the title menu, which is also its pause menu while
// the editor runs, and the page that names and saves the edited level.
#include "campaign/progress_save.h"
#include "data/save_area.h"
#include "game_code.h"
#include "levels/level_document.h"
#include "menudefs/page_keys.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

// A scroller's caption is centred 30 pixels above its box, which puts its letters over the lower
// edge of the button before it ("level:" on "New", "Level size" on "Save"): this room leaves them
// clear of it.
constexpr int kCaptionRoom = 30;

// The console's level name proposal: the player's nickname, "level" and the next level number.
Value ConsoleLevelName() {
    return global[g::switch_my_nickname] + s::loc("menu_update", "level", "level") +
           b::string(global[g::custom_level_tot_count] + 1);
}

// The name a save gives the level: the name made a plain file name, every letter as it was typed
// (the levels folder tells small letters from capitals: a name in capitals would be a second file
// beside a level saved before in small letters). "" for a name of blanks only, which is not saved.
Value LevelFileName(const Value& name) { return levels::SaveName(name); }

Value NameNeeded() { return s::loc("menu_update", "level name needed", "A level needs a name"); }

// Says why a save did not reach the level's file, right after the save: the saver has said so on
// the console with the file; the page says it to the player, with the system's reason.
Value NotSaved() {
    return levels::WithWriteReason(s::loc("menu_update", "level not saved", "The level was not saved"));
}

// A save from the save page: the levels are indexed anew either way, so the list holds what the
// folder holds (a refused save leaves the old file, if any, as it was). Saved, the editor's page
// comes back; refused, the page stays with its notice, for another name or a way back to editing.
void SaveFromPage(Inst& self, const Value& name) {
    bool written = static_cast<bool>(s::scr_save_custom_level(name, 1));
    s::scr_index_custom_levels();
    if (!written) {
        self[v::save_refused] = NotSaved();
        return;
    }
    // Saved after all: a notice of a refused Exit Editor no longer holds.
    self[v::save_refused] = "";
    self[v::exit_refused] = "";
    self[v::overwriting] = 2;
    self[v::mr_current] = self[v::mr_leveledit];
}

bool Refused(const Value& notice) { return is_string(notice) && notice != ""; }

// The button that opens a row and the row's scroller are one item for the selection to follow,
// so that the keys and the pad are on the row once it opens (the selection fell back on "New",
// above, and Left and Right stepped nothing).
const char* const kSizeRow = "level size row";
const char* const kLevelRow = "level choice row";

// The level choice shows, and Start opens, listed level `level`.
void ShowLevel(Inst& self, const Value& level) {
    self[v::selectedlevel] = level;
    self[v::lvlname] = Value(global[g::custom_levelname])[level];
    global[g::currentlevel] = level;
}

}  // namespace

TSL_SCRIPT(mdef_leveledit) {
    s::mc_header(s::loc("menu", "level editor", "Level Editor"));
    // Back from a save: a level that cannot be raced is saved all the same, and the player is told
    // why it will show as not ready in the level list.
    if (global[g::leveledit] && self[v::overwriting] == 2) {
        Value missing = levels::MissingForRace(static_cast<bool>(b::instance_exists(o::obj_platform_startpos)),
                                               static_cast<bool>(b::instance_exists(o::obj_platform_finish)));
        if (missing != "")
            s::mc_label(s::loc("menu_update", "saved not ready", "Saved, but it cannot be raced: it has") + " " + missing);
    }
    // Back from Exit Editor when the level's file was refused: the editor stays, to save under
    // another name or go on editing, and Exit Editor again leaves without the level.
    if (global[g::leveledit] && Refused(self[v::exit_refused].Peek())) {
        s::mc_label(self[v::exit_refused]);
        s::mc_label(s::loc("menu_update", "exit without level", "Exit Editor again to leave without it"));
    }
    if (global[g::leveledit]) {
        if (s::mc_button(s::loc("menu", "Save", "Save"), 0, " ")) {
            self[v::save_refused] = "";
            self[v::mr_current] = self[v::mr_savelevel];
            if (!IsConsole()) {
                Value name = self[v::savename];
                if (is_undefined(name) || name == "" || name == " ") self[v::savename] = s::loc("menu", "mylevel", "mylevel");
            }
        }
    }
    if (self[v::chooselevelsize]) {
        s::mc_gap(kCaptionRoom);
        if (s::mc_scroller(Value(self[v::rmname])[self[v::selectedroomsize]], s::loc("menu", "level size", "Level size"),
                           0, 0, kSizeRow))
            self[v::selectedroomsize] = s::mc_scroller_loop_array(self[v::rmname], self[v::selectedroomsize]);
        if (s::mc_button(s::loc("menu", "Start", "Start"), 0, " ")) {
            if (IsConsole()) {
                s::scr_index_custom_levels();
                global[g::switchlevelname] = ConsoleLevelName();
                s::scr_switch_ensure_handheld();
            }
            b::room_goto(Value(self[v::levelroom])[self[v::selectedroomsize]]);
            global[g::leveledit] = 1;
            global[g::pause] = 0;
            o::obj_control[v::loading] = 1;
            b::instance_destroy();
        }
    } else if (s::mc_button(s::loc("menu", "New", "New"), 0, " ", kSizeRow)) {
        self[v::chooselevelsize] = 1;
        self[v::loadlevel] = 0;
    }
    // Element 0 holds a single blank while no own level is listed; the names past the count are
    // an earlier index's, of levels no longer there.
    Value listed = global[g::custom_level_tot_count];
    bool levelsExist = !(Value(global[g::custom_levelname])[0] == " ") && listed > 0;
    if (levelsExist) {
        if (self[v::loadlevel]) {
            s::mc_gap(kCaptionRoom);
            if (s::mc_scroller(self[v::lvlname], s::loc("menu", "levelselect1", "level:"), 0, 0, kLevelRow)) {
                Value step = global[g::g_cmn_menu_result], level = self[v::selectedlevel];
                if (step == 1) level = level < listed - 1 ? level + 1 : Value(0);
                if (step == -1) level = level <= 0 ? listed - 1 : level - 1;
                ShowLevel(self, level);
            }
            if (s::mc_button(s::loc("menu", "Start", "Start"), 0, " ")) {
                if (IsConsole()) {
                    global[g::switchlevelname] = Value(global[g::custom_levelname])[self[v::selectedlevel]];
                    s::scr_switch_ensure_handheld();
                }
                global[g::loading_custom_level] = 1;
                b::room_goto(Value(global[g::room_to_use])[global[g::currentlevel]]);
                global[g::leveledit] = 1;
                // As New does: the editor's own menu paused the physics world, and a level loaded
                // from it stood paused, its parts drawn unturned and its test drive held still.
                global[g::pause] = 0;
                o::obj_control[v::loading] = 1;
                b::instance_destroy();
            }
        } else if (s::mc_button(s::loc("menu", "Load", "Load"), 0, " ", kLevelRow)) {
            self[v::loadlevel] = 1;
            self[v::chooselevelsize] = 0;
            // The row opens on the level its name shows (the level being edited, in the editor),
            // or on the first: what is shown is what Start opens.
            Value first = 0;
            for (Value i = 0; i < listed; ++i) {
                if (Value(global[g::custom_levelname])[i] == self[v::lvlname]) {
                    first = i;
                    break;
                }
            }
            ShowLevel(self, first);
        }
    }
    if (global[g::leveledit]) {
        // Escape and the master pad's back button close the pause menu and go back to editing,
        // once the page has been shown for a step: the key that opened it, or that came back to it
        // from the save page, does not close it too. The rest of this run still runs.
        if (menudefs::BackPressedNow() && self[v::page_armed] && global[g::g_cmn_menu_trigger_index] < 0) {
            b::instance_destroy();
            global[g::pause] = 0;
        }
        bool canUpload = b::instance_exists(o::obj_platform_startpos) && b::instance_exists(o::obj_platform_finish) &&
                         !IsConsole();
        if (canUpload && s::mc_button(s::loc("menu_update", "Upload", "Upload level"))) {
            // The form opens as the player left it in this session; the first time on its defaults.
            if (!is_string(global[g::modio_upload_desc].Peek()))
                global[g::modio_upload_desc] = s::loc("menu_update", "You should try it", "You should try it");
            if (!is_string(global[g::modio_upload_name].Peek()))
                global[g::modio_upload_name] = s::loc("menu_update", "My amazing level", "My amazing level");
            o::obj_level_editor[v::taking_screenshot] = 2;
            self[v::darkbackground] = 0;
            // A fresh empty page each time, so nothing is drawn over the upload picture.
            self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_leveledit_empty);
        }
        if (s::mc_button(s::loc("menu", "Exittomain", "Exit Editor"))) {
            // The level goes to its file, "Save", before the game restarts; a refused file keeps
            // the editor, once, so that the level is not lost unsaid.
            bool told = Refused(self[v::exit_refused].Peek());
            if (s::scr_save_custom_level(s::loc("menu", "Save", "Save"), 1) || told) {
                campaign::SaveMetaProgress();
                b::instance_destroy();
                s::scr_restart_game();
            } else {
                self[v::exit_refused] = NotSaved();
            }
        }
        if (s::mc_button(s::loc("menu", "Continue", "Continue"))) {
            b::instance_destroy();
            o::obj_level_editor[v::canselect] = 0;
            global[g::pause] = 0;
        }
    } else if (s::mc_exit()) {
        self[v::mr_current] = self[v::mr_main];
    }
    return 0;
}

TSL_SCRIPT(mdef_save_level_new) {
    s::mc_header(s::loc("menu", "Save level", "Save level"));
    if (!IsConsole()) {
        if (is_undefined(self[v::savename])) self[v::savename] = s::loc("menu_update", "my_level", "my_level");
        Value caption = s::loc("menu_update", "level name:", "level name:");
        if (s::mc_input1(caption, self[v::savename], 16)) self[v::savename] = global[g::g_cmn_menu_result];
        // The check follows the text while it is typed, before it is confirmed.
        Value typed = global[g::keyboard_string];
        Value checked = LevelFileName(typed != self[v::savename] ? typed : Value(self[v::savename]));
        self[v::overwriting] = s::check_overwrite(Value("my_levels/") + checked + ".dat");
        s::mc_gap(40);
        Value name = LevelFileName(self[v::savename]);
        if (name == "") s::mc_label(NameNeeded());
        else if (Refused(self[v::save_refused].Peek())) s::mc_label(self[v::save_refused]);
        if (s::mc_button(Value(self[v::savebtn])[self[v::overwriting]]) && name != "") {
            SaveFromPage(self, name);
            if (!Refused(self[v::save_refused].Peek()) && b::steam_initialised() && !b::steam_get_achievement("VUDIZIRI"))
                b::steam_set_achievement("VUDIZIRI");
        }
    } else {
        if (is_undefined(global[g::switchlevelname].Peek())) {
            s::scr_index_custom_levels();
            global[g::switchlevelname] = ConsoleLevelName();
        }
        Value caption = s::loc("menu_update", "level name:", "level name:");
        if (s::mc_button(global[g::switchlevelname], 0, caption))
            self[v::templevelname] = b::get_string_async(caption, global[g::switchlevelname]);
        Value name = LevelFileName(global[g::switchlevelname]);
        self[v::overwriting] = s::check_overwrite(Value("my_levels/") + name + ".dat");
        if (name == "") s::mc_label(NameNeeded());
        else if (Refused(self[v::save_refused].Peek())) s::mc_label(self[v::save_refused]);
        if (s::mc_button(Value(self[v::savebtn])[self[v::overwriting]]) && name != "") SaveFromPage(self, name);
    }
    if (s::mc_exit()) {
        self[v::save_refused] = "";
        self[v::mr_current] = self[v::mr_leveledit];
    }
    return 0;
}
