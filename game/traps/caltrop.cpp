// The caltrop: a loose body dropped on the track that rattles on what it lands on and gives flat
// tyres (the wheel's own collision event sends the flat-tyre body, crediting the caltrop's
// builder). It goes when it comes down on a checkpoint part or falls out of the room. Every peer
// runs it alike; it sends nothing.
#include "traps.h"

using namespace tsl;

TSL_EVENT(obj_crow_foot, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_crow_foot, Create, 0) {
    self[v::bg_sprite] = -4;
    self[v::cat] = 3;
    self[v::part] = 1;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::idle] = 0;
    self[v::impact] = -4;
    self[v::col] = 0;
    self[v::pitch] = 1;
    self[v::emitter] = b::audio_emitter_create();
}

TSL_EVENT(obj_crow_foot, Step, 0) {
    Value gain = traps::GainAt(self[v::x], self[v::y], 50, 300);
    if (traps::Landed()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) {
            self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(301, 302, 303), false, 1);
            b::audio_sound_gain(self[v::impact], gain, 0);
            b::audio_sound_pitch(self[v::impact], self[v::pitch]);
            traps::NextPitch();
        }
    }
    // A playing impact follows the listener.
    if (b::audio_is_playing(self[v::impact])) b::audio_sound_gain(self[v::impact], gain, 0);
    traps::Release();
    if (traps::FallenOut()) b::instance_destroy();
}

TSL_EVENT(obj_crow_foot, Destroy, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_crow_foot, CleanUp, 0) { traps::FreeEmitter(); }
