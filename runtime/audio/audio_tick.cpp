// The once-per-frame update of the audio engine, the events it posts, and the start-of-game
// status event.
#include <atomic>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/async.h"
#include "data/data.h"

void Audio_SetSuspended(bool suspended) { g_Audio.suspended = suspended; }
bool Audio_Suspended() { return g_Audio.suspended; }

void Audio_Tick() {
    if (Audio_Off() || Audio_Suspended() || !Audio_NewEngine()) return;
    const uint64_t now = (uint64_t)Audio_Time();
    if (Mixer_LastMixTime() == 0) Mixer_SetLastMixTime((int64_t)now);
    g_Audio.tickTime = now;
    Mixer_SetFrameTime((int64_t)now);
    AudioGroup_Update();
    if (g_Audio.listener) Audio_ListenerUpdate();
    Audio_CheckError("Audio_Tick Start");
    OggPlayer_Tick();
    // The sounds whose fade may run; each leaves the list once its fade has ended or it has gone.
    // An id whose sound was freed and made again may come twice: a step is the same done twice.
    std::vector<int32_t>& fading = g_Audio.fadingSounds;
    for (size_t k = 0; k < fading.size();) {
        AudioSound* s = Audio_SoundRecord(fading[k]);
        if (s) Audio_FadeStep(&s->gain, s->fadeStartGain, s->fadeTargetGain, &s->fadeStartTime, &s->fadeEndTime, now);
        if (s && s->fadeEndTime != 0) {
            ++k;
            continue;
        }
        if (s) s->fadeListed = false;
        fading[k] = fading.back();
        fading.pop_back();
    }
    for (AudioVoice* v : g_Audio.voices) {
        if (!v->active) continue;
        if (v->stopCountdown != 0) {
            // A soft stop: silent at once, stopped for good in the second update after it.
            if (v->stopCountdown == 1) {
                v->stopCountdown = 2;
            } else if (v->stopCountdown == 2) {
                v->stopCountdown = 3;
                Audio_StopVoice(v, true);
            } else {
                v->stopCountdown = 0;
            }
            continue;
        }
        Audio_FadeStep(&v->gain, v->fadeStartGain, v->fadeTargetGain, &v->fadeStartTime, &v->fadeEndTime, now);
        if (uint32_t source = Audio_VoiceSource(v)) {
            AudioSound* s = Audio_SoundRecord(v->soundId);
            float soundGain = s ? s->gain : 1.0f;
            float emitterGain = v->emitter ? v->emitter->gain : 1.0f;
            alSourcef(source, AL_GAIN, v->gain * soundGain * emitterGain);
        }
    }
    Audio_EmitterSweep();
    Audio_CollectRecordings();
    Audio_ProcessQueues();
    Audio_CheckError("Audio_Tick End");
}

namespace {
std::atomic<AudioEventHook> g_eventHook{nullptr};
}

void Audio_SetEventHook(AudioEventHook hook) { g_eventHook.store(hook); }

void Audio_PostEvent(int32_t map, int32_t buffer, int32_t subtype) {
    if (AudioEventHook hook = g_eventHook.load()) {
        hook(map, buffer, subtype);
        return;
    }
    Async_PostEventWithBuffer(map, buffer, subtype);
}

void Audio_PostSystemStatus() {
    int32_t map = DsMap_CreateFromArgs(2, "event_type", 0.0, "audio_system_status", "status", 0.0, "available");
    Async_PostEvent(map, ASYNC_SYSTEM);
}
