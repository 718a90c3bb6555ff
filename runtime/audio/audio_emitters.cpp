// Positional sound: emitters, the one listener, the falloff model and the listener masks.
#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/console.h"

namespace {

// Null for an index out of range or a slot never filled. A freed emitter is still returned, with
// active false, so a caller that cares must test the flag.
AudioEmitter* Emitter(int32_t index) {
    if (index < 0 || (size_t)index >= g_Audio.emitters.size()) return nullptr;
    return g_Audio.emitters[(size_t)index];
}

// Used for new and reused slots alike, so nothing set on a slot's former emitter carries over to
// the next one.
void ResetEmitter(AudioEmitter* e) {
    for (int i = 0; i < 3; ++i) e->position[i] = e->velocity[i] = 0;
    e->active = true;
    e->referenceDistance = 100.0f;
    e->maxDistance = 100000.0f;
    e->falloffFactor = 1.0f;
    e->gain = 1.0f;
    e->pitch = 1.0f;
    e->listenerMask = g_Audio.defaultListenerMask;
    e->voices.clear();
}

// Tells the sweep whether a voice still has something to play. A voice with oggPlayed set is live
// by that flag, before the source state is asked; the others must be playing or paused. A voice
// whose sound record is gone is not live.
bool VoiceLive(AudioVoice* v) {
    if (!v->active || !Audio_SoundRecord(v->soundId)) return false;
    if (v->oggPlayed) return true;
    int32_t state = Audio_SourceState(v);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

// Returns the first slot that is empty or freed, or -1 when audio is off or the new engine is not
// in use.
int32_t Audio_EmitterCreate() {
    if (Audio_Off() || !Audio_NewEngine()) return -1;
    size_t slot = g_Audio.emitters.size();
    for (size_t i = 0; i < g_Audio.emitters.size(); ++i) {
        AudioEmitter* e = g_Audio.emitters[i];
        if (!e || !e->active) {
            slot = i;
            break;
        }
    }
    // With no free slot the table grows by 8 null entries and the first of them is used: 8 active
    // emitters give slot 8 and a table of 16. The table holds pointers, so growing it does not
    // move the emitters that voices point to.
    if (slot == g_Audio.emitters.size()) g_Audio.emitters.resize(g_Audio.emitters.size() + 8, nullptr);
    AudioEmitter*& e = g_Audio.emitters[slot];
    if (!e) e = new AudioEmitter();
    ResetEmitter(e);
    return (int32_t)slot;
}

// The object stays in the table, marked inactive, for Audio_EmitterCreate to take again. Voices
// that already have a stop countdown running are not stopped a second time.
void Audio_EmitterFree(int32_t index) {
    if (!Audio_NewEngine()) return;
    AudioEmitter* e = Emitter(index);
    if (!e) return;
    for (AudioVoice* v : e->voices)
        if (v && v->active && v->stopCountdown == 0 && Audio_VoiceSource(v)) Audio_StopVoice(v, false);
    e->active = false;
}

bool Audio_EmitterExists(int32_t index) {
    AudioEmitter* e = Emitter(index);
    return e && e->active;
}

// Stored here and sent to the mixer by the next Audio_EmitterSweep, as is the velocity.
void Audio_EmitterPosition(int32_t index, double x, double y, double z) {
    if (!Audio_NewEngine()) return;
    if (AudioEmitter* e = Emitter(index)) {
        e->position[0] = (float)x;
        e->position[1] = (float)y;
        e->position[2] = (float)z;
    }
}

void Audio_EmitterVelocity(int32_t index, double x, double y, double z) {
    if (!Audio_NewEngine()) return;
    if (AudioEmitter* e = Emitter(index)) {
        e->velocity[0] = (float)x;
        e->velocity[1] = (float)y;
        e->velocity[2] = (float)z;
    }
}

// A negative gain or a NaN fails the comparison and the old gain stays.
void Audio_EmitterGain(int32_t index, double gain) {
    if (!Audio_NewEngine()) return;
    AudioEmitter* e = Emitter(index);
    if (e && gain >= 0) e->gain = (float)gain;
}

// The sweep sends position and velocity but not pitch, so a new pitch is sent to the playing
// voices here. The test is written as a negation so that NaN is refused along with negative
// values.
void Audio_EmitterPitch(int32_t index, double pitch) {
    if (!Audio_NewEngine()) return;
    AudioEmitter* e = Emitter(index);
    if (!e || !(pitch >= 0)) return;
    e->pitch = (float)pitch;
    for (AudioVoice* v : e->voices) {
        if (!v || !v->active || v->stopCountdown != 0 || !Audio_VoiceSource(v)) continue;
        // The source gets the product of both pitches: an emitter at 2.0 with a sound at 0.5 plays
        // at 1.0.
        if (AudioSound* s = Audio_SoundRecord(v->soundId)) alSourcef(Audio_VoiceSource(v), AL_PITCH, e->pitch * s->pitch);
    }
}

// The values are kept on the emitter even when no voice is playing; sources that are playing or
// paused get them at once.
void Audio_EmitterFalloff(int32_t index, double reference, double maximum, double factor) {
    if (!Audio_NewEngine()) return;
    AudioEmitter* e = Emitter(index);
    if (!e) return;
    e->referenceDistance = (float)reference;
    e->maxDistance = (float)maximum;
    e->falloffFactor = (float)factor;
    for (AudioVoice* v : e->voices) {
        if (!v) continue;
        int32_t state = Audio_SourceState(v);
        if (state != AL_PLAYING && state != AL_PAUSED) continue;
        uint32_t source = Audio_VoiceSource(v);
        alSourcef(source, AL_MAX_DISTANCE, e->maxDistance);
        alSourcef(source, AL_REFERENCE_DISTANCE, e->referenceDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
        // The mixer's error stays set until it is read, so one check covers the three calls above.
        if (alGetError()) Console_Main("Error updating emitter\n");
    }
}

// Voices copy the mask in Audio_EmitterAttach, so one already attached keeps the mask it was
// given.
void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask) {
    if (!Audio_NewEngine()) return;
    if (AudioEmitter* e = Emitter(index)) e->listenerMask = mask;
}

// Selects by number: 0 is gain, 1 pitch, 2 to 4 the position and 5 to 7 the velocity, so which
// must lie within 0 to 7. Without an emitter the answer is 1 for pitch and 0 for the rest.
double Audio_EmitterGet(int32_t index, int which) {
    AudioEmitter* e = Audio_NewEngine() ? Emitter(index) : nullptr;
    if (!e) return which == 1 ? 1 : 0;
    switch (which) {
        case 0: return e->gain;
        case 1: return e->pitch;
        case 2: case 3: case 4: return e->position[which - 2];
        default: return e->velocity[which - 5];
    }
}

uint32_t Audio_EmitterGetListenerMask(int32_t index) {
    AudioEmitter* e = Audio_NewEngine() ? Emitter(index) : nullptr;
    return e ? e->listenerMask : 1;
}

// Counts the emitters ever allocated, freed ones among them, since their objects stay in the
// table.
int32_t Audio_EmitterCount() {
    int32_t n = 0;
    for (AudioEmitter* e : g_Audio.emitters)
        if (e) ++n;
    return n;
}

// Fills the first entry that is null or holds an inactive voice and appends only when there is
// none, so the list grows no longer than the most voices held at once.
void Audio_EmitterAttach(AudioEmitter* e, AudioVoice* v) {
    v->emitter = e;
    v->listenerMask = e->listenerMask;
    for (AudioVoice*& slot : e->voices) {
        if (!slot || !slot->active) {
            slot = v;
            return;
        }
    }
    e->voices.push_back(v);
}

// Entries are set to null rather than erased, so the list does not shift under a loop that is
// walking it; Audio_EmitterAttach fills the gaps later.
void Audio_EmitterDetach(AudioVoice* v) {
    if (!v || !v->emitter) return;
    for (AudioVoice*& slot : v->emitter->voices)
        if (slot == v) slot = nullptr;
    v->emitter = nullptr;
}

// Walks every active emitter's voices once a frame: a voice whose sound ended is released, a
// live one follows its emitter.
void Audio_EmitterSweep() {
    for (AudioEmitter* e : g_Audio.emitters) {
        if (!e || !e->active) continue;
        for (AudioVoice*& slot : e->voices) {
            AudioVoice* v = slot;
            if (!v) continue;
            if (!VoiceLive(v)) {
                Audio_ReleaseVoicePlace(v);
                v->active = false;
                v->stopCountdown = 0;
                v->stopped = false;
                // Both ends of the link are cut: the voice forgets its emitter and the entry
                // becomes free for another voice.
                v->emitter = nullptr;
                slot = nullptr;
                continue;
            }
            uint32_t source = Audio_VoiceSource(v);
            // Sent on every pass, changed or not, so a voice attached since the last pass also
            // picks up the emitter's place.
            alSource3f(source, AL_POSITION, e->position[0], e->position[1], e->position[2]);
            alSource3f(source, AL_VELOCITY, e->velocity[0], e->velocity[1], e->velocity[2]);
            if (alGetError()) Console_Main("Error updating emitter\n");
        }
    }
}

// Maps the stored model, 0 to 6, to the mixer's constant; 0 means no falloff with distance. An
// unknown model gives -1.
int32_t Audio_CurrentFalloffModel() {
    static const int32_t kModels[] = {0, AL_INVERSE_DISTANCE, AL_INVERSE_DISTANCE_CLAMPED, AL_LINEAR_DISTANCE,
                                      AL_LINEAR_DISTANCE_CLAMPED, AL_EXPONENT_DISTANCE, AL_EXPONENT_DISTANCE_CLAMPED};
    int32_t m = g_Audio.falloffModel;
    if (m < 0 || m > 6) {
        Console_Main("Audio falloff is an unknown model\n");
        return -1;
    }
    return kModels[m];
}

void Audio_FalloffSetModel(int32_t model) {
    g_Audio.falloffModel = model;
    if (model < 0 || model > 6) {
        Console_Main("Attempting to set audio falloff to unknown model\n");
        return;
    }
    // The constant is looked up from the field stored above, so the store has to come first.
    alDistanceModel(Audio_CurrentFalloffModel());
}

int32_t Audio_FalloffModel() { return g_Audio.falloffModel; }

// The position, velocity and orientation setters only store; this sends the values to the mixer.
// It does nothing until a listener has been made and a context is current.
void Audio_ListenerUpdate() {
    if (!g_Audio.listener || !alcGetCurrentContext()) return;
    const AudioListener& l = *g_Audio.listener;
    alListener3f(AL_POSITION, l.position[0], l.position[1], l.position[2]);
    // Reading the error after each call clears it, so a message names the step that failed and not
    // a later one.
    if (int32_t e = alGetError()) Console_Main("Error setting listener position %d\n", e);
    alListener3f(AL_VELOCITY, l.velocity[0], l.velocity[1], l.velocity[2]);
    if (int32_t e = alGetError()) Console_Main("Error setting listener velocity %d\n", e);
    // The mixer takes the orientation as six floats in one array, the at vector first and then up.
    float orientation[6] = {l.at[0], l.at[1], l.at[2], l.up[0], l.up[1], l.up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
    if (int32_t e = alGetError()) Console_Main("Error setting listener orientation %d\n", e);
}

// Made on first use, so reading the listener's data or gain also creates it, with its default
// values.
static AudioListener* Listener() {
    if (!g_Audio.listener) g_Audio.listener = new AudioListener();
    return g_Audio.listener;
}

void Audio_ListenerPosition(double x, double y, double z) {
    AudioListener* l = Listener();
    l->position[0] = (float)x, l->position[1] = (float)y, l->position[2] = (float)z;
}

void Audio_ListenerVelocity(double x, double y, double z) {
    AudioListener* l = Listener();
    l->velocity[0] = (float)x, l->velocity[1] = (float)y, l->velocity[2] = (float)z;
}

void Audio_ListenerOrientation(double ax, double ay, double az, double ux, double uy, double uz) {
    AudioListener* l = Listener();
    l->at[0] = (float)ax, l->at[1] = (float)ay, l->at[2] = (float)az;
    l->up[0] = (float)ux, l->up[1] = (float)uy, l->up[2] = (float)uz;
}

// Four vectors of three in a row: position at 0, velocity at 3, at at 6 and up at 9.
void Audio_ListenerData(float out[12]) {
    const AudioListener* l = Listener();
    for (int i = 0; i < 3; ++i) {
        out[i] = l->position[i];
        out[3 + i] = l->velocity[i];
        out[6 + i] = l->at[i];
        out[9 + i] = l->up[i];
    }
}

void Audio_MasterGain(double gain) {
    if (!Audio_NewEngine()) return;
    AudioListener* l = Listener();
    // Negative values and NaN both become 0. Unlike the position, the gain goes to the mixer at
    // once.
    l->gain = (float)(gain > 0 ? gain : 0);
    alListenerf(AL_GAIN, l->gain);
}

double Audio_GetMasterGain() { return Listener()->gain; }
uint32_t Audio_GetDefaultListenerMask() { return g_Audio.defaultListenerMask; }
// Read when an emitter is created, so emitters that already exist keep their mask.
void Audio_SetDefaultListenerMask(uint32_t mask) { g_Audio.defaultListenerMask = mask; }
