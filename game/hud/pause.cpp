// The quit and pause handling of a match: the quit key or the master pad's select button opens the
// pause page (or the level editor's page), and the paused time is counted so that the race clock
// leaves it out.
#include "controls/spent_controls.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kOverworldRoom = 41;
constexpr int kConsole = 21;
constexpr int kKeyboardPad = 69;
constexpr int kPadSlots = 10;
constexpr double kGpSelect = 32777;
constexpr double kGpStart = 32778;

bool Console() { return global[g::os_type] == kConsole; }

// The quit key and the pads' pause buttons; one spent on closing the pause page does not open it
// again (controls/spent_controls.h).
bool QuitKeyPressed() { return !Console() && controls::Key(global[g::kb_key_quit], 1); }

bool PadPausePressed(const Value& pad, double button) { return controls::Pad(pad, button, 1); }

// A menu already up keeps its page: the pause asks for one only when none is shown. Its create
// event builds every page record; the new menu is then turned to the page asked for.
bool MenuMade() {
    if (b::instance_exists(o::obj_menu)) return false;
    b::instance_create_layer(0, 0, "foreground", o::obj_menu);
    return true;
}

// Which device asked for the pause; on the console any pad's select or start, the last one
// pressing this step becoming the master pad.
bool MatchPausePressed() {
    if (Console()) {
        bool pressed = false;
        for (int pad = 0; pad < kPadSlots; ++pad) {
            if (!PadPausePressed(pad, kGpSelect) && !PadPausePressed(pad, kGpStart))
                continue;
            pressed = true;
            global[g::masterpad] = pad;
            global[g::masterpad_set] = 1;
            if (b::instance_exists(o::obj_player)) {
                TSL_WITH(o::obj_player) {
                    Value player = target::self[v::playernr];
                    if (global[g::playerpad][player] == global[g::masterpad]) global[g::master_player] = player;
                }
            }
        }
        return pressed;
    }
    if (PadPausePressed(global[g::masterpad], kGpSelect)) return true;
    if (QuitKeyPressed()) return true;
    // In the campaign a lost master pad holds the pause page open until it is back.
    return global[g::gamemode] == "sp_campaign" && global[g::masterpad] != kKeyboardPad &&
           !Value(b::gamepad_is_connected(global[g::masterpad]));
}

void HandleMatch(Inst& self) {
    const bool offline = !Value(global[g::g_rpc_net_is_active]);
    if (MatchPausePressed()) {
        global[g::inputdevice] = QuitKeyPressed() ? 1 : 0;
        self[v::quiting] = 1;
        if (offline) {
            global[g::playerpause] = 1;
            global[g::pause] = 1;
            if (global[g::racestart][0] == 0 && global[g::pausetimeset] == 0) {
                global[g::pausetimeset] = 1;
                global[g::pausestarttime] = global[g::current_time];
                global[g::pausetimeprev] = global[g::pausetime];
            }
        }
        global[g::replay_playing] = 0;
    }
    if (self[v::quiting] == 1) {
        if (offline && global[g::timing] == 1 && global[g::racestart][0] == 0)
            global[g::pausetime] = global[g::pausetimeprev] + (global[g::current_time] - global[g::pausestarttime]);
        if (MenuMade()) {
            TSL_WITH(o::obj_menu) {
                self[v::mr_current] = self[v::mr_quit];
                self[v::darkbackground] = 1;
            }
        }
    }
}

void HandleLevelEditor() {
    if (!PadPausePressed(global[g::masterpad], kGpSelect) && !QuitKeyPressed()) return;
    global[g::pause] = 1;
    if (!MenuMade()) return;
    TSL_WITH(o::obj_menu) {
        target::self[v::mr_current] = target::self[v::mr_leveledit];
        target::self[v::savename] = global[g::custom_levelname][global[g::currentlevel]];
        target::self[v::lvlname] = global[g::custom_levelname][global[g::currentlevel]];
    }
}

}  // namespace

TSL_SCRIPT(scr_quit) {
    // The quit key may be the very key being remapped.
    if (b::instance_exists(o::obj_controls_customizer) && o::obj_controls_customizer[v::remapping] > -1) return 0;
    if (global[g::room] == kOverworldRoom) {
        self[v::quiting] = 0;
        return 0;
    }
    // A result screen has its own way out.
    if (b::instance_exists(o::obj_game_summary) || b::instance_exists(o::obj_game_summary_sp)) {
        self[v::quiting] = 0;
        return 0;
    }
    if (s::check_partyroom() || global[g::room] == global[g::gameroom]) HandleMatch(self);
    else if (global[g::leveledit]) HandleLevelEditor();
    return 0;
}
