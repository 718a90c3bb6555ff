// The three volume bars of the sound setup screen, one family: each owns a slider handle, places it
// from its volume setting when it is made, moves it to the pointer on a click on the bar, copies
// its level every step and draws that level as a white fill under a black frame. The master bar
// also mutes and unmutes the master volume with M. A bar writes no file and touches no sound: the
// screen turns the levels into the settings.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
// The handle's range ends this far short of the bar's right end.
constexpr int kRightMargin = 40;
constexpr int kPixelsPerPercent = 3;

bool IsConsole() { return global[g::os_type] == 21; }

void Create(Inst& self, GlobalId volume) {
    Value level = global[volume] * 100;
    self[v::leftlimit] = self[v::x];
    self[v::rightlimit] = self[v::x] + self[v::sprite_width] - kRightMargin;
    self[v::a] = b::instance_create_layer(self[v::rightlimit], self[v::y] + 10, "foreground", o::obj_volume_slider);
    auto handle = at(self[v::a]);
    handle[v::image_xscale] = self[v::image_xscale];
    handle[v::image_yscale] = self[v::image_yscale];
    handle[v::leftlimit] = self[v::leftlimit];
    handle[v::rightlimit] = self[v::rightlimit];
    // Neither rounded nor clamped: a setting outside 0 to 1 places the handle past a limit.
    handle[v::x] = self[v::leftlimit] + kPixelsPerPercent * level;
    self[v::percentage] = level;
    handle[v::percentage] = self[v::percentage];
}

// The level copied from the handle, then a click on the bar between the limits moves the handle;
// the handle's own step turns that into its level, which the bar copies in a later step.
void Step(Inst& self, bool mouseOnConsole) {
    self[v::percentage] = at(self[v::a])[v::percentage];
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value w = b::sprite_get_width(self[v::sprite_index]), h = b::sprite_get_height(self[v::sprite_index]);
    Value x = self[v::x], y = self[v::y];
    const bool on = x < mx && mx < x + w && y < my && my < y + h;
    const bool mouse = (mouseOnConsole || !IsConsole()) && b::mouse_check_button_pressed(1);
    const bool select = b::instance_exists(o::obj_menu_mouse) && o::obj_menu_mouse[v::select];
    if (on && (mouse || select) && self[v::leftlimit] < mx && mx < self[v::rightlimit]) at(self[v::a])[v::x] = mx;
}

void Draw(Inst& self) {
    b::draw_set_colour(kWhite);
    b::draw_rectangle(self[v::x], self[v::y], self[v::x] + kPixelsPerPercent * self[v::percentage], self[v::y] + 20,
                      false);
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0, kBlack, 1);
}

void Destroy(Inst& self) { b::instance_destroy(self[v::a]); }

}  // namespace

TSL_EVENT(obj_volumebarmaster, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_volumebarmaster, Create, 0) {
    self[v::mute] = -1;
    self[v::mastervolumeprev] = global[g::mastervol];
    Create(self, g::mastervol);
}

TSL_EVENT(obj_volumebarmaster, Step, 0) { Step(self, false); }

TSL_EVENT(obj_volumebarmaster, Draw, 0) { Draw(self); }

// The mute lives in the bar alone: a screen closed muted leaves the master volume at 0.
TSL_EVENT(obj_volumebarmaster, KeyPress, 77) {
    if (IsConsole()) return;
    auto handle = at(self[v::a]);
    if (self[v::mute] != 1) {
        self[v::mastervolumeprev] = global[g::mastervol];
        handle[v::x] = self[v::leftlimit];
        handle[v::percentage] = 0;
        self[v::mute] = 1;
        global[g::mastervol] = 0;
    } else {
        global[g::mastervol] = self[v::mastervolumeprev];
        handle[v::x] = self[v::leftlimit] + kPixelsPerPercent * (self[v::mastervolumeprev] * 100);
        handle[v::percentage] = self[v::mastervolumeprev] * 100;
        self[v::mute] = -1;
    }
}

TSL_EVENT(obj_volumebarmaster, Destroy, 0) { Destroy(self); }

TSL_EVENT(obj_volumebarmusic, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_volumebarmusic, Create, 0) { Create(self, g::maxmuvol); }
TSL_EVENT(obj_volumebarmusic, Step, 0) { Step(self, false); }
TSL_EVENT(obj_volumebarmusic, Draw, 0) { Draw(self); }
TSL_EVENT(obj_volumebarmusic, Destroy, 0) { Destroy(self); }

// The effects bar also takes the mouse button on the console.
TSL_EVENT(obj_volumebarsfx, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_volumebarsfx, Create, 0) { Create(self, g::maxsfxvol); }
TSL_EVENT(obj_volumebarsfx, Step, 0) { Step(self, true); }
TSL_EVENT(obj_volumebarsfx, Draw, 0) { Draw(self); }
TSL_EVENT(obj_volumebarsfx, Destroy, 0) { Destroy(self); }
