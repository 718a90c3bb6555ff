// What every hand-made GUI control asks each step: did the player accept, is the pointer inside
// this rectangle or resting on a button, how far did the wheel turn, which pad button went down.
// The console reads neither the left mouse button, Enter nor the wheel; a new touch of the screen
// accepts there instead.
#include "controls/spent_controls.h"
#include "game_code.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

}  // namespace

// An accept press in this step: the master pad's accept button on every platform, else the left
// button or Enter, or on the console a new touch. Enter counts wherever the pointer is; the caller's
// hover test ties a press to its control. A press spent on closing a page is no click on what lay
// under it (controls/spent_controls.h).
TSL_SCRIPT(scr_menu_clicked) {
    if (controls::Pad(global[g::masterpad], global[g::gp_key_a], 1)) return 1;
    if (!IsConsole()) {
        if (controls::Mouse(1, 1)) return 1;
        if (controls::Key(13, 1)) return 1;
        return 0;
    }
    return b::device_mouse_check_button_pressed(0, 1) ? 1 : 0;
}

// Slows a stick-driven pointer over buttons; the pointer clears the mark itself every quarter second.
TSL_SCRIPT(mouse_over_btn) {
    if (b::instance_exists(o::obj_menu_mouse)) o::obj_menu_mouse[v::over] = 1;
    return 0;
}

// Inclusive on all four edges; a negative width or height holds no point.
TSL_SCRIPT(mouse_gui_in_area) {
    Value x = args[0], y = args[1], w = args[2], h = args[3];
    return b::point_in_rectangle(global[g::mouse_gui_x], global[g::mouse_gui_y], x, y, x + w, y + h);
}

// 1 for a turn down, -1 for a turn up, 0 when the wheel did not turn or turned both ways.
TSL_SCRIPT(mouse_wheel_delta) {
    if (IsConsole()) return 0;
    Value down = b::mouse_wheel_down() ? 1 : 0;
    Value up = b::mouse_wheel_up() ? 1 : 0;
    return down - up;
}

// The lowest button code that went down on the pad in this step, sticks and the right stick's
// horizontal axis included; its vertical axis (32788) is left out.
TSL_SCRIPT(gamepad_button_check_any_button) {
    Value pad = args[0];
    for (int code = 32769; code <= 32787; ++code)
        if (b::gamepad_button_check_pressed(pad, code)) return code;
    return 0;
}
