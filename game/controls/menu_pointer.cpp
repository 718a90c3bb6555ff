// The pointer of the menu screens: it lives in GUI pixels, follows the mouse whenever the mouse
// moves, is pushed by the master pad's stick, turns the pad's accept button into a click, and
// publishes where it stands for the menus and the level editor.
#include "game_code.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

// The level editor is open and no menu lies over it.
bool Editing() { return static_cast<bool>(global[g::leveledit]) && !b::instance_exists(o::obj_menu); }

bool EditorTesting() { return static_cast<bool>(o::obj_level_editor[v::testing]); }

// Whether the desktop pointer at (x, y) lies outside the window; never without a window.
bool OutsideTheWindow(const Value& x, const Value& y) {
    Value w = b::window_get_width(), h = b::window_get_height();
    if (!(w > 0 && h > 0)) return false;
    Value wx = x - b::window_get_x(), wy = y - b::window_get_y();
    return wx < 0 || wy < 0 || wx >= w || wy >= h;
}

// The caption frame of each language file, in the numbering the start-up language check writes
// (Brazilian shares Portuguese's frame).
struct LangRow {
    const char* file;
    int id;
};
const LangRow kLangIds[] = {
    {"localization/English.ini", 0},   {"localization/Dutch.ini", 1},      {"localization/Arabic.ini", 2},
    {"localization/Brazilian.ini", 9}, {"localization/Chinese.ini", 3},    {"localization/French.ini", 4},
    {"localization/German.ini", 5},    {"localization/Japanese.ini", 6},   {"localization/Korean.ini", 7},
    {"localization/Polish.ini", 8},    {"localization/Portuguese.ini", 9}, {"localization/Russian.ini", 10},
    {"localization/Spanish.ini", 11},  {"localization/Swedish.ini", 12},   {"localization/Turkish.ini", 13},
};

}  // namespace

TSL_EVENT(obj_menu_mouse, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_menu_mouse, Create, 0) {
    // The pointer of the first room starts the game's pad and editor state from scratch.
    if (global[g::room] == 0) {
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 0;
        global[g::mouseactive] = 0;
        global[g::mouse_game_x] = 0;
        global[g::leveledit] = 0;
        global[g::gp_key_a] = 32770;
    }
    self[v::pad] = global[g::masterpad];
    self[v::select] = 0;
    self[v::unselect] = 1;
    self[v::calib] = 0;
    self[v::over] = 0;
    self[v::alarm][1] = global[g::room_speed] / 4;
    self[v::mspd] = 1.8;
    self[v::col] = 16777215;
    global[g::mouseactive] = 0;
    self[v::alpha] = 1;
    self[v::alarm][2] = global[g::room_speed];
    self[v::startup] = 0;
    self[v::mouse_last_gui_x] = b::device_mouse_x_to_gui(0);
    self[v::mouse_last_gui_y] = b::device_mouse_y_to_gui(0);
    self[v::mouse_last_desktop_x] = b::display_mouse_get_x();
    self[v::mouse_last_desktop_y] = b::display_mouse_get_y();
    self[v::pointer_outside] = OutsideTheWindow(self[v::mouse_last_desktop_x], self[v::mouse_last_desktop_y]) ? 1 : 0;
    self[v::pad_pushed] = 0;
    self[v::locchecked] = 0;
    if (IsConsole()) {
        // The console's pad object writes the halves of a newly found pad here and marks a lost one.
        self[v::mJoyCons] = Value::Array(0, 0);
        self[v::mState] = b::int64(0);
    }
}

TSL_EVENT(obj_menu_mouse, Other, 4) {
    b::show_debug_message(Value("pad_type mm: ") + b::string(b::gamepad_get_description(global[g::masterpad])));
    b::show_debug_message(Value("masterpad: ") + b::string(global[g::masterpad]));
}

TSL_EVENT(obj_menu_mouse, Step, 1) {
    bool left = false, right = false, down = false, up = false;

    if (Editing() && o::obj_level_editor[v::painting] == 1) {
        self[v::sprite_index] = 486;
        self[v::col] = o::obj_level_editor[v::col];
    } else {
        self[v::sprite_index] = 421;
        self[v::col] = 16777215;
    }
    self[v::mspd] = self[v::over] == 1 ? 0.9 : 1.8;

    static const char* const kSlotText[4] = {"pad = 0: + masterpad= ", "pad = 1: + masterpad= ",
                                             "pad = 2: + masterpad= ", "pad = 3: + masterpad= "};
    for (int slot = 0; slot < 4; ++slot) {
        if (b::gamepad_button_check_pressed(slot, 32776))
            b::show_debug_message(Value(kSlotText[slot]) + b::string(global[g::masterpad]));
    }

    Value pad = global[g::masterpad];
    if (b::gamepad_is_connected(pad)) {
        if (b::gamepad_button_check_pressed(pad, 32776)) b::show_debug_message("this works");
        // Slot 0 is the one calibrated, whichever slot the master pad is.
        if (self[v::calib] == 0) {
            self[v::calib] = 1;
            b::gamepad_set_axis_deadzone(0, 0.5);
            b::gamepad_set_button_threshold(0, 0.1);
        }
        Value rh = b::gamepad_axis_value(pad, 32787), rv = b::gamepad_axis_value(pad, 32788);
        Value lh = b::gamepad_axis_value(pad, 32785), lv = b::gamepad_axis_value(pad, 32786);
        bool editing = Editing();
        if (!editing) {
            // The console lets the left stick steer on the customiser screens or with the right
            // shoulder held.
            bool leftStick = false;
            if (IsConsole())
                leftStick = b::instance_exists(o::obj_unlock_menu) || b::instance_exists(o::obj_sound_setup) ||
                            b::instance_exists(o::obj_crate_customiser) ||
                            b::instance_exists(o::obj_shop_customiser) || b::gamepad_button_check(pad, 32774);
            right = rh > 0.05 || (leftStick && lh > 0.05);
            left = rh < -0.05 || (leftStick && lh < -0.05);
            down = rv > 0.05 || (leftStick && lv > 0.05);
            up = rv < -0.05 || (leftStick && lv < -0.05);
        } else if (!b::gamepad_button_check(pad, global[g::gp_key_zoom]) && !EditorTesting()) {
            right = lh > 0.05;
            left = lh < -0.05;
            down = lv > 0.05;
            up = lv < -0.05;
        }
        self[v::visible] = !(editing && EditorTesting());
        self[v::select] = b::gamepad_button_check_pressed(pad, global[g::gp_key_a]);
        self[v::unselect] = b::gamepad_button_check_released(pad, global[g::gp_key_a]);
    } else {
        self[v::select] = 0;
        self[v::unselect] = 0;
    }

    Value mspd = self[v::mspd];
    Value hspd = right ? mspd : left ? -mspd : Value(0);
    Value vspd = up ? -mspd : down ? mspd : Value(0);

    bool pushed = left || right || down || up;
    if (pushed) self[v::pad_pushed] = 1;
    if ((pushed || (!IsConsole() && b::mouse_check_button_pressed(-1))) && self[v::startup] == 1)
        global[g::mouseactive] = 1;

    if (!IsConsole() || b::device_mouse_check_button(0, 1)) {
        Value gx = b::device_mouse_x_to_gui(0), gy = b::device_mouse_y_to_gui(0);
        // The mouse moved when it moved on the desktop. The window's word of where a resting
        // mouse lies (a window opened or moved under it, which the window system may send frames
        // after the game began) and a GUI of another size change its GUI place, but lead nothing;
        // a pointer that stood on the mouse goes on standing on it.
        Value dx = b::display_mouse_get_x(), dy = b::display_mouse_get_y();
        bool moved = dx != self[v::mouse_last_desktop_x] || dy != self[v::mouse_last_desktop_y];
        self[v::pointer_outside] = OutsideTheWindow(dx, dy) ? 1 : 0;
        bool changed = false;
        if (gx != self[v::mouse_last_gui_x]) {
            if (moved || self[v::x] == self[v::mouse_last_gui_x]) self[v::x] = gx;
            self[v::mouse_last_gui_x] = gx;
            changed = true;
        }
        if (gy != self[v::mouse_last_gui_y]) {
            if (moved || self[v::y] == self[v::mouse_last_gui_y]) self[v::y] = gy;
            self[v::mouse_last_gui_y] = gy;
            changed = true;
        }
        if (changed) {
            if (moved) global[g::mouseactive] = 1;
            self[v::mouse_last_desktop_x] = dx;
            self[v::mouse_last_desktop_y] = dy;
        }
    }

    // The stick keeps the pointer inside the GUI with room for its own picture.
    if (hspd != 0) self[v::x] = b::clamp(self[v::x] + hspd * 10, 0, b::display_get_gui_width() - 20);
    if (vspd != 0) self[v::y] = b::clamp(self[v::y] + vspd * 10, 0, b::display_get_gui_height() - 40);

    Value camera = global[g::view_camera][0];
    global[g::mouse_gui_x] = self[v::x];
    global[g::mouse_gui_y] = self[v::y];
    global[g::mouse_game_x] =
        b::camera_get_view_x(camera) + self[v::x] / b::display_get_gui_width() * b::camera_get_view_width(camera);
    global[g::mouse_game_y] =
        b::camera_get_view_y(camera) + self[v::y] / b::display_get_gui_height() * b::camera_get_view_height(camera);
    self[v::over] = 0;
}

TSL_EVENT(obj_menu_mouse, Alarm, 0) { global[g::mouseactive] = 0; }

TSL_EVENT(obj_menu_mouse, Alarm, 1) {
    self[v::over] = 0;
    self[v::alarm][1] = global[g::room_speed] / 4;
}

TSL_EVENT(obj_menu_mouse, Alarm, 2) { self[v::startup] = 1; }

TSL_EVENT(obj_menu_mouse, Alarm, 3) {
    self[v::locchecked] = 0;
    s::loc_check_font();
    b::room_goto(1);
}

// The console's link to the menu object and its start-up screen timer.
TSL_EVENT(obj_menu_mouse, Step, 0) {
    if (!IsConsole()) return;
    if (self[v::mState] == 0) self[v::mState] = 1;
    if (global[g::room] == 0 && self[v::locchecked] == 1 && self[v::alarm][3] == -1) self[v::alarm][3] = 3;
    if (b::instance_exists(o::obj_menu)) {
        o::obj_menu[v::mm] = self[v::id];
        o::obj_menu[v::pad] = self[v::pad];
    }
}

// Pads found or lost while slot 0 is empty.
TSL_EVENT(obj_menu_mouse, Other, 75) {
    if (b::gamepad_is_connected(0)) return;
    Value event = self[v::async_load];
    Value type = b::ds_map_find_value(event, "event_type");
    Value pad = b::ds_map_find_value(event, "pad_index");
    b::show_debug_message(Value("Event = ") + b::string(type));
    b::show_debug_message(Value("Pad = ") + b::string(pad));
    if (type == "gamepad discovered") {
        self[v::pad] = pad;
        b::gamepad_set_axis_deadzone(self[v::pad], 0.5);
        b::gamepad_set_button_threshold(self[v::pad], 0.1);
    } else if (type == "gamepad lost") {
        self[v::pad] = pad;
        self[v::calib] = 0;
    }
}

// The pointer is only ever drawn over the GUI.
TSL_EVENT(obj_menu_mouse, Draw, 0) {}

TSL_EVENT(obj_menu_mouse, Draw, 75) {
    // Full opacity while the mouse leads, without a pad, or in the open editor; otherwise it fades
    // while only the pad drives it.
    if (!b::gamepad_is_connected(global[g::masterpad])) self[v::alpha] = 1;
    else if (global[g::mouseactive] == 1) self[v::alpha] = 1;
    else if (static_cast<bool>(global[g::leveledit]) && !EditorTesting() && !b::instance_exists(o::obj_menu))
        self[v::alpha] = 1;
    else if (self[v::alpha] > 0.2) self[v::alpha] -= 0.02;

    // A mouse outside the window points at nothing in it: its picture at the place it last had
    // (the window's middle, for a mouse that never came in) told a keys player of a pointer that
    // is not there. A pad pushes the pointer wherever the mouse is, so once its stick has pushed
    // this one it stays (a pad only attached is no pointer either); in the open editor it is the
    // keys' pointer too (what they pick up and delete lies under it).
    bool editorKeys = static_cast<bool>(global[g::leveledit]) && b::instance_exists(o::obj_level_editor) &&
                      !EditorTesting() && !b::instance_exists(o::obj_menu);
    bool padLeads = b::gamepad_is_connected(global[g::masterpad]) && static_cast<bool>(self[v::pad_pushed]);
    bool shown = !static_cast<bool>(self[v::pointer_outside]) || padLeads || editorKeys;
    if (shown)
        b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0, self[v::col],
                           self[v::alpha]);

    if (global[g::room] == 0 && static_cast<bool>(self[v::locchecked]) && !static_cast<bool>(global[g::start_loc])) {
        Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
        b::draw_sprite_stretched(493, 0, 0, 0, w, h);
        Value locfile = global[g::locfile];
        for (const LangRow& row : kLangIds) {
            if (locfile == row.file) {
                global[g::lang_id] = row.id;
                break;
            }
        }
        b::draw_sprite(497, global[g::lang_id], 100, h - 70);
    }
}
