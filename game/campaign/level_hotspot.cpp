// One campaign level on the overworld map: its level number and the medal limits, the pointer put
// on the current level at the first step, the gold-medal gate of level 10, and while its build
// choice is open the keys, pad and wheel that move the highlighted option. Its marker and panel are
// drawn on the GUI layer (hotspot_panel.cpp); the hotspot itself is never drawn in the room.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr int kTickSound = 171;
constexpr double kPush = 0.75;
constexpr int kPadUp = 32781, kPadDown = 32782;
constexpr int kLeftStickV = 32786;
constexpr int kOptions = 3;
constexpr int kGatedLevel = 10;
constexpr int kGoldForGate = 3;

bool OnConsole() { return global[g::os_type] == 21; }

// Only a positive count is still running: an alarm reads 0 for the rest of the step it fired in, and
// a delay started again in that step keeps a held stick to one move every delay.
bool Idle(const Value& alarm) { return alarm <= 0; }

// A quick series of moves restarts the tick instead of layering it.
void MoveTick() {
    if (b::audio_is_playing(kTickSound)) b::audio_stop_sound(kTickSound);
    b::audio_play_sound(kTickSound, 1, false);
}

}  // namespace

TSL_EVENT(obj_overworld_level_hotspot, PreCreate, 0) { b::event_inherited(); }

// The room's instance code then gives the hotspot its own level.
TSL_EVENT(obj_overworld_level_hotspot, Create, 0) {
    self[v::medal] = 0;
    self[v::notenoughmedals] = 0;
    self[v::level] = 1;
    self[v::alarm][1] = 1;
    self[v::buildchoice] = 0;
    self[v::selected] = 0;
    self[v::canscroll] = 1;
    self[v::canclick] = 1;
    self[v::show] = 1;
    self[v::mcol][0] = kWhite;
    self[v::fcol] = global[g::colour][2];
    self[v::switchtap] = 0;
    self[v::mcol][1] = kWhite;
    self[v::textcol] = 0;
    self[v::mselected] = 0;
    self[v::gpselected] = 0;
    self[v::menuindex] = 0;
    self[v::creator] = -4;
    s::scr_medal_times();
}

TSL_EVENT(obj_overworld_level_hotspot, Alarm, 1) {
    if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_layer(0, 0, "foreground", o::obj_menu_mouse);
    // The current level takes the pointer; the controller's next step makes it the selection.
    if (global[g::sp_room] == self[v::level] - 1) {
        self[v::mselected] = 1;
        Value x = self[v::x], y = self[v::y];
        TSL_WITH(o::obj_menu_mouse) {
            self[v::x] = x;
            self[v::y] = y;
        }
    }
    if (self[v::level] == kGatedLevel && global[g::gold_medals] < kGoldForGate) self[v::notenoughmedals] = 1;
    // Set at the first visit on which level 11 is open with three gold medals won.
    if (b::steam_initialised() && self[v::level] >= kGatedLevel && global[g::gold_medals] >= kGoldForGate &&
        global[g::sp_room] >= kGatedLevel && !b::steam_get_achievement("JOY_RIDER"))
        b::steam_set_achievement("JOY_RIDER");
}

TSL_EVENT(obj_overworld_level_hotspot, Step, 0) {
    if (self[v::buildchoice] == 3) {
        Value wheel = s::mouse_wheel_delta();
        Value pad = global[g::masterpad];
        Value stick = b::gamepad_axis_value(pad, kLeftStickV);
        bool padDown = stick > kPush || b::gamepad_button_check_pressed(pad, kPadDown);
        bool padUp = stick < -kPush || b::gamepad_button_check_pressed(pad, kPadUp);
        bool keyDown = false, keyUp = false;
        if (!OnConsole()) {
            keyDown = static_cast<bool>(b::keyboard_check_pressed(global[g::kb_key_uidown]));
            keyUp = static_cast<bool>(b::keyboard_check_pressed(global[g::kb_key_uiup]));
        }
        // In the choice the wheel runs with the keys; at most one move a step, down first.
        bool down = keyDown || padDown || wheel > 0;
        bool up = keyUp || padUp || wheel < 0;
        if (self[v::canscroll] == 1 && down) {
            MoveTick();
            self[v::selected] = self[v::selected] < kOptions - 1 ? self[v::selected] + 1 : Value(0);
            self[v::canscroll] = 0;
        }
        if (self[v::canscroll] == 1 && up) {
            MoveTick();
            self[v::selected] = self[v::selected] <= 0 ? Value(kOptions - 1) : self[v::selected] - 1;
            self[v::canscroll] = 0;
        }
        if (self[v::canscroll] == 0 && Idle(self[v::alarm][2])) self[v::alarm][2] = global[g::room_speed] / 6;
    }
    if (self[v::canclick] == 0 && Idle(self[v::alarm][0])) self[v::alarm][0] = global[g::room_speed] / 5;
}

TSL_EVENT(obj_overworld_level_hotspot, Alarm, 0) { self[v::canclick] = 1; }

TSL_EVENT(obj_overworld_level_hotspot, Alarm, 2) { self[v::canscroll] = 1; }

// The marker is drawn on the GUI layer only.
TSL_EVENT(obj_overworld_level_hotspot, Draw, 0) {}

TSL_EVENT(obj_overworld_level_hotspot, Draw, 64) {
    s::scr_levelhotspot_gui();
    if (self[v::buildchoice] == 3 && self[v::canclick]) s::scr_draw_build_choice_sp();
}
