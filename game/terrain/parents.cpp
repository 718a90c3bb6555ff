// The parents of the physical things in a level: their start values, the sketch-animation switch,
// the tinted drawing of paintable parts and debris, parked car bodies and checkpoints. The parents'
// collision pairs are with the game data's (collision_pairs.cpp).
#include "game_code.h"

using namespace tsl;

namespace {

// The helpers below work on the instance running the event.
using target::self;

// With the sketch animation switched off a part keeps the frame it was made on.
void StillUnlessAnimated() {
    if (global[g::scrivlet_ani] == 0) self[v::image_speed] = 0;
}

}  // namespace

TSL_EVENT(obj_wheel_parent, Create, 0) {
    self[v::flat] = 0;
    self[v::spd] = 0;
    self[v::contact] = 0;
    self[v::gooride] = 0;
    self[v::angle] = -1;
    self[v::contactx] = 0;
    self[v::contacty] = 0;
    self[v::dummy] = 1;
    self[v::timer] = 0;
    self[v::flipx] = -1;
}

TSL_EVENT(obj_static_parent, Create, 0) {
    StillUnlessAnimated();
    self[v::flip] = 0;
}

TSL_EVENT(obj_dynamic_parent, Create, 0) {
    StillUnlessAnimated();
    self[v::flip] = 0;
}

TSL_EVENT(obj_dynamic_debris_parent, Create, 0) {
    StillUnlessAnimated();
    self[v::coll] = 16777215;
}

// Debris keeps its drawn size whatever its scale.
TSL_EVENT(obj_dynamic_debris_parent, Draw, 0) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1,
                       self[v::image_angle], self[v::coll], 1);
}

// The glitch, the pigeon and the starface animate whatever the setting.
TSL_EVENT(obj_special_parent, Create, 0) {
    Value object = self[v::object_index];
    if (object != o::obj_glitch.index && object != o::obj_pigeon.index && object != o::obj_starface.index)
        StillUnlessAnimated();
    self[v::rot] = 0;
    self[v::flip] = 0;
}

TSL_EVENT(obj_paintable_parent, Draw, 0) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale],
                       self[v::image_yscale], self[v::image_angle], self[v::col], 1);
}

// A parked car body tells every player on foot standing on it which car it is, and shows the
// prompt to get in above each of them.
TSL_EVENT(obj_dummy_parent, Create, 0) {
    StillUnlessAnimated();
    self[v::xp] = self[v::x];
    self[v::yp] = self[v::y];
    self[v::draw] = -1;
    self[v::p] = -4;
}

TSL_EVENT(obj_dummy_parent, Destroy, 0) {
    TSL_WITH(self[v::wheel]) { b::instance_destroy(); }
    TSL_WITH(self[v::wheel2]) { b::instance_destroy(); }
}

namespace {

// A driver on foot who stands at `body`: on it or pressed against it.
bool StandsOn(const Value& body) { return self[v::playerstate] == 0 && s::scr_driver_at_body(body) > 0.5; }

}  // namespace

// The offer goes to each driver on the body, whatever else overlaps it: a car or another driver
// beside him must not take it from him. `p`, `xp` and `yp` name the first of them.
TSL_EVENT(obj_dummy_parent, Draw, 0) {
    b::draw_self();
    const Value body = self[v::id];
    const Value cartype = self[v::cartype];
    Value first = -4, fx = self[v::xp], fy = self[v::yp];
    TSL_WITH(o::obj_player) {
        if (!StandsOn(body)) continue;
        self[v::cartype] = cartype;
        self[v::dummy] = body;
        if (first == -4) {
            first = self[v::id];
            fx = self[v::x];
            fy = self[v::y];
        }
    }
    self[v::p] = first;
    if (first == -4) {
        self[v::draw] = -1;
        return;
    }
    self[v::xp] = fx;
    self[v::yp] = fy;
    self[v::draw] = 1;
}

TSL_EVENT(obj_dummy_parent, Draw, 64) {
    if (self[v::draw] != 1) return;
    const Value body = self[v::id];
    Value camera = global[g::view_camera][0];
    Value text = s::loc("dummies", "controlinfo", "to enter");
    // A driver standing on two bodies takes the last one drawn, and is shown its prompt only.
    TSL_WITH(o::obj_player) {
        if (self[v::dummy] != body || !StandsOn(body)) continue;
        Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
        Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
        s::draw_text_boxed(gx, gy - 72, text, 65535, 0);
        s::draw_key(gx, gy - 120, global[g::gp_key_carinout], global[g::kb_key_carinout], 0, self[v::playernr], 2, 0);
    }
}

TSL_EVENT(obj_checkpoint_parent, Create, 0) {
    StillUnlessAnimated();
    self[v::rot] = 0;
    self[v::flip] = 0;
}

// The background, the mask and the two lists go with the checkpoint, all of them only through a
// background that still exists.
TSL_EVENT(obj_checkpoint_parent, Destroy, 0) {
    if (self[v::bg] == -4) return;
    if (!b::instance_exists(self[v::bg])) return;
    TSL_WITH(self[v::bg]) { b::instance_destroy(); }
    s::qs_list_destroy(self[v::lightlist]);
    s::qs_list_destroy(self[v::positionlist]);
    if (b::instance_exists(self[v::mymask])) b::instance_destroy(self[v::mymask]);
}

// A room that ends (a restart, the next level) takes its checkpoints without their destroy event:
// their lists go here, or every race would leave two a checkpoint behind. It is the room-end event
// and not a Clean Up one, which would also run after a destroy event that left the lists alone (a
// checkpoint whose background went first). A checkpoint removed at its creation made none.
TSL_EVENT(obj_checkpoint_parent, Other, 5) {
    if (!b::variable_instance_exists(self[v::id], "lightlist")) return;
    if (s::qs_exists(self[v::lightlist], 2)) s::qs_list_destroy(self[v::lightlist]);
    if (s::qs_exists(self[v::positionlist], 2)) s::qs_list_destroy(self[v::positionlist]);
}
