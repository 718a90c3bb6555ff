// Whether the player asked, in this step, to move a list one entry: the list screens that are not
// built on the menu framework poll these. checkscrollup answers the down key, d-pad down, the stick
// pushed down and the wheel turned down, since those lists move to their next entry on it.
// Keys, d-pad buttons and the wheel are edges; the stick is a level, and pacing it is the caller's.
#include "game_code.h"

using namespace tsl;

namespace {

// The master pad's stick beyond 0.75 on the axis (exclusive, with the script tolerance), else its
// d-pad button pressed in this step; the d-pad is not asked once the stick counts.
bool PadAsks(int axis, bool positive, int dpad) {
    Value pad = global[g::masterpad];
    Value value = b::gamepad_axis_value(pad, axis);
    if (positive ? value > 0.75 : value < -0.75) return true;
    return static_cast<bool>(b::gamepad_button_check_pressed(pad, dpad));
}

bool KeyAsks(const Value& key) { return static_cast<bool>(b::keyboard_check_pressed(key)); }

}  // namespace

TSL_SCRIPT(checkscrollup) {
    bool wheel = s::mouse_wheel_delta() > 0;
    bool pad = PadAsks(32786, true, 32782);
    bool key = KeyAsks(global[g::kb_key_uidown]);
    return wheel || pad || key ? 1 : 0;
}

TSL_SCRIPT(checkscrollright) {
    bool wheel = static_cast<bool>(b::mouse_wheel_down());
    bool pad = PadAsks(32785, true, 32784);
    bool key = KeyAsks(global[g::kb_key_uiright]);
    return wheel || pad || key ? 1 : 0;
}

TSL_SCRIPT(checkscrolldown) {
    bool wheel = static_cast<bool>(b::mouse_wheel_up());
    bool pad = PadAsks(32786, false, 32781);
    bool key = KeyAsks(global[g::kb_key_uiup]);
    return wheel || pad || key ? 1 : 0;
}

TSL_SCRIPT(checkscrollleft) {
    bool wheel = s::mouse_wheel_delta() < 0;
    bool pad = PadAsks(32785, false, 32783);
    bool key = KeyAsks(global[g::kb_key_uileft]);
    return wheel || pad || key ? 1 : 0;
}
