// The widgets the sound setup screen and the language screen put in their rooms: the volume bar's
// handle, dragged between two limits or moved by the mouse wheel, that turns its position into a
// level of 0 to 100; a vertical bar that only draws a marker at its level; and a vertical track
// whose handle jumps to where the player presses on it. Positions are room positions, compared
// with the menu pointer's GUI position: their rooms map one onto the other.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kMarkerSprite = 436;

bool IsConsole() { return global[g::os_type] == 21; }

bool PointerFlag(VarId flag) { return b::instance_exists(o::obj_menu_mouse) && o::obj_menu_mouse[flag]; }

// The mouse button counts off the console; the master pad's accept button, through the menu
// pointer, everywhere.
bool Press() { return (b::mouse_check_button_pressed(1) && !IsConsole()) || PointerFlag(v::select); }
bool Release() { return (b::mouse_check_button_released(1) && !IsConsole()) || PointerFlag(v::unselect); }

}  // namespace

TSL_EVENT(obj_volume_slider, PreCreate, 0) { b::event_inherited(); }

// The owner sets the limits right after the creation.
TSL_EVENT(obj_volume_slider, Create, 0) {
    self[v::grab] = 0;
    self[v::percentage] = 100;
}

TSL_EVENT(obj_volume_slider, Step, 0) {
    // The sprite's size at scale 1, about its centre, whatever the handle's scale.
    Value w = b::sprite_get_width(self[v::sprite_index]), h = b::sprite_get_height(self[v::sprite_index]);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y];
    const bool over = x - w / 2 < mx && mx < x + w / 2 && y - h / 2 < my && my < y + h / 2;
    if (over) s::mouse_over_btn();
    if (Press() && over) self[v::grab] = 1;
    // The level follows a release only in the next step.
    if (Release()) {
        self[v::grab] = 0;
        return;
    }
    Value left = self[v::leftlimit], right = self[v::rightlimit];
    if (self[v::grab] == 1) {
        if (left < mx && mx < right) self[v::x] = mx;
        else if (mx < left) self[v::x] = left;
        else if (mx > right) self[v::x] = right;
    }
    // The wheel tests the level of the previous step, so the level stays between 0 and 100 on the
    // wheel alone when the limits are 300 px apart.
    Value d = s::mouse_wheel_delta();
    if (d < 0 && self[v::percentage] < 100) self[v::x] += 2;
    if (d > 0 && self[v::percentage] > 0) self[v::x] -= 2;
    self[v::percentage] = b::round((self[v::x] - left) / (right - left) * 100);
}

TSL_EVENT(obj_bar, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_bar, Create, 0) { self[v::percentage] = 0; }

// The marker runs from the bar's top at 0 to its drawn bottom at 100.
TSL_EVENT(obj_bar, Draw, 0) {
    b::draw_self();
    b::draw_sprite(kMarkerSprite, self[v::image_index], self[v::x] - 2,
                   self[v::y] + self[v::sprite_height] / 100 * self[v::percentage]);
}

TSL_EVENT(obj_bar_l, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_bar_l, Create, 0) {
    self[v::toplimit] = self[v::y] + 20;
    self[v::botlimit] = self[v::y] + self[v::sprite_height] - 20;
    self[v::a] = b::instance_create_layer(self[v::x] - 2, self[v::toplimit] + 12, "foreground", o::obj_slider);
    auto handle = at(self[v::a]);
    handle[v::image_xscale] = self[v::image_xscale];
    handle[v::image_yscale] = self[v::image_yscale];
    handle[v::y] = self[v::toplimit];
    self[v::percentage] = 0;
}

// No dragging: only a press inside the track, between its limits, moves the handle.
TSL_EVENT(obj_bar_l, Step, 0) {
    self[v::percentage] = at(self[v::a])[v::percentage];
    Value w = b::sprite_get_width(self[v::sprite_index]), h = b::sprite_get_height(self[v::sprite_index]);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y];
    if (x < mx && mx < x + w && y < my && my < y + h && Press() && self[v::toplimit] < my && my < self[v::botlimit])
        at(self[v::a])[v::y] = my;
}

TSL_EVENT(obj_bar_l, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_bar_l, Destroy, 0) { b::instance_destroy(self[v::a]); }

TSL_EVENT(obj_slider, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_slider, Create, 0) {
    self[v::grab] = 0;
    self[v::percentage] = 100;
}
