// The medal award of a campaign level's result: the medal swings in from beyond the left edge to
// 300 pixels short of the right one, overshooting and settling while a ring of sparkles follows
// it, shrinks a little and goes off in fireworks, then stays. The result screen that makes it
// gives it its sprite.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kRandomBangs[] = {25, 26, 27};
constexpr int kBoom = 28;
constexpr int kBang = 1;
constexpr double kRingRadius = 260, kBurstRadius = 60;
constexpr int kConsole = 21;

// A GUI point `radius` from the medal in direction `d`, carried into the room by view 0's place.
void RoomPoint(const Value& radius, const Value& d, Value* px, Value* py) {
    Value camera = global[g::view_camera][0];
    *px = self[v::x] + b::lengthdir_x(radius, d) + b::camera_get_view_x(camera);
    *py = self[v::y] + b::lengthdir_y(radius, d) + b::camera_get_view_y(camera);
}

// `count` particles of `type` within 10 pixels of (px, py), the x offset drawn first.
void Jittered(const Value& px, const Value& py, const Value& type, int count) {
    Value jx = b::random_range(-10, 10);
    Value jy = b::random_range(-10, 10);
    b::part_particles_create(global[g::ps], px + jx, py + jy, type, count);
}

void SparkleRing() {
    for (int k = 0; k < 5; ++k) {
        Value px, py;
        RoomPoint(kRingRadius, b::irandom(360), &px, &py);
        Jittered(px, py, global[g::magicstar], 3);
        Jittered(px, py, global[g::star3], 2);
        Jittered(px, py, global[g::magicstar_xl], 2);
    }
}

// Each type flies out on a direction of its own, turned to it; the settings stay on the shared
// types for whatever emits them next.
void Burst() {
    Value px, py;
    RoomPoint(kBurstRadius, b::irandom(360), &px, &py);
    Value ps = global[g::ps];
    {
        Value t = global[g::smokeexpl], e = b::irandom(360);
        b::part_type_orientation(t, e, e, 0, 0.01, false);
        b::part_type_speed(t, 6, 8, -0.08, 0);
        b::part_type_alpha2(t, 1, 0.7);
        b::part_type_gravity(t, 0, 0);
        b::part_type_direction(t, e, e, 0, 0.1);
        b::part_particles_create(ps, px, py, t, 1);
    }
    {
        Value t = global[g::line], e = b::irandom(360);
        b::part_type_orientation(t, e, e, 0, 0.01, false);
        b::part_type_speed(t, 4, 10, -0.08, 0);
        b::part_type_direction(t, e, e, 0, 0.1);
        b::part_particles_create(ps, px, py, t, 1);
    }
    for (GlobalId type : {g::star, g::flameredexpl, g::flameyelexpl}) {
        Value t = global[type], e = b::irandom(360);
        b::part_type_direction(t, e, e, 0, 0.1);
        b::part_type_orientation(t, e, e, 0, 0.01, false);
        b::part_type_speed(t, 6, 12, -0.02, 0);
        b::part_particles_create(ps, px, py, t, 1);
    }
}

}  // namespace

TSL_EVENT(obj_medal, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_medal, Create, 0) {
    self[v::start] = self[v::x];
    self[v::dest] = b::display_get_gui_width() - 300;
    self[v::duration] = 40;
    self[v::time] = 0;
    self[v::scale] = 1;
    self[v::fireworks] = 0;
    self[v::col] = 16777215;
    self[v::endscale] = global[g::os_type] == kConsole ? 0.5 : 0.8;
}

// Slide, then shrink, then arm the fireworks; the shrink ends on the script language's tolerance,
// so 1 less four twentieths is the 0.8 it stops at.
TSL_EVENT(obj_medal, Step, 0) {
    if (self[v::fireworks] == 0) {
        SparkleRing();
        if (self[v::time] < self[v::duration]) {
            self[v::x] = s::scr_ease_in_elastic(self[v::time], self[v::start], self[v::dest] - self[v::start],
                                                self[v::duration]);
            self[v::time] += 1;
        } else if (self[v::scale] > self[v::endscale]) {
            self[v::scale] -= 0.05;
        } else {
            self[v::alarm][0] = 1;
        }
    }
    self[v::image_xscale] = self[v::scale];
    self[v::image_yscale] = self[v::scale];
}

TSL_EVENT(obj_medal, Alarm, 0) {
    self[v::fireworks] = 1;
    b::audio_play_sound(b::choose(kRandomBangs[0], kRandomBangs[1], kRandomBangs[2]), 0.1, false);
    self[v::booom] = b::audio_play_sound(kBoom, 1, false);
    self[v::booom1] = b::audio_play_sound(kBang, 1, false);
    b::audio_sound_gain(self[v::booom], 5, 0);
    b::audio_sound_gain(self[v::booom1], 5, 0);
    for (int k = 0; k < 16; ++k) Burst();
}

TSL_EVENT(obj_medal, Draw, 0) {}

TSL_EVENT(obj_medal, Draw, 64) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale],
                       self[v::image_yscale], self[v::image_angle], self[v::col], 1);
}
