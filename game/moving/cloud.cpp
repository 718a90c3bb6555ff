// The cloud platform: a body hung on an anchor 24 pixels below it. A car that touches it makes it
// puff and, a third of a second later, vanish into its vanishing animation; three seconds after
// that the cloud comes back where it was first made, as new. The first touch of a cloud counts a
// cloud jump for the car. A wheel's touch is told to every peer by the cloud's start position.
#include "editor/editing.h"
#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kPuff = 229;
constexpr int kVanish = 230;
constexpr int kReturn = 13;
constexpr int kPuffSprite = 592;

// Four cloud particles about the cloud; the type's settings, made after each particle, hold for
// the next ones.
void PuffParticles(Inst& self) {
    Value ps = global[g::ps], type = global[g::cloud];
    for (int k = 0; k < 4; ++k) {
        Value px = Value(self[v::x]) + b::irandom(b::choose(-48, 48));
        Value py = Value(self[v::y]) + b::irandom(-36);
        b::part_particles_create(ps, px, py, type, 1);
        b::part_type_direction(type, 0, 180, 0, 0);
        b::part_type_speed(type, 1, 3, 0, 0);
        b::part_type_sprite(type, kPuffSprite, true, true, true);
    }
}

// A sound heard from (x, y) on `emitter`, played once.
void PlayFrom(const Value& emitter, const Value& x, const Value& y, int sound, double full, double falloff) {
    Value gain = moving::DistanceGain(emitter, x, y, full, falloff);
    Value voice = b::audio_play_sound_on(emitter, sound, false, 1);
    b::audio_sound_gain(voice, gain, 0);
}

}  // namespace

TSL_EVENT(obj_cloud, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_cloud, Create, 0) {
    b::event_inherited();
    self[v::bg_sprite] = -4;
    self[v::rot] = 0;
    moving::Hang(self, 24, 360, 12);
    self[v::wheel] = -1;
    self[v::w] = 192;
    self[v::h] = 48;
    self[v::carhit] = 0;
    self[v::destroy] = 0;
    self[v::cat] = 2;
    self[v::part] = 5;
    self[v::builder] = -4;
    self[v::snd] = -4;
    self[v::emitter] = b::audio_emitter_create();
    self[v::col] = moving::kWhite;
}

// Every peer watches its own copy: a wheel's touch is also sent to the others (in every step the
// wheel is there), a car's hull or a movable part only acts here. A touch while paused waits. While
// the level editor edits its level a movable part does not make it vanish: one put beside it, or a
// hammer hanging on it, had it gone from the level for three seconds at a time, and from a save
// made then.
TSL_EVENT(obj_cloud, Step, 0) {
    const bool running = !moving::Paused();
    Value x = self[v::x], y = self[v::y];
    if (b::place_meeting(x, y, o::obj_dynamic_parent) && !editor::EditingLevel()) self[v::destroy] = 1;
    Value wheel = moving::OnDeck(self, o::obj_wheel1);
    if (wheel != -4) {
        // A wheel whose car is gone still makes the cloud vanish, but counts for nobody.
        Value car = at(wheel)[v::creator];
        if (self[v::carhit] == 0 && b::instance_exists(car)) {
            at(car)[v::cloudjumping] += 1;
            self[v::carhit] = 1;
        }
        s::rpc_call(self[v::xstart], self[v::ystart], si::__lf_obj_cloud_step_);
    }
    Value player = moving::OnDeck(self, o::obj_player);
    if (player != -4 && at(player)[v::playerstate] == 1) {
        if (self[v::carhit] == 0) {
            at(player)[v::cloudjumping] += 1;
            self[v::carhit] = 1;
        }
        self[v::destroy] = 1;
    }
    if (self[v::destroy] == 1 && running) {
        Value gain = moving::DistanceGain(self[v::emitter], x, y, 200, 600);
        self[v::destroy] = 0;
        if (!b::audio_is_playing(self[v::snd])) {
            self[v::snd] = b::audio_play_sound_on(self[v::emitter], kPuff, false, 5);
            b::audio_sound_gain(self[v::snd], gain, 0);
        }
        PuffParticles(self);
        if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 3;
    }
}

// The cloud gives way to its vanishing animation. Its own emitter is freed by its Destroy, so the
// vanishing sound plays on the vanishing cloud's.
TSL_EVENT(obj_cloud, Alarm, 0) {
    b::instance_destroy(self[v::anchor]);
    b::instance_destroy();
    Value vanisher = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_cloud_destroy);
    TSL_WITH(vanisher) {
        self[v::sx] = other[v::xstart];
        self[v::sy] = other[v::ystart];
    }
    PlayFrom(at(vanisher)[v::emitter], self[v::x], self[v::y], kVanish, 300, 1000);
}

TSL_EVENT(obj_cloud, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_cloud, Destroy, 0) {
    TSL_WITH(self[v::anchor]) { b::instance_destroy(); }
    utilities::FreeEmitter();
}
TSL_EVENT(obj_cloud, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_cloud_destroy, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_cloud_destroy, Create, 0) {
    self[v::bg_sprite] = -4;
    self[v::sx] = self[v::x];
    self[v::sy] = self[v::y];
    self[v::emitter] = b::audio_emitter_create();
}

// The cloud is back at once when the round is being left, a car has just blown up or the game is
// paused, so that nobody finds a hole where a cloud belongs.
TSL_EVENT(obj_cloud_destroy, Step, 0) {
    if (moving::Control(v::quiting) == 1 || b::instance_exists(o::obj_carexplosion) || global[g::pause] == 1) {
        b::instance_create_layer(self[v::sx], self[v::sy], "instances", o::obj_cloud);
        b::instance_destroy();
    }
}

// The animation has ended: the vanished cloud waits, unseen, for three seconds. Only the first
// end starts the wait.
TSL_EVENT(obj_cloud_destroy, Other, 7) {
    self[v::visible] = false;
    if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] * 3;
}

// Back as a new cloud; the return sound plays on the new cloud's emitter, since this one's goes
// with it.
TSL_EVENT(obj_cloud_destroy, Alarm, 0) {
    Value cloud = b::instance_create_layer(self[v::sx], self[v::sy], "instances", o::obj_cloud);
    b::instance_destroy();
    PlayFrom(at(cloud)[v::emitter], self[v::x], self[v::y], kReturn, 100, 600);
}

TSL_EVENT(obj_cloud_destroy, Destroy, 0) {
    utilities::FreeEmitter();
}
TSL_EVENT(obj_cloud_destroy, CleanUp, 0) { utilities::FreeEmitter(); }

// A touch of the cloud made at (x, y), from whichever peer saw it: the cloud's next step puffs.
TSL_SCRIPT(__lf_obj_cloud_step_) {
    if (!moving::FiniteArgs(args, 2, "__lf_obj_cloud_step_")) return 0;
    Value x = args[0], y = args[1];
    TSL_WITH(o::obj_cloud) {
        if (self[v::xstart] == x && self[v::ystart] == y) self[v::destroy] = 1;
    }
    return 0;
}
