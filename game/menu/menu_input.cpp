// The menu input state: keyboard, master pad and mouse turned into one menu input per step (four
// directions with hold and auto-repeat, accept, back and click), and the drivers that step and
// draw a menu page with it.
#include <cmath>
#include <cstdlib>

#include "controls/spent_controls.h"
#include "game_code.h"

using namespace tsl;

// The arrow key of a direction in degrees: right, up, left, down by quarter turns. Worked on reals
// throughout: a direction that is not a finite number, or one too large for a whole-number type,
// names no quarter and gives -1 rather than a cast out of range.
TSL_SCRIPT(kb_key_ui_for_dir) {
    double sector = std::fmod(std::floor((args[0].Real() + 45) / 90), 4);
    if (sector < 0) sector += 4;
    if (sector == 0) return 39;
    if (sector == 1) return 38;
    if (sector == 2) return 37;
    if (sector == 3) return 40;
    return -1;
}

TSL_SCRIPT(mc_vars_init) {
    double speed = Value(global[g::room_speed]).Real();
    global[g::mc_repeat_delay] = std::ceil(speed * 0.5);
    global[g::mc_repeat_rate] = std::ceil(speed * 0.2);
    global[g::mc_dir_axis] = Value::Array(32785, -32786, -32785, 32786);
    global[g::mc_dir_pad] = Value::Array(32784, 32781, 32783, 32782);
    global[g::mc_dir_held] = Value::Array(0, 0, 0, 0);
    global[g::mc_dir_pressed] = Value::Array(0, 0, 0, 0);
    global[g::mc_dir_timer] = Value::Array(0, 0, 0, 0);
    global[g::mc_accept_pressed] = 0;
    global[g::mc_back_pressed] = 0;
    global[g::mc_mouse_pressed] = 0;
    global[g::mc_space_pressed] = 0;
    return 0;
}

TSL_SCRIPT(mc_vars_update) {
    Value pad = global[g::masterpad];
    int64_t delay = Value(global[g::mc_repeat_delay]).Int64();
    int64_t rate = Value(global[g::mc_repeat_rate]).Int64();
    for (int index = 0; index < 4; ++index) {
        Value axis = global[g::mc_dir_axis][index];
        Value sign = axis < 0 ? -1 : 1;
        // A direction held on from before the page (the stick or the d-pad that drove a car into
        // its result page) is spent: it moves nothing until let go.
        Value stick = controls::PadSpent(pad, axis * sign) ? Value(0) : b::gamepad_axis_value(pad, axis * sign) * sign;
        Value key = s::kb_key_ui_for_dir(index * 90);
        bool active = stick > 0.75 || controls::Pad(pad, global[g::mc_dir_pad][index], 0) ||
                      (static_cast<bool>(b::keyboard_check(key)) && !controls::KeySpent(key));
        if (!active) {
            global[g::mc_dir_pressed][index] = 0;
            global[g::mc_dir_held][index] = 0;
            global[g::mc_dir_timer][index] = 0;
            continue;
        }
        global[g::mc_dir_held][index] = 1;
        global[g::mouseactive] = 0;
        int64_t t = Value(global[g::mc_dir_timer][index]).Int64();
        global[g::mc_dir_timer][index] = (double)(t + 1);
        if (t == 0) {
            global[g::mc_dir_pressed][index] = 1;
        } else if (t + 1 >= delay && rate != 0 && (t - delay) / rate != (t + 1 - delay) / rate) {
            // The first repeat comes a whole rate after the delay: -1 div rate is 0.
            global[g::mc_dir_pressed][index] = 1;
        } else {
            if (t + 1 >= delay && rate == 0) b::show_error("Divide by zero", 0);
            global[g::mc_dir_pressed][index] = 0;
        }
    }
    // Alt with Return is the window's full-screen key: it toggles full screen and chooses nothing.
    bool keyAccept = static_cast<bool>(b::keyboard_check_pressed(global[g::kb_key_spawn])) &&
                     !(global[g::kb_key_spawn] == 13 && static_cast<bool>(b::keyboard_check(18)));
    global[g::mc_accept_pressed] = (keyAccept || b::gamepad_button_check_pressed(pad, global[g::gp_key_a])) ? 1 : 0;
    global[g::mc_back_pressed] = (b::keyboard_check_pressed(global[g::kb_key_quit]) ||
                                  b::gamepad_button_check_pressed(pad, global[g::gp_key_b])) ? 1 : 0;
    global[g::mc_mouse_pressed] = b::mouse_check_button_pressed(1) ? 1 : 0;
    // Space confirms a menu item as the accept binding does, but never ends an edit: a field
    // being typed into takes it as a character.
    global[g::mc_space_pressed] = b::keyboard_check_pressed(32) ? 1 : 0;
    return 0;
}

TSL_SCRIPT(scr_menu_ensure_custom) {
    Value menu = args[0];
    if (!is_undefined(s::cmn_menu_get_custom(menu))) return 0;
    Value custom = b::array_create(2);
    custom[0] = Value();
    s::cmn_menu_set_custom(menu, custom);
    return 0;
}

TSL_SCRIPT(cmn_menu_step_auto) {
    Value menu = args[0];
    s::scr_menu_ensure_custom(menu);
    // While a field is typed into the selection stays on it: the field drawn being edited is the
    // one Return ends, never a button the arrows moved to behind it.
    Value custom = s::cmn_menu_get_custom(menu);
    bool typing = is_array(custom) && Value(custom[1]) == 1;
    Value d = typing ? Value(0) : global[g::mc_dir_pressed][3] - global[g::mc_dir_pressed][1];
    // A linked object with a focus of its own (a customiser's tiles) takes Up and Down itself.
    if (d != 0 && s::cmn_menu_link_takes_arrows(menu)) d = 0;
    if (d != 0 && s::cmn_menu_shift_select(menu, d)) {
        // One copy of the move sound: a quick second move cuts the first short.
        b::audio_stop_sound(171);
        b::audio_play_sound(171, 1, 0);
    }
    Value x = args.Count() > 1 ? args[1] : Value();
    Value y = args.Count() > 2 ? args[2] : Value();
    if (is_undefined(x)) x = global[g::menu_x];
    if (is_undefined(y)) y = global[g::menu_y];
    s::cmn_menu_input(menu, x, y);
    return 0;
}

TSL_SCRIPT(cmn_menu_draw_auto) {
    Value menu = args[0];
    s::scr_menu_ensure_custom(menu);
    s::cmn_menu_draw(menu, global[g::menu_x], global[g::menu_y]);
    Value custom = s::cmn_menu_get_custom(menu);
    if (is_array(custom) && custom[1] == 2) Shared(custom)[1] = 0;
    return 0;
}
