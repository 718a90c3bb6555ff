// The rocket: the aeroplane's catalogue entry turned upright. It rides a prismatic joint on an
// anchor that it moves up and down by 5 pixels a thirtieth of a second, up to 300 pixels from its
// start, turning there or at a solid part just beyond its top or bottom. It spits engine flames
// while it rises with nothing close below, and a backdrop in its colour follows it.
#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kLoop = 228;
constexpr double kRange = 300;

bool Solid(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return moving::RectHolds(x1, y1, x2, y2,
                             {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent,
                              o::obj_indestructible_parent});
}

// The 5-pixel bands just beyond the rocket's top and bottom edges, over its full width.
bool FreeAbove(Inst& self) {
    Value x = self[v::x], y = self[v::y];
    return !Solid(x - 24, y - 101, x + 24, y - 96);
}
bool FreeBelow(Inst& self) {
    Value x = self[v::x], y = self[v::y];
    return !Solid(x - 24, y + 96, x + 24, y + 101);
}

// Something solid on the line 140 pixels down from the centre.
bool SolidBelow(Inst& self) {
    Value x = self[v::x], y = self[v::y];
    for (ObjectId parent :
         {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent, o::obj_indestructible_parent})
        if (b::collision_line(x, y, x, y + 140, parent, false, true) > 0.5) return true;
    return false;
}

}  // namespace

TSL_EVENT(obj_rocket, PreCreate, 0) { b::event_inherited(); }

// The start direction and delay are drawn right after the generator is seeded by the position,
// so every peer's copy makes the same choices.
TSL_EVENT(obj_rocket, Create, 0) {
    b::event_inherited();
    self[v::col] = moving::kWhite;
    self[v::myfire] = -4;
    self[v::emitter] = b::audio_emitter_create();
    b::random_set_seed(Value(self[v::x]) + Value(self[v::y]) * 65536);
    if (b::choose(0, 1) == 0) {
        self[v::up] = 1;
        self[v::down] = 0;
    } else {
        self[v::up] = 0;
        self[v::down] = 1;
    }
    self[v::anchor] = b::instance_create_depth(self[v::x], self[v::y], 100, o::obj_anchor);
    self[v::bck] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_rocket_bck);
    TSL_WITH(self[v::bck]) {
        self[v::creator] = other[v::id];
        self[v::col] = at(self[v::creator])[v::col];
    }
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::h] = 192;
    self[v::w] = 48;
    auto anchor = at(self[v::anchor]);
    self[v::joint] = b::physics_joint_prismatic_create(self[v::anchor], self[v::id], anchor[v::x], anchor[v::y], 0, -24,
                                                       -24, 0, true, 250, 6, true, false);
    Value speed = global[g::room_speed];
    self[v::alarm][0] = b::choose(speed, speed / 2, speed / 3, speed * 2);
    self[v::go] = 0;
    self[v::cat] = 2;
    self[v::part] = 0;
    self[v::rocksnd] = -4;
}

// Upright (0 or 90) it starts upwards, upside down (270) downwards; turned on its side (180) it
// never travels. Its flames start either way.
TSL_EVENT(obj_rocket, Alarm, 0) {
    Value rot = self[v::rot];
    if (rot == 90 || rot == 0) {
        self[v::up] = 1;
        self[v::down] = 0;
        self[v::go] = 1;
    }
    if (rot == 270) {
        self[v::up] = 0;
        self[v::down] = 1;
        self[v::go] = 1;
    }
    self[v::alarm][1] = 1;
}

// Six times a second for the rocket's whole life, paused or not.
TSL_EVENT(obj_rocket, Alarm, 1) {
    self[v::alarm][1] = global[g::room_speed] / 6;
    self[v::fire] = SolidBelow(self) ? 0 : 1;
    if (self[v::up] == 1 && self[v::fire] == 1) {
        self[v::myfire] = b::instance_create_layer(self[v::x], Value(self[v::y]) + 130, "foreground", o::obj_enginefire);
        at(self[v::myfire])[v::creator] = self[v::id];
    }
}

// A turn happens in a step without a move; the descending rule runs after the rising one, so a
// rocket turned at the top already moves down in that step. A rocket whose anchor went by some
// other road has nothing to move along and stands.
TSL_EVENT(obj_rocket, Step, 0) {
    Value anchor = self[v::anchor];
    if (self[v::go] == 1 && !moving::Paused() && b::instance_exists(anchor)) {
        auto a = at(anchor);
        if (self[v::up]) {
            if (a[v::phy_position_y] >= a[v::ystart] - kRange && FreeAbove(self)) {
                Value d = moving::PerStep(5);
                a[v::phy_position_y] -= d;
                self[v::phy_position_y] -= d;
            } else {
                self[v::up] = 0;
                self[v::down] = 1;
            }
        }
        if (self[v::down]) {
            if (a[v::phy_position_y] <= a[v::ystart] + kRange && FreeBelow(self)) {
                Value d = moving::PerStep(5);
                a[v::phy_position_y] += d;
                self[v::phy_position_y] += d;
            } else {
                self[v::down] = 0;
                self[v::up] = 1;
            }
        }
    }
    Value gain = moving::DistanceGain(self[v::emitter], self[v::x], self[v::y], 300, 1000);
    if (!b::audio_is_playing(self[v::rocksnd]))
        self[v::rocksnd] = b::audio_play_sound_on(self[v::emitter], kLoop, true, 1);
    b::audio_sound_gain(self[v::rocksnd], gain * 0.6, 0);
}

TSL_EVENT(obj_rocket, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_rocket, Destroy, 0) {
    if (b::instance_exists(self[v::bck])) b::instance_destroy(self[v::bck]);
    if (b::instance_exists(self[v::anchor])) b::instance_destroy(self[v::anchor]);
    if (b::audio_is_playing(self[v::rocksnd])) b::audio_stop_sound(self[v::rocksnd]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_rocket, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_rocket_bck, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_rocket_bck, Create, 0) { self[v::creator] = -4; }

// At the step's end, once its rocket has moved.
TSL_EVENT(obj_rocket_bck, Step, 2) {
    Value rocket = self[v::creator];
    if (!b::instance_exists(rocket)) {
        b::instance_destroy();
        return;
    }
    self[v::x] = at(rocket)[v::x];
    self[v::y] = at(rocket)[v::y];
    self[v::col] = at(rocket)[v::col];
}

TSL_EVENT(obj_rocket_bck, Draw, 0) {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale],
                       self[v::image_yscale], self[v::image_angle], self[v::col], 1);
}

TSL_EVENT(obj_rocket_bck, Destroy, 0) {
    if (b::instance_exists(self[v::creator])) b::instance_destroy(self[v::creator]);
}
