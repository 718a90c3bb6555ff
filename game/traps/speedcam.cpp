// The speed cameras and their flashes. A camera fires a flash once a second the way it faces
// while it is active; the flash flies 8 pixels a step, fines the first car it reaches 10 points
// and marks it as caught by the camera's builder, and stops at the first part or terrain on its
// way (its own camera aside), bursts and goes. The mirrored camera fires the other way. Every peer
// runs its own cameras and flashes alike; nothing is sent.
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kFiring = 21, kCatch = 154, kCaught = 20, kBurst = 344;
constexpr double kFine = 10;

void CameraCreate() {
    self[v::w] = 1;
    self[v::h] = 1;
    self[v::cat] = 3;
    self[v::part] = 7;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::flip] = -1;
    self[v::col] = 16777215;
    self[v::bg_sprite] = -4;
    self[v::idle] = 0;
}

void CameraStep() {
    if (traps::Building() || global[g::pause] == 1)
        self[v::idle] = 1;
    else if (traps::Racing() && self[v::builder] >= 0 && global[g::gamemode] != "alltogether")
        self[v::idle] = traps::BuilderPresent() ? 1 : 0;
    else
        self[v::idle] = 0;
    if (self[v::idle] == 0 && traps::Stopped(self[v::alarm][0])) self[v::alarm][0] = global[g::room_speed];
}

void Fire(const Value& x, const Value& y, const Value& direction, double speed) {
    Value camera = self[v::id], builder = self[v::builder];
    self[v::flash] = b::instance_create_layer(x, y, "foreground", o::obj_flash);
    TSL_WITH(self[v::flash]) {
        self[v::creator] = camera;
        self[v::builder] = builder;
        self[v::direction] = direction;
        self[v::speed] = speed;
    }
}

void Burst() {
    self[v::sprite_index] = kBurst;
    self[v::hit] = 1;
}

}  // namespace

TSL_EVENT(obj_speedcam, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_speedcam, Create, 0) { CameraCreate(); }
TSL_EVENT(obj_speedcam, Step, 0) { CameraStep(); }
TSL_EVENT(obj_speedcam, Alarm, 0) {
    Value r = self[v::phy_rotation];
    Fire(self[v::x] + b::lengthdir_x(48, -r), self[v::y] + b::lengthdir_y(-12, -r), -r, 8);
}

TSL_EVENT(obj_speedcam_flip, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_speedcam_flip, Create, 0) {
    CameraCreate();
    self[v::image_xscale] = -1;
}
TSL_EVENT(obj_speedcam_flip, Step, 0) { CameraStep(); }
TSL_EVENT(obj_speedcam_flip, Alarm, 0) {
    Value r = self[v::phy_rotation];
    Fire(self[v::x] - b::lengthdir_x(48, r), self[v::y] - b::lengthdir_y(-12, r), r, -8);
}

TSL_EVENT(obj_flash, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_flash, Create, 0) {
    self[v::creator] = -4;
    self[v::hit] = 0;
    self[v::builder] = -4;
    self[v::emitter] = b::audio_emitter_create();
    Value gain = traps::GainAt(self[v::x], self[v::y], 300, 1000);
    self[v::snd] = b::audio_play_sound_on(self[v::emitter], kFiring, false, 1);
    b::audio_sound_gain(self[v::snd], gain, 0);
}

// The room's world moves nothing by its speed: the flash flies itself.
TSL_EVENT(obj_flash, Step, 0) {
    if (self[v::hit] == 0 && global[g::pause] == 0) {
        Value speed = self[v::speed], direction = self[v::direction];
        self[v::x] += b::lengthdir_x(speed, direction);
        self[v::y] += b::lengthdir_y(speed, direction);
    }
    Value car = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (car != -4) {
        Value gain = traps::GainAt(self[v::x], self[v::y], 300, 1000);
        Value caught = at(car)[v::playernr];
        if (self[v::hit] == 0) {
            if (global[g::points][caught] >= kFine) global[g::points][caught] -= kFine;
            for (int sound : {kCatch, kCaught}) {
                Value playing = b::audio_play_sound_on(self[v::emitter], sound, false, 1);
                b::audio_sound_gain(playing, gain, 0);
            }
            if (self[v::builder] >= 0) {
                at(car)[v::trapbuilder] = self[v::builder];
                at(car)[v::speeding] = 1;
            }
        }
        Burst();
    }
    Value part = b::instance_place(self[v::x], self[v::y], o::obj_static_parent);
    if (part != -4 && part != self[v::creator]) Burst();
    if (b::instance_place(self[v::x], self[v::y], o::obj_dynamic_parent) != -4 ||
        b::instance_place(self[v::x], self[v::y], o::obj_destruct_parent) != -4)
        Burst();
    if (global[g::pause] == 1) b::instance_destroy();
}

TSL_EVENT(obj_flash, Collision, 265) { self[v::sprite_index] = kBurst; }
TSL_EVENT(obj_flash, Collision, 266) { self[v::sprite_index] = kBurst; }

TSL_EVENT(obj_flash, Other, 40) { b::instance_destroy(); }

TSL_EVENT(obj_flash, Other, 7) {
    if (self[v::sprite_index] == kBurst) b::instance_destroy();
}

TSL_EVENT(obj_flash, Destroy, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_flash, CleanUp, 0) { traps::FreeEmitter(); }
