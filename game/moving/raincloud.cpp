// The rain cloud: drifts and carries like the thunder cloud, but a car landing on it lets eight
// raindrops fall from a row across its width, with a rain sound (two in winter). It is ready for
// the next shower in the first step its deck is empty. Each peer makes its own showers.
#include "moving.h"
#include "utilities/own_emitter.h"

using namespace tsl;

TSL_EVENT(obj_raincloud, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_raincloud, Create, 0) {
    b::event_inherited();
    self[v::bg_sprite] = -4;
    self[v::left] = 1;
    self[v::right] = 0;
    // Fixed once: a later change of the room speed keeps the cloud's step.
    self[v::spd] = moving::PerStep(3);
    moving::Hang(self, 24, 360, 6);
    self[v::wheel] = -1;
    self[v::w] = 192;
    self[v::h] = 48;
    self[v::hopon] = 0;
    self[v::light] = 1;
    self[v::cat] = 2;
    self[v::part] = 6;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::emitter] = b::audio_emitter_create();
}

// The gain and the emitter follow the cloud also while the game is paused.
TSL_EVENT(obj_raincloud, Step, 0) {
    const bool running = !moving::Paused();
    Value gain = moving::DistanceGain(self[v::emitter], self[v::x], self[v::y], 300, 1000);
    if (running) {
        Value d = self[v::spd];
        moving::Drift(self, d);
        Value wheel = moving::OnDeck(self, o::obj_wheel1);
        if (wheel != -4) {
            if (self[v::light] == 1) {
                self[v::hopon] = 1;
                self[v::light] = 0;
            }
            moving::CarryAlong(self, wheel, d);
        } else {
            self[v::light] = 1;
        }
    }
    if (self[v::hopon] != 1) return;
    for (self[v::i] = 0; self[v::i] < 8; self[v::i] += 1) {
        Value x = Value(self[v::x]) - 96 + self[v::i] * 24;
        Value y = Value(self[v::y]) + b::choose(32, 48, 72, 100, 120);
        b::instance_create_layer(x, y, "instances", o::obj_particle_rain);
    }
    self[v::hopon] = 0;
    if (global[g::winter]) {
        Value first = b::audio_play_sound_on(self[v::emitter], 315, false, 1);
        Value second = b::audio_play_sound_on(self[v::emitter], 316, false, 1);
        b::audio_sound_gain(first, gain, 0);
        b::audio_sound_gain(second, gain, 0);
    } else {
        Value first = b::audio_play_sound_on(self[v::emitter], b::choose(217, 218), false, 1);
        b::audio_sound_gain(first, gain, 0);
    }
}

// Nothing sets the alarm.
TSL_EVENT(obj_raincloud, Alarm, 0) {}

TSL_EVENT(obj_raincloud, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_raincloud, Destroy, 0) {
    TSL_WITH(self[v::anchor]) { b::instance_destroy(); }
    utilities::FreeEmitter();
}
TSL_EVENT(obj_raincloud, CleanUp, 0) { utilities::FreeEmitter(); }
