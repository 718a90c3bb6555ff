// The bouncy castle: a platform on a spring, a prismatic joint whose motor pushes it back up to
// its start with a bounded force and lets it give way by at most 140 pixels. When the platform
// starts to rise again it captures the car then standing on it and stiffens its spring by twice
// the depth it reached; back at the top, or come to a stop, it throws the captured car upwards
// with a quarter of that force. The inflated castle drawn behind it squashes as it sinks.
#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kLaunchSound = 219;
constexpr int kCastleSprite = 281;
constexpr int kWallsSprite = 283;
constexpr double kRestForce = 200;
constexpr double kMotorSpeed = 800;

// The spring's force at a capture, before twice the depth is added: 200 at 30 steps a second,
// 40 at any other speed.
Value BaseForce() {
    Value base = 40;
    if (global[g::room_speed] == 30) base = 200;
    if (global[g::room_speed] == 60) base = 40;
    return base;
}

// The captured car's throw, with the launch sound unless the last one still plays. A captured
// car gone since is not thrown, but the sound still plays: the capture is judged by its id.
void Launch(Inst& self) {
    Value gain = moving::DistanceGain(self[v::emitter], self[v::x], self[v::y], 100, 700);
    const Value lift = -Value(self[v::mf]) / 4;
    TSL_WITH(self[v::launchcar]) {
        self[v::spring] = 1;
        if (self[v::playerstate] == 1) self[v::bounces] += 1;
        b::physics_apply_force(self[v::x], Value(self[v::y]) + 16, 0, lift);
    }
    if (!b::audio_is_playing(self[v::snd])) {
        self[v::snd] = b::audio_play_sound_on(self[v::emitter], b::choose(kLaunchSound, kLaunchSound, kLaunchSound),
                                              false, 0.5);
        b::audio_sound_gain(self[v::snd], gain, 0);
    }
}

}  // namespace

TSL_EVENT(obj_spring_platform, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_spring_platform, Create, 0) {
    b::event_inherited();
    self[v::force] = 100 - (Value(self[v::ystart]) - self[v::y]);
    self[v::forceprev] = self[v::force];
    self[v::bck] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_spring_platform_bck);
    at(self[v::bck])[v::creator] = self[v::id];
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::eject] = 1;
    self[v::up] = 0;
    self[v::anchor] = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_spring);
    at(self[v::anchor])[v::creator] = self[v::id];
    self[v::car] = -4;
    self[v::launchcar] = self[v::car];
    self[v::snd] = -4;
    self[v::mf] = kRestForce;
    self[v::ms] = kMotorSpeed;
    self[v::col] = moving::kWhite;
    TSL_WITH(self[v::anchor]) {
        auto platform = at(self[v::creator]);
        self[v::springjoint] = b::physics_joint_prismatic_create(self[v::id], self[v::creator], self[v::x], self[v::y], 0,
                                                                 -24, -140, 0, true, platform[v::mf], platform[v::ms],
                                                                 true, false);
    }
    self[v::cat] = 2;
    self[v::part] = 1;
    self[v::emitter] = b::audio_emitter_create();
}

// `forceprev` is the depth of the previous step (the end step keeps it), so the platform rises
// when it is now less deep than then.
TSL_EVENT(obj_spring_platform, Step, 0) {
    self[v::force] = Value(self[v::y]) - self[v::ystart];
    if (self[v::forceprev] > self[v::force]) self[v::up] = 1;
    else if (self[v::forceprev] < self[v::force]) self[v::up] = 0;
    if (self[v::y] == self[v::ystart] || self[v::forceprev] == self[v::force]) self[v::up] = 0;
    const Value x = self[v::x], y = self[v::y];
    self[v::car] = b::collision_rectangle(x - 144, y - 96, x + 144, y, o::obj_player, false, true);
    if (self[v::up] == 1 && self[v::eject] == 1) {
        self[v::mf] = BaseForce() + Value(self[v::force]) * 2;
        self[v::launchcar] = self[v::car];
        self[v::eject] = 0;
    }
    if (self[v::eject] == 0 && (self[v::y] <= self[v::ystart] || self[v::forceprev] == self[v::force])) {
        if (self[v::launchcar]) Launch(self);
        self[v::eject] = 1;
        self[v::mf] = kRestForce;
    }
    TSL_WITH(self[v::anchor]) {
        b::physics_joint_set_value(self[v::springjoint], k::phy_joint_max_motor_force, b::round(other[v::mf]));
    }
}

TSL_EVENT(obj_spring_platform, Step, 2) { self[v::forceprev] = self[v::force]; }

TSL_EVENT(obj_spring_platform, Draw, 0) { b::draw_self(); }

// The joint goes with the anchor's body; a launch sound still playing is left to end.
TSL_EVENT(obj_spring_platform, Destroy, 0) {
    if (b::instance_exists(self[v::anchor])) b::instance_destroy(self[v::anchor]);
    if (b::instance_exists(self[v::bck])) b::instance_destroy(self[v::bck]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_spring_platform, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_spring_platform_bck, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_spring_platform_bck, Create, 0) {
    self[v::force] = 0;
    self[v::creator] = -4;
    self[v::img] = 0;
    self[v::cat] = 2;
    self[v::part] = 1;
}

// At the step's end, once its platform has moved.
TSL_EVENT(obj_spring_platform_bck, Step, 2) {
    const Value platform = self[v::creator];
    if (!b::instance_exists(platform)) {
        b::instance_destroy();
        return;
    }
    self[v::x] = at(platform)[v::x];
    self[v::y] = at(platform)[v::y];
}

// Pressed, the castle shows the frame of its depth (one per 14 pixels) and its walls squashed to
// what is left of 200 pixels above the platform's start.
TSL_EVENT(obj_spring_platform_bck, Draw, 0) {
    const Value platform = self[v::creator];
    if (!b::instance_exists(platform)) return;
    auto p = at(platform);
    self[v::force] = p[v::force];
    if (self[v::force] > 0) {
        self[v::img] = b::round(Value(self[v::force]) / 14);
        Value length = b::point_distance(p[v::x], Value(p[v::y]) - 200, p[v::x], p[v::ystart]);
        Value scale = length / 200;
        b::draw_sprite(kCastleSprite, self[v::img], self[v::x], self[v::y]);
        b::draw_sprite_ext(kWallsSprite, self[v::image_index], self[v::x], self[v::y], 1, scale, 0, moving::kWhite, 1);
    } else {
        b::draw_self();
        b::draw_sprite(kWallsSprite, self[v::image_index], self[v::x], self[v::y]);
    }
}

TSL_EVENT(obj_spring, PreCreate, 0) { b::event_inherited(); }
