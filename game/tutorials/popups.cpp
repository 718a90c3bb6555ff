// The campaign pop-ups, drawn on the GUI layer only: the star shooting out of the bottom-left
// corner, the key ring dropped in and pulled up again, and the paper plane flying up under the
// "next level unlocked" caption. Each ignores where its collectible stood and goes by itself.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

// One step of a pop-up's tween of `y`: the curve at the steps done so far, then one step more. The
// last value set is the curve one step before its end.
void TweenY() {
    if (!(self[v::time] < self[v::duration])) return;
    self[v::y] = s::scr_ease_in(self[v::time], self[v::start], self[v::dest] - self[v::start], self[v::duration]);
    self[v::time] += 1;
}

// The pop-ups stand on the layer the menu host is made on, and the pause page darkens the game
// from its own drawing: a pop-up drawn after it would show bright over the page. While a menu is
// up they fly on unseen.
bool UnderAMenu() { return static_cast<bool>(b::instance_exists(o::obj_menu)); }

}  // namespace

TSL_EVENT(obj_starjuice, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_starjuice, Create, 0) {
    Value r = global[g::room_speed];
    self[v::x] = 0;
    self[v::y] = b::display_get_gui_height() + self[v::sprite_height];
    self[v::spd] = r / 3;
    self[v::grav] = r / 10;
}

// Ever faster to the right and, once the pull has caught up, curving back; it goes only through
// the top.
TSL_EVENT(obj_starjuice, Step, 0) {
    Value r = global[g::room_speed];
    self[v::spd] += self[v::spd] / r;
    self[v::grav] += r / 150;
    self[v::x] += self[v::spd];
    self[v::y] -= self[v::spd] - self[v::grav];
    if (self[v::y] + self[v::sprite_height] < 0) b::instance_destroy();
}

TSL_EVENT(obj_starjuice, Draw, 0) {}

TSL_EVENT(obj_starjuice, Draw, 64) {
    if (UnderAMenu()) return;
    b::draw_self();
}

TSL_EVENT(obj_keyring, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_keyring, Create, 0) {
    self[v::alarm][0] = global[g::room_speed] * 3;
    self[v::x] = b::display_get_gui_width() / 3;
    self[v::y] = -250;
    self[v::start] = self[v::y];
    self[v::dest] = 250;
    self[v::duration] = 30;
    self[v::time] = 0;
}

TSL_EVENT(obj_keyring, Step, 0) { TweenY(); }

// Pulled back up from wherever the drop has got to.
TSL_EVENT(obj_keyring, Alarm, 0) {
    self[v::start] = self[v::y];
    self[v::dest] = -250;
    self[v::duration] = 30;
    self[v::time] = 0;
    self[v::alarm][1] = global[g::room_speed] * 2;
}

TSL_EVENT(obj_keyring, Alarm, 1) { b::instance_destroy(); }

TSL_EVENT(obj_keyring, Draw, 0) {}

TSL_EVENT(obj_keyring, Draw, 64) {
    if (UnderAMenu()) return;
    b::draw_sprite(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y]);
}

TSL_EVENT(obj_paperplane, PreCreate, 0) { b::event_inherited(); }

// The caption is looked up once: a language changed while it shows does not change it.
TSL_EVENT(obj_paperplane, Create, 0) {
    self[v::x] = b::display_get_gui_width() / 3;
    self[v::y] = b::display_get_gui_height() + 250;
    self[v::start] = self[v::y];
    self[v::dest] = -250;
    self[v::duration] = 60;
    self[v::time] = 0;
    self[v::text] = b::string_upper(s::loc("menu", "next level unlocked", "next level#unlocked!!"));
}

TSL_EVENT(obj_paperplane, Step, 0) {
    if (self[v::time] < self[v::duration]) {
        self[v::y] = s::scr_ease_in(self[v::time], self[v::start], self[v::dest] - self[v::start], self[v::duration]);
        self[v::x] += 20;
        self[v::time] += 1;
    } else {
        b::instance_destroy();
    }
}

TSL_EVENT(obj_paperplane, Draw, 0) {}

TSL_EVENT(obj_paperplane, Draw, 64) {
    if (UnderAMenu()) return;
    b::draw_sprite(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y]);
    s::draw_text_outline_ext_a(b::display_get_gui_width() / 2, 200, b::string_hash_to_newline(self[v::text]), 4,
                               global[g::colour][1], 1);
}
