// The rotating platform: a 6x1 platform on a revolute joint to a pivot of its own, whose motor
// presses it against one angle limit; every three seconds the limit moves on by a quarter turn
// and the motor swings the platform after it, with a sound. Unmirrored (`flip` 1) the joint angle
// goes down, mirrored (-1) up. A pause cancels the pending turn.
#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kTurnSound = 299;
constexpr double kMotor = 8000;
constexpr int kLowerLimit = 19;
constexpr int kUpperLimit = 20;

}  // namespace

TSL_EVENT(obj_rotator, PreCreate, 0) { b::event_inherited(); }

// The parent's Create may set `flip` itself; the placement sets it after all of this.
TSL_EVENT(obj_rotator, Create, 0) {
    self[v::cat] = 2;
    self[v::part] = 8;
    self[v::rot] = 0;
    // Where the turn stands within a full turn, and the full turns made: the round sync carries both.
    self[v::dir] = 0;
    self[v::turns] = 0;
    self[v::w] = 6;
    self[v::h] = 1;
    self[v::snd] = -4;
    self[v::col] = 0;
    self[v::builder] = -4;
    self[v::bg_sprite] = -4;
    self[v::anchor] = b::instance_create_depth(self[v::x], self[v::y], 100, o::obj_rotator_anchor_mask);
    self[v::flip] = 1;
    b::event_inherited();
    self[v::joint] = b::physics_joint_revolute_create(self[v::anchor], self[v::id], self[v::x], self[v::y], 0, self[v::rot],
                                                      true, kMotor, kMotor, true, false);
    self[v::emitter] = b::audio_emitter_create();
}

// The alarm still reads 0 in the step it ran, so each later turn comes a step more than three
// seconds after the one before.
TSL_EVENT(obj_rotator, Step, 0) {
    self[v::image_xscale] = self[v::flip] == 1 ? -1 : 1;
    if (!moving::Paused()) {
        if (self[v::alarm][0] == -1) self[v::alarm][0] = Value(global[g::room_speed]) * 3;
    } else {
        self[v::alarm][0] = -1;
    }
}

// One quarter turn further; the joint angle is never wrapped. Any `flip` but -1 turns down.
TSL_EVENT(obj_rotator, Alarm, 0) {
    Value gain = moving::DistanceGain(self[v::emitter], self[v::x], self[v::y], 100, 800);
    self[v::snd] = b::audio_play_sound_on(self[v::emitter], kTurnSound, false, 1);
    b::audio_sound_gain(self[v::snd], gain, 0);
    self[v::rot] += 90;
    b::physics_joint_set_value(self[v::joint], kUpperLimit, self[v::rot]);
    if (self[v::flip] == -1) {
        b::physics_joint_set_value(self[v::joint], k::phy_joint_motor_speed, kMotor);
        b::physics_joint_set_value(self[v::joint], kUpperLimit, self[v::rot]);
    } else {
        b::physics_joint_set_value(self[v::joint], k::phy_joint_motor_speed, -kMotor);
        b::physics_joint_set_value(self[v::joint], kLowerLimit, -Value(self[v::rot]));
    }
}

TSL_EVENT(obj_rotator, Alarm, 1) { self[v::col] = 0; }

TSL_EVENT(obj_rotator, Draw, 0) { b::draw_self(); }

// Only the last turn's sound is stopped; the joint goes with the pivot's body.
TSL_EVENT(obj_rotator, Destroy, 0) {
    if (b::audio_is_playing(self[v::snd])) b::audio_stop_sound(self[v::snd]);
    utilities::FreeEmitter();
    if (b::instance_exists(self[v::anchor])) b::instance_destroy(self[v::anchor]);
}
TSL_EVENT(obj_rotator, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_rotator_anchor_mask, PreCreate, 0) { b::event_inherited(); }
