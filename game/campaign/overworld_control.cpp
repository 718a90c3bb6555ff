// The campaign's map: its controller sets the screen up, has the navigation list built, draws the
// map picture and moves the keyboard and pad selection over the list. A pointer over an entry takes
// the selection, an open entry freezes it, and the unlock menu hides every entry while it is open.
// Until a pad is chosen, the first pad the player touches takes over the menus.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr int kMapSprite = 638;
constexpr int kKeyboard = 69;
constexpr double kPush = 0.75;
constexpr int kPadSlots = 10;
constexpr int kPadUp = 32781, kPadDown = 32782;
constexpr int kLeftStickV = 32786, kRightStickV = 32788;

bool OnConsole() { return global[g::os_type] == 21; }

// Only a positive count is still running: an alarm reads 0 for the rest of the step it fired in.
bool Idle(const Value& alarm) { return alarm <= 0; }

// A pad that is being used: a stick pushed up or down, the d-pad, or the accept button.
bool PadInUse(const Value& pad) {
    Value lv = b::gamepad_axis_value(pad, kLeftStickV), rv = b::gamepad_axis_value(pad, kRightStickV);
    return lv > kPush || lv < -kPush || rv > kPush || rv < -kPush || b::gamepad_button_check_pressed(pad, kPadDown) ||
           b::gamepad_button_check_pressed(pad, kPadUp) || b::gamepad_button_check_pressed(pad, global[g::gp_key_a]);
}

// While the keyboard drives the menus, the lowest pad in use becomes the master pad.
void TakeFirstPadInUse() {
    for (int pad = 0; pad < kPadSlots; ++pad) {
        if (!b::gamepad_is_connected(pad) || !PadInUse(pad)) continue;
        global[g::masterpad] = pad;
        global[g::masterpad_set] = 1;
        b::gamepad_set_axis_deadzone(global[g::masterpad], 0.5);
        b::gamepad_set_button_threshold(global[g::masterpad], 0.1);
        return;
    }
}

}  // namespace

TSL_EVENT(obj_overworld_control, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_overworld_control, Create, 0) {
    s::scr_switch_set_guisize(1408, 792);
    self[v::alpha] = 0.9;
    self[v::blocking] = 0;
    self[v::x] = b::display_get_gui_width() / 2;
    self[v::y] = 100;
    global[g::ratio] = b::camera_get_view_width(global[g::view_camera][0]) / b::display_get_gui_width();
    self[v::canscroll] = 1;
    self[v::alarm][2] = 1;
    // Every visit to the map gives the campaign its three cars back.
    global[g::sp_lives] = 3;
    if (global[g::scrivlet_ani] == 0) self[v::image_speed] = 0;
}

// Runs before the first step, in the same alarm stage as the hotspot that marks itself as the
// current level, so that the first step selects it.
TSL_EVENT(obj_overworld_control, Alarm, 2) {
    s::scr_init_overworld_gui(self[v::x], self[v::y]);
    self[v::selected] = global[g::sp_room] - 1;
}

TSL_EVENT(obj_overworld_control, Alarm, 1) { self[v::canscroll] = 1; }

TSL_EVENT(obj_overworld_control, Step, 0) {
    Value button = self[v::button];
    const int n = button.Length();

    self[v::blocking] = 0;
    for (int i = 0; i < n; ++i) {
        TargetRef entry = at(Value(button.Peek(i)));
        if (entry[v::active] == 1) {
            self[v::canscroll] = 0;
            self[v::blocking] = 1;
        }
        entry[v::visible] = b::instance_exists(o::obj_unlock_menu) ? 0 : 1;
    }
    // An open entry keeps the delay from starting, so the selection stays where it was until it
    // closes.
    if (self[v::blocking] == 0 && self[v::canscroll] == 0 && Idle(self[v::alarm][1]))
        self[v::alarm][1] = global[g::room_speed] / 6;

    Value wheel = s::mouse_wheel_delta();
    bool wheelDown = wheel > 0, wheelUp = wheel < 0;

    // The stick counts while it is held, the d-pad on the press.
    Value pad = global[g::masterpad];
    Value stick = b::gamepad_axis_value(pad, kLeftStickV);
    bool padDown = stick > kPush || b::gamepad_button_check_pressed(pad, kPadDown);
    bool padUp = stick < -kPush || b::gamepad_button_check_pressed(pad, kPadUp);

    bool keyDown = false, keyUp = false;
    if (!OnConsole()) {
        keyDown = static_cast<bool>(b::keyboard_check_pressed(global[g::kb_key_uidown]));
        keyUp = static_cast<bool>(b::keyboard_check_pressed(global[g::kb_key_uiup]));
        // This step's pad input was read before the switch: the new pad steers from the next step.
        if (global[g::masterpad] == kKeyboard) TakeFirstPadInUse();
    }

    // On the map the wheel runs against the keys: a notch down moves to the next entry.
    bool down = keyDown || padDown || wheelUp;
    bool up = keyUp || padUp || wheelDown;
    if (self[v::canscroll] == 1 && up) {
        self[v::selected] = self[v::selected] < n - 1 ? self[v::selected] + 1 : Value(0);
        self[v::canscroll] = 0;
    }
    if (self[v::canscroll] == 1 && down) {
        self[v::selected] = self[v::selected] <= 0 ? Value(n - 1) : self[v::selected] - 1;
        self[v::canscroll] = 0;
    }

    // An entry under the pointer overrides the keys; of several, the last listed.
    for (int i = 0; i < n; ++i)
        if (at(Value(button.Peek(i)))[v::mselected]) self[v::selected] = i;
    for (int i = 0; i < n; ++i) at(Value(button.Peek(i)))[v::gpselected] = self[v::selected] == i ? 1 : 0;
}

TSL_EVENT(obj_overworld_control, Draw, 0) {
    b::draw_sprite_ext(kMapSprite, self[v::image_index], 0, 0, 1, 1, 0, kWhite, self[v::alpha]);
}

// The entries go with the map.
TSL_EVENT(obj_overworld_control, Destroy, 0) {
    for (Value i = 0; i < b::array_length_1d(self[v::button]); ++i) b::instance_destroy(self[v::button][i]);
}
