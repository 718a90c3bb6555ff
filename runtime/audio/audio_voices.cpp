// Voices: one playing instance of a sound on one mixer source. Starting (plain, at a position, on
// an emitter), choosing a source when all are busy, stopping, pausing, fades, pitch and position.
#include <algorithm>
#include <cmath>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "audio/ogg_decoder.h"
#include "core/console.h"

namespace {

// The distance limit for sources that play without a place in the world: queue voices and plain
// plays. Plays at a position or on an emitter bring their own limit.
constexpr float kMaxDistance = 100000.0f;
// A voice in a soft stop gets this priority, so it is below that of any ordinary request and
// AllocVoice takes it before a voice that is still heard.
constexpr float kStolenFirst = -1000000000.0f;

// The range is half open: AUDIO_QUEUE_BASE itself is a queue, AUDIO_STREAM_BASE no longer is.
bool IsQueueId(int32_t id) { return id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE; }

// Without an emitter the factor is 1, so the products it goes into stay as they are.
float EmitterGain(const AudioVoice* v) { return v->emitter ? v->emitter->gain : 1.0f; }

float SoundGain(const AudioVoice* v) {
    AudioSound* s = Audio_SoundRecord(v->soundId);
    return s ? s->gain : 1.0f;
}

// Finds a voice in four steps, cheapest loss first: the queue's own voice, one that has ended, a
// new one, and last one stolen from a lower priority. The voice returned may still carry its
// former id and sound, so the caller must go on to Audio_AssignVoice. Null means that all are busy
// with sounds this one may not displace.
AudioVoice* AllocVoice(int32_t sound, float priority) {
    AudioSound* record = Audio_SoundRecord(sound);
    const bool newOgg = record && record->OggPlayed();
    if (IsQueueId(sound))
        if (AudioVoice* v = Audio_FindQueueVoice(sound)) return v;
    // The sources' states a block of voices at a time, in one look each: with the voices ahead
    // busy, each is asked about, and the first free one ends the search.
    constexpr size_t kBlock = 32;
    uint32_t sources[kBlock];
    int32_t states[kBlock];
    size_t blockStart = 0, blockEnd = 0;
    for (size_t i = 0; i < g_Audio.voices.size(); ++i) {
        AudioVoice* v = g_Audio.voices[i];
        // blockEnd starts at 0, so the first pass loads a block at once. With 70 voices the blocks
        // are 0 to 31, 32 to 63 and 64 to 69, and std::min keeps the last one inside the list.
        if (i == blockEnd) {
            blockStart = i;
            blockEnd = std::min(i + kBlock, g_Audio.voices.size());
            for (size_t k = blockStart; k < blockEnd; ++k) sources[k - blockStart] = Audio_VoiceSource(g_Audio.voices[k]);
            Mixer_GetSourceStates(sources, (int32_t)(blockEnd - blockStart), states);
        }
        // soundId outlives the end of a sound, so a voice last used by a queue is known here even
        // when inactive. While its source still holds queued buffers it must not go to another
        // sound.
        if (IsQueueId(v->soundId)) {
            int32_t queued = 0;
            alGetSourcei(Audio_VoiceSource(v), AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) continue;
        }
        if (!v->active) return v;
        if (!v->oggPlayed) {
            // A voice without a source reads 0, one whose source is gone is asked as before.
            const size_t k = i - blockStart;
            int32_t state = sources[k] == 0 ? 0 : states[k] >= 0 ? states[k] : Audio_SourceState(v);
            // A sample that ran to its end is noticed only by its source's state, since nothing
            // has cleared the voice's active flag. It is finished here, so that its emitter, id
            // and buffer are let go before the new sound moves in.
            if (state == AL_STOPPED || state == AL_INITIAL) {
                Audio_FinishVoice(v);
                return v;
            }
        } else if (v->stopped && newOgg && v->stopCountdown == 0) {
            // A voice stopped in the decoder goes only to another sound the decoder plays.
            // Audio_FinishVoice is not called on this path, so the emitter is let go here, and
            // Audio_AssignVoice clears the old id and count.
            Audio_EmitterDetach(v);
            return v;
        }
    }
    // Each voice needs a source of its own, so the smaller of the two numbers decides: a limit of
    // 128 with 64 sources gives at most 64 voices.
    if ((int32_t)g_Audio.voices.size() < g_Audio.voiceLimit &&
        g_Audio.voices.size() < g_Audio.sources.size()) {
        AudioVoice* v = new AudioVoice();
        // Taken before the push, so it equals the voice's index in g_Audio.voices. The same number
        // is its source, its decoder channel and its place in voiceIds and voiceSounds; reordering
        // the voices would break all of these.
        v->sourceIndex = (int32_t)g_Audio.voices.size();
        v->listenerMask = g_Audio.defaultListenerMask;
        g_Audio.voices.push_back(v);
        Audio_AddVoicePlace(v);
        return v;
    }
    AudioVoice* victim = nullptr;
    for (AudioVoice* v : g_Audio.voices) {
        // Only a strictly lower priority can be displaced, so an equal one keeps its voice. A
        // voice the decoder plays is left out unless the new sound is played by the decoder too.
        if (!(v->priority < priority) || (v->oggPlayed && !newOgg)) continue;
        // The lowest priority wins, and among equals the first in the list: with voices at 3, 1
        // and 1 and a request of 2, the second voice is taken.
        if (!victim || v->priority < victim->priority) victim = v;
    }
    if (!victim) return nullptr;
    // The source is needed now, so the soft stop, which takes several updates, will not do.
    Audio_StopVoice(victim, true);
    return victim;
}

// The checks and the voice every play operation starts with; null when it cannot play. *failure
// is the result to give then.
AudioVoice* BeginPlay(int32_t sound, double priority, bool loop, int32_t missingGroup, int32_t* failure) {
    // The record and the group are checked before a voice is looked for, so a play that must fail
    // steals no voice from a sound that is running.
    AudioSound* s = Audio_SoundRecord(sound);
    if (!s) {
        Console_Main("Error: no sound exists for soundid %d\n", sound);
        *failure = 0;
        return nullptr;
    }
    if (!AudioGroup_IsLoaded(s->group)) {
        Console_Main("%s: Audio Group %d is not loaded\n", Audio_SoundName(sound), s->group);
        *failure = missingGroup;
        return nullptr;
    }
    AudioVoice* v = AllocVoice(sound, (float)priority);
    if (!v) {
        *failure = -1;
        return nullptr;
    }
    // From here on the voice has a new id, and the id given out for its earlier sound no longer
    // finds it.
    Audio_AssignVoice(v, sound);
    v->loop = loop;
    v->priority = (float)priority;
    v->gain = 1.0f;
    // A fade left over from the voice's earlier sound would otherwise go on in Audio_Tick and move
    // the gain of the new one.
    v->fadeEndTime = 0;
    return v;
}

// Starts the source in one of three ways: a queue's buffers are already on it, a decoded sound is
// handed to the OGG player, and a sample has its buffer attached here. BeginPlay and the source's
// gain, pitch and position come first, so the first samples heard already have them.
bool StartVoice(AudioSound* s, AudioVoice* v) {
    uint32_t source = Audio_VoiceSource(v);
    bool ok = false;
    if (s->isQueue) {
        alSourcePlay(source);
        ok = true;
    } else if (s->OggPlayed()) {
        if (s->streamed && !s->streamPath) OggPlayer_ResolveStreamFile(s);
        // The source index serves as the decoder's channel number; stopping, pausing, seeking and
        // asking the position use the same number.
        ok = OggPlayer_Play(v->sourceIndex, s, v->loop, s->startPosition, v->listenerMask, -1) != -1;
    } else if (s->mixerBuffer != 0 && s->mixerBuffer != 0xffffffffu) {
        // Attaching the buffer comes before looping, play and offset, as the last two have nothing
        // to act on without it.
        alSourcei(source, AL_BUFFER, (int32_t)s->mixerBuffer);
        alBufferSetName(s->mixerBuffer, s->fileName ? s->fileName : "");
        if (alGetError() != 0) Console_Main("Error setting sample buffer\n");
        alSourcei(source, AL_LOOPING, v->loop ? 1 : 0);
        alSetDefaultListenerMask(v->listenerMask);
        alSourcePlay(source);
        // Play restarts a source at its beginning, so the start position is set after it.
        if (s->startPosition > 0) {
            alSourcef(source, AL_SEC_OFFSET, s->startPosition);
            Audio_CheckError("set track position offset failed");
        }
        ok = true;
    }
    if (ok) {
        // The mark of an earlier immediate stop must go: with it left, Audio_IsPlaying would deny
        // the new sound and AllocVoice could give its voice away.
        v->stopped = false;
        v->oggPlayed = s->OggPlayed();
        v->active = true;
    } else {
        // Audio_PlaySound attaches the voice before the start, so a start that fails has to undo
        // that.
        Audio_EmitterDetach(v);
    }
    return ok;
}

// A voice id reaches one voice at most, and only one that is active and not stopping. A sound id
// reaches every voice whose place holds that sound, including those in a soft stop, so f has to
// check the voice's state itself.
template <typename F>
void ForVoicesOf(int32_t id, F f) {
    if (id >= AUDIO_VOICE_BASE) {
        if (AudioVoice* v = Audio_FindVoice(id)) f(v);
        return;
    }
    // The count answers at once for a sound that no voice holds, which saves the walk over the
    // places.
    if (!g_Audio.voicePlacesOfSound.count(id)) return;
    const std::vector<int32_t>& sounds = g_Audio.voiceSounds;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i] == id) f(g_Audio.voices[i]);
}

}  // namespace

namespace {

// A place that holds no voice's sound: a new voice's, and an ended one's.
constexpr int32_t kNoSound = -1;

// Keeps how many places hold a sound. An entry is erased when it reaches zero, because ForVoicesOf
// takes its mere presence as a sign that some voice has the sound: two voices of sound 7 count 2,
// then 1, then no entry.
void CountSoundPlace(int32_t sound, int32_t change) {
    if (sound == kNoSound) return;
    int32_t& n = g_Audio.voicePlacesOfSound[sound];
    n += change;
    if (n <= 0) g_Audio.voicePlacesOfSound.erase(sound);
}

}  // namespace

// Gives the voice a new id and sound and keeps four tables in step. What the place held before is
// taken out first, while voiceIds and voiceSounds still tell what it was; a place already released
// holds 0 and kNoSound, and both removals pass over it.
void Audio_AssignVoice(AudioVoice* v, int32_t sound) {
    const size_t place = (size_t)v->sourceIndex;
    if (g_Audio.voiceIds[place] >= AUDIO_VOICE_BASE) g_Audio.voicePlaceOfId.erase(g_Audio.voiceIds[place]);
    CountSoundPlace(g_Audio.voiceSounds[place], -1);
    v->voiceId = g_Audio.nextVoiceId++;
    v->soundId = sound;
    g_Audio.voiceIds[place] = v->voiceId;
    g_Audio.voiceSounds[place] = sound;
    g_Audio.voicePlaceOfId[v->voiceId] = (int32_t)place;
    CountSoundPlace(sound, 1);
}

// Must follow each push to g_Audio.voices, so that both tables have an entry for every voice;
// Audio_AssignVoice indexes them without a check.
void Audio_AddVoicePlace(const AudioVoice*) {
    g_Audio.voiceSounds.push_back(kNoSound);
    g_Audio.voiceIds.push_back(0);
}

// An ended voice's place holds nothing: its id and its sound's count go when it ends, not when a
// later sound takes the place, so a sound that has ended leaves the tables as they were before it.
void Audio_ReleaseVoicePlace(const AudioVoice* v) {
    const size_t place = (size_t)v->sourceIndex;
    // Releasing twice, or after the place went to another id, does nothing. That way the sound's
    // count drops once for each assignment and not below what the other voices hold.
    if (place >= g_Audio.voiceIds.size() || g_Audio.voiceIds[place] != v->voiceId || v->voiceId < AUDIO_VOICE_BASE)
        return;
    g_Audio.voicePlaceOfId.erase(v->voiceId);
    CountSoundPlace(g_Audio.voiceSounds[place], -1);
    g_Audio.voiceIds[place] = 0;
    g_Audio.voiceSounds[place] = kNoSound;
}

// The four tables refer to one another by place and id, so they are emptied together. The voices
// themselves are not touched: one that stays in use would need a place again before
// Audio_AssignVoice may see it.
void Audio_ClearVoicePlaces() {
    g_Audio.voiceSounds.clear();
    g_Audio.voiceIds.clear();
    g_Audio.voicePlaceOfId.clear();
    g_Audio.voicePlacesOfSound.clear();
}

// Gives 0 for a null voice or an index outside the sources. OpenAL uses 0 for no source, so
// callers can test the result directly.
uint32_t Audio_VoiceSource(const AudioVoice* v) {
    if (!v || v->sourceIndex < 0 || (size_t)v->sourceIndex >= g_Audio.sources.size()) return 0;
    return g_Audio.sources[(size_t)v->sourceIndex];
}

// The 0 for a voice without a source equals none of the AL states, so such a voice counts as
// neither playing, paused nor stopped.
int32_t Audio_SourceState(const AudioVoice* v) {
    uint32_t source = Audio_VoiceSource(v);
    if (source == 0) return 0;
    int32_t state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// A voice in a soft stop is not found, though it stays active for some updates. So its id is dead
// to the script at once, and setting its gain cannot make the fading-out voice audible again.
AudioVoice* Audio_FindVoice(int32_t voiceId) {
    // Voice ids are given out once each, so a voice id names one place at most.
    if (voiceId >= AUDIO_VOICE_BASE) {
        auto found = g_Audio.voicePlaceOfId.find(voiceId);
        if (found == g_Audio.voicePlaceOfId.end()) return nullptr;
        AudioVoice* v = g_Audio.voices[(size_t)found->second];
        return v->active && v->stopCountdown == 0 ? v : nullptr;
    }
    const std::vector<int32_t>& ids = g_Audio.voiceIds;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == voiceId) {
            AudioVoice* v = g_Audio.voices[i];
            if (v->active && v->stopCountdown == 0) return v;
        }
    return nullptr;
}

// Unlike Audio_FindVoice this does not ask for an active voice: a queue that was prepared or has
// run out still owns its voice, because soundId stays until another sound is assigned. AllocVoice
// relies on it to keep a queue on one voice.
AudioVoice* Audio_FindQueueVoice(int32_t queue) {
    for (AudioVoice* v : g_Audio.voices)
        if (v && v->soundId == queue && v->stopCountdown == 0) return v;
    return nullptr;
}

// Reserves and sets up a voice for a queue but does not start it; active is left alone and is set
// by StartVoice. Null when no voice can be had at the queue's priority.
AudioVoice* Audio_PrepareQueueVoice(int32_t queueId, AudioSound* queue) {
    constexpr float kQueuePriority = 10.0f;
    AudioVoice* v = AllocVoice(queueId, kQueuePriority);
    if (!v) return nullptr;
    Audio_AssignVoice(v, queueId);
    v->loop = false;
    v->priority = kQueuePriority;
    v->gain = 1.0f;
    v->fadeEndTime = 0;
    v->listenerMask = g_Audio.defaultListenerMask;
    uint32_t source = Audio_VoiceSource(v);
    alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
    alSourcef(source, AL_GAIN, queue->gain);
    alSourcef(source, AL_PITCH, queue->pitch);
    // Relative to the listener and at zero, the source sits on the listener wherever it moves, so
    // the sound is neither panned nor weakened by distance.
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    alSourcei(source, AL_DISTANCE_MODEL, 0);
    return v;
}

// Gives the new voice's id, 0 for an unknown sound, and -1 when the group is not loaded, no voice
// is free or the queue is already playing.
int32_t Audio_PlaySoundSimple(int32_t sound, double priority, bool loop) {
    if (!Audio_NewEngine()) return -1;
    int32_t failure = -1;
    AudioVoice* v = BeginPlay(sound, priority, loop, -1, &failure);
    if (!v) return failure;
    AudioSound* s = Audio_SoundRecord(sound);
    uint32_t source = Audio_VoiceSource(v);
    // A queue gets its own voice back from AllocVoice, and that one may be running. Playing a
    // source that already plays would start it again from the beginning.
    if (IsQueueId(sound) && Audio_SourceState(v) == AL_PLAYING) return -1;
    // alGetError also clears the error, so one left by earlier calls is reported here and not
    // blamed on the calls below.
    if (int32_t e = alGetError()) Console_Main("Error before playing sample %d\n", e);
    v->listenerMask = g_Audio.defaultListenerMask;
    alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
    alSourcef(source, AL_GAIN, s->gain);
    alSourcef(source, AL_PITCH, s->pitch);
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    StartVoice(s, v);
    if (int32_t e = alGetError()) Console_Main("Error playing simple sound %d\n", e);
    return v->voiceId;
}

// Plays at a fixed place in the world. A group that is not loaded gives 0 here, where the plain
// play gives -1; a missing voice gives -1 in both.
int32_t Audio_PlaySoundAt(int32_t sound, double x, double y, double z, double reference, double maximum,
                          double factor, bool loop, double priority) {
    if (!Audio_NewEngine()) return -1;
    int32_t failure = -1;
    AudioVoice* v = BeginPlay(sound, priority, loop, 0, &failure);
    if (!v) return failure;
    AudioSound* s = Audio_SoundRecord(sound);
    uint32_t source = Audio_VoiceSource(v);
    if (alGetError()) Console_Main("Error prior to playing sample\n");
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_GAIN, s->gain);
    alSourcef(source, AL_PITCH, s->pitch);
    if (alGetError()) Console_Main("Error setting sample buffer\n");
    alSourcef(source, AL_MAX_DISTANCE, (float)maximum);
    // The falloff model is read once, at the start of the sound.
    alSourcei(source, AL_DISTANCE_MODEL, Audio_CurrentFalloffModel());
    if (alGetError()) Console_Main("Error playing sample\n");
    alSourcef(source, AL_REFERENCE_DISTANCE, (float)reference);
    alSourcef(source, AL_ROLLOFF_FACTOR, (float)factor);
    alSource3f(source, AL_POSITION, (float)x, (float)y, (float)z);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    if (alGetError()) Console_Main("Error updating sample position\n");
    StartVoice(s, v);
    return v->voiceId;
}

int32_t Audio_PlaySound(int32_t emitterIndex, int32_t sound, bool loop, double priority) {
    if (!Audio_NewEngine()) return -1;
    if (int32_t e = alGetError()) Console_Main("Error prior to playing sample 2 %d\n", e);
    // The emitter is checked before BeginPlay, so a bad index or an inactive emitter costs no
    // other sound its voice.
    if (emitterIndex < 0 || (size_t)emitterIndex >= g_Audio.emitters.size()) return -1;
    AudioEmitter* emitter = g_Audio.emitters[(size_t)emitterIndex];
    if (!emitter || !emitter->active) {
        Console_Main("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
        return -1;
    }
    int32_t failure = -1;
    AudioVoice* v = BeginPlay(sound, priority, loop, 0, &failure);
    if (!v) return failure;
    AudioSound* s = Audio_SoundRecord(sound);
    uint32_t source = Audio_VoiceSource(v);
    // Attached before the start, so that the voice is tied to its emitter by the time it is
    // active; StartVoice detaches it again if nothing starts.
    Audio_EmitterAttach(emitter, v);
    if (int32_t e = alGetError()) Console_Main("Error prior to playing sample %d\n", e);
    alSourcei(source, AL_SOURCE_RELATIVE, 0);
    alSourcef(source, AL_MAX_DISTANCE, emitter->maxDistance);
    alSourcei(source, AL_DISTANCE_MODEL, Audio_CurrentFalloffModel());
    // The voice's own gain is still 1 from BeginPlay and is left out. A sound at 0.5 on an emitter
    // at 0.8 starts at 0.4, the same product Audio_Tick sets afterwards.
    alSourcef(source, AL_GAIN, s->gain * emitter->gain);
    alSourcef(source, AL_PITCH, emitter->pitch * s->pitch);
    alSourcef(source, AL_REFERENCE_DISTANCE, emitter->referenceDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
    alSource3f(source, AL_POSITION, emitter->position[0], emitter->position[1], emitter->position[2]);
    alSource3f(source, AL_VELOCITY, emitter->velocity[0], emitter->velocity[1], emitter->velocity[2]);
    StartVoice(s, v);
    if (int32_t e = alGetError()) Console_Main("Error playing sample %d\n", e);
    return v->voiceId;
}

// An immediate stop ends the sound now; a soft one silences it and leaves the stop itself to
// Audio_Tick. An inactive voice is ignored unless it last served a queue, whose buffers may still
// be on the source.
void Audio_StopVoice(AudioVoice* v, bool immediate) {
    if (!v || (!v->active && !IsQueueId(v->soundId))) return;
    if (immediate) {
        v->stopped = true;
        // A decoded sound is only told to stop here. The voice stays active with stopped set, and
        // so is not yet free for a sample.
        if (v->oggPlayed) {
            OggPlayer_StopChannel(v->sourceIndex);
            return;
        }
        alSourceStop(Audio_VoiceSource(v));
        if (int32_t e = alGetError()) Console_Main("Error stopping sound %d error code %d\n", v->soundId, e);
        Audio_FinishVoice(v);
        return;
    }
    // A second soft stop must not set the countdown back, or repeated calls would put off the real
    // stop for as long as they came.
    if (v->stopCountdown != 0) return;
    // Audio_Tick carries it on: the first update makes it 2, the second makes it 3 and stops the
    // voice immediately. A sample is finished there and back at 0; a decoded sound goes from 3 to
    // 0 in the third update.
    v->stopCountdown = 1;
    // Stays silent because Audio_Tick skips the fade and the gain of a voice whose countdown is
    // not 0.
    v->gain = 0.0f;
    v->priority = kStolenFirst;
    alSourcef(Audio_VoiceSource(v), AL_GAIN, 0.0f);
}

// Returns an ended voice to the free ones. The place is released while voiceId still matches it,
// and the voice is already inactive when its queue is processed. soundId is kept, which the queue
// check here and Audio_FindQueueVoice need.
void Audio_FinishVoice(AudioVoice* v) {
    if (!v) return;
    Audio_EmitterDetach(v);
    Audio_ReleaseVoicePlace(v);
    v->active = false;
    v->stopCountdown = 0;
    v->stopped = false;
    if (IsQueueId(v->soundId)) Audio_ProcessQueue(v, v->soundId, true);
    // Takes the buffers off the source, since OpenAL will not delete a buffer that is still
    // attached. This is allowed only on a source that is not playing or paused, hence the stop
    // before it in Audio_StopVoice.
    alSourcei(Audio_VoiceSource(v), AL_BUFFER, 0);
}

void Audio_StopSound(int32_t id) {
    if (!Audio_NewEngine()) return;
    if (id >= AUDIO_VOICE_BASE) {
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    // For a sound id, every voice of it is stopped softly. Decoded voices already stopped for good
    // stay active for a while and are passed over.
    for (AudioVoice* v : g_Audio.voices)
        if (v->soundId == id && !v->stopped) Audio_StopVoice(v, false);
}

void Audio_StopAll() {
    if (!Audio_NewEngine()) return;
    for (AudioVoice* v : g_Audio.voices) Audio_StopVoice(v, false);
}

void Audio_StopAllImmediately() {
    if (Audio_Off() || !Audio_NewEngine()) return;
    for (AudioVoice* v : g_Audio.voices) Audio_StopVoice(v, true);
}

void Audio_StopGroup(int32_t group) {
    if (!Audio_NewEngine()) return;
    for (AudioVoice* v : g_Audio.voices) {
        // An ended voice keeps its last soundId, so without this test its old sound's group would
        // still be matched.
        if (!v->active) continue;
        AudioSound* s = Audio_SoundRecord(v->soundId);
        if (s && s->group == group) Audio_StopVoice(v, false);
    }
}

static void PauseVoice(AudioVoice* v) {
    if (!v->active || !Audio_SoundRecord(v->soundId)) return;
    if (v->oggPlayed) {
        OggPlayer_PauseChannel(v->sourceIndex);
        return;
    }
    // Only a playing source is paused, so one that has ended is not turned into one that
    // ResumeVoice would start.
    if (Audio_SourceState(v) != AL_PLAYING) return;
    alSourcePause(Audio_VoiceSource(v));
    if (int32_t e = alGetError()) Console_Main("Error pausing sound %d error code %d\n", v->soundId, e);
}

static void ResumeVoice(AudioVoice* v) {
    if (!v->active || !Audio_SoundRecord(v->soundId)) return;
    if (v->oggPlayed) {
        OggPlayer_ResumeChannel(v->sourceIndex);
        return;
    }
    // Playing a source that is not paused would start it from the beginning, so only paused ones
    // go on.
    if (Audio_SourceState(v) != AL_PAUSED) return;
    alSetDefaultListenerMask(v->listenerMask);
    alSourcePlay(Audio_VoiceSource(v));
    if (int32_t e = alGetError()) Console_Main("Error resuming sound %d error code %d\n", v->soundId, e);
}

void Audio_PauseSound(int32_t id) {
    if (Audio_NewEngine()) ForVoicesOf(id, PauseVoice);
}
void Audio_ResumeSound(int32_t id) {
    if (Audio_NewEngine()) ForVoicesOf(id, ResumeVoice);
}
void Audio_PauseAll() {
    if (!Audio_NewEngine()) return;
    for (AudioVoice* v : g_Audio.voices)
        if (v->active) PauseVoice(v);
}
void Audio_ResumeAll() {
    if (!Audio_NewEngine()) return;
    for (AudioVoice* v : g_Audio.voices)
        if (v->active) ResumeVoice(v);
}

// True if at least one voice of the id is playing or paused; a paused sound still counts as
// playing.
bool Audio_IsPlaying(int32_t id) {
    if (!Audio_NewEngine()) return false;
    bool playing = false;
    ForVoicesOf(id, [&](AudioVoice* v) {
        // A voice stopped for good waits for its decoder thread to let it go; it no longer plays.
        if (playing || !v->active || v->stopped || v->stopCountdown != 0 || !Audio_SoundRecord(v->soundId)) return;
        // For a decoded voice the source is not asked: being active and not stopped is enough, so
        // a source that has run dry for a moment does not look like the end of the sound.
        int32_t state = v->oggPlayed ? AL_PLAYING : Audio_SourceState(v);
        playing = state == AL_PLAYING || state == AL_PAUSED;
    });
    return playing;
}

// One paused voice is enough: of three voices of a sound, one paused and two playing give true,
// and Audio_IsPlaying is true as well.
bool Audio_IsPaused(int32_t id) {
    if (!Audio_NewEngine()) return false;
    bool paused = false;
    ForVoicesOf(id, [&](AudioVoice* v) {
        if (!paused && v->active && Audio_SourceState(v) == AL_PAUSED) paused = true;
    });
    return paused;
}

namespace {

// The audio clock, read at most once for a whole gain setting: a group's fades all start together.
struct FadeClock {
    uint64_t now = 0;
    bool read = false;
    uint64_t Now() {
        if (!read) {
            now = (uint64_t)Audio_Time();
            read = true;
        }
        return now;
    }
};

// No number, a negative one or one past a float's range (a script's product of volumes read from a
// file) is silence; an infinite gain would make every fade from it infinite too.
float SaneGain(float gain) { return !(gain >= 0) || std::isinf(gain) ? 0.0f : gain; }

// A sound id sets the gain shared by its voices, a voice id the factor of that voice alone; what
// is heard is the product of voice, sound and emitter gain. With a time above 0 only a fade is
// noted, and Audio_Tick moves the gain.
void SetGain(int32_t id, float gain, int32_t milliseconds, FadeClock& clock) {
    gain = SaneGain(gain);
    if (id >= 0 && id < AUDIO_VOICE_BASE) {
        AudioSound* s = Audio_SoundRecord(id);
        if (!s) return;
        // Only a setting to another gain is counted: one to the gain the sound has (a fade that
        // holds it, or the end of a fade) leaves a sound that sat at a group's gain sitting there.
        if (gain != s->gain) ++g_Audio.soundGainChanges;
        if (milliseconds > 0) {
            const uint64_t now = clock.Now();
            // Starts from the gain reached so far, so a fade that replaces a running one makes no
            // jump.
            s->fadeStartGain = s->gain;
            s->fadeTargetGain = gain;
            s->fadeStartTime = now;
            // The audio clock counts in microseconds: 500 milliseconds end 500000 after now.
            s->fadeEndTime = now + (uint64_t)milliseconds * 1000;
            // Streams are not faded.
            if (!s->fadeListed && id < AUDIO_STREAM_BASE) {
                // The flag keeps a sound in the list once, however often its fade is begun anew;
                // Audio_Tick clears it when the sound leaves the list.
                s->fadeListed = true;
                g_Audio.fadingSounds.push_back(id);
            }
            return;
        }
        // The same gain while a fade runs is not skipped, as the setting still has to end that
        // fade.
        if (gain == s->gain && s->fadeEndTime == 0) return;
        s->gain = gain;
        s->fadeEndTime = 0;
        // The sources are set at once rather than at the next update. Voices in a soft stop are
        // passed over, as this would make them heard again.
        ForVoicesOf(id, [&](AudioVoice* v) {
            if (v->active && v->stopCountdown == 0 && Audio_VoiceSource(v))
                alSourcef(Audio_VoiceSource(v), AL_GAIN, v->gain * s->gain * EmitterGain(v));
        });
        return;
    }
    AudioVoice* v = Audio_FindVoice(id);
    if (!v) return;
    if (milliseconds > 0) {
        const uint64_t now = clock.Now();
        v->fadeStartGain = v->gain;
        v->fadeTargetGain = gain;
        v->fadeStartTime = now;
        v->fadeEndTime = now + (uint64_t)milliseconds * 1000;
        return;
    }
    if (gain == v->gain && v->fadeEndTime == 0) return;
    v->gain = gain;
    v->fadeEndTime = 0;
    if (v->active && v->stopCountdown == 0 && Audio_VoiceSource(v))
        alSourcef(Audio_VoiceSource(v), AL_GAIN, SoundGain(v) * v->gain * EmitterGain(v));
}

}  // namespace

// Only a fade reads the clock, and once for a whole group: the games set the gains of whole groups,
// fading, in every step, and a clock read for each of their sounds came to more than the setting.
void Audio_SoundGain(int32_t id, float gain, int32_t milliseconds) {
    if (!Audio_NewEngine()) return;
    FadeClock clock;
    SetGain(id, gain, milliseconds, clock);
}

// Gives the gain reached so far, not the target of a running fade, and 0 for an id that finds
// nothing, including a voice in a soft stop.
double Audio_GetSoundGain(int32_t id) {
    if (!Audio_NewEngine()) return 0;
    if (id >= AUDIO_VOICE_BASE) {
        AudioVoice* v = Audio_FindVoice(id);
        return v ? v->gain : 0;
    }
    AudioSound* s = Audio_SoundRecord(id);
    return s ? s->gain : 0;
}

void Audio_SoundPitch(int32_t id, float pitch) {
    if (!Audio_NewEngine()) return;
    // Written as a negated test so that a pitch that is no number is caught too: it becomes
    // 0.0039, as do 0 and negative values, while 1000 is cut to 256 below.
    if (!(pitch >= 0.0039f)) pitch = 0.0039f;
    if (pitch > 256.0f) pitch = 256.0f;
    if (id >= AUDIO_VOICE_BASE) {
        AudioVoice* v = Audio_FindVoice(id);
        if (!v) return;
        v->pitch = pitch;
        alSourcef(Audio_VoiceSource(v), AL_PITCH, pitch);
        return;
    }
    AudioSound* s = Audio_SoundRecord(id);
    if (!s) return;
    s->pitch = pitch;
    // Unlike a fade of the gain, nothing in Audio_Tick sets the pitch again, so the sources are
    // changed here. A sound at 1.5 on an emitter at 2 plays at 3.
    for (AudioVoice* v : g_Audio.voices)
        if (v->active && v->soundId == id && v->stopCountdown == 0)
            alSourcef(Audio_VoiceSource(v), AL_PITCH, pitch * (v->emitter ? v->emitter->pitch : 1.0f));
}

double Audio_GetSoundPitch(int32_t id) {
    if (!Audio_NewEngine()) return 1;
    if (id >= AUDIO_VOICE_BASE) {
        AudioVoice* v = Audio_FindVoice(id);
        return v ? v->pitch : 1;
    }
    AudioSound* s = Audio_SoundRecord(id);
    return s ? s->pitch : 1;
}

// Only the voice's record changes here. StartVoice and ResumeVoice are where this code hands the
// mask to the mixer.
void Audio_SetVoiceListenerMask(int32_t id, uint32_t mask) {
    if (!Audio_NewEngine()) return;
    if (AudioVoice* v = id >= AUDIO_VOICE_BASE ? Audio_FindVoice(id) : nullptr) v->listenerMask = mask;
}

uint32_t Audio_GetVoiceListenerMask(int32_t id) {
    if (!Audio_NewEngine()) return 1;
    AudioVoice* v = id >= AUDIO_VOICE_BASE ? Audio_FindVoice(id) : nullptr;
    return v ? v->listenerMask : 1;
}

// In seconds, or -1 when the sound is unknown or its buffer cannot be measured. A voice id is
// turned into its sound's id first.
double Audio_GetSoundLength(int32_t id) {
    if (!Audio_NewEngine()) return -1;
    if (id >= AUDIO_VOICE_BASE) {
        AudioVoice* v = Audio_FindVoice(id);
        if (!v) return -1;
        id = v->soundId;
    }
    AudioSound* s = Audio_SoundRecord(id);
    if (!s) return -1;
    // A length above 0 is kept in the record, so the decoder or the mixer is asked until one is
    // found and not after that.
    if (s->length > 0) return s->length;
    if (s->OggPlayed()) {
        s->length = OggPlayer_Length(s);
    } else if (s->mixerBuffer != 0 && s->mixerBuffer != 0xffffffffu) {
        int32_t size = 0, channels = 0, bits = 0, frequency = 0;
        alGetBufferi(s->mixerBuffer, AL_SIZE, &size);
        alGetBufferi(s->mixerBuffer, AL_CHANNELS, &channels);
        alGetBufferi(s->mixerBuffer, AL_BITS, &bits);
        alGetBufferi(s->mixerBuffer, AL_FREQUENCY, &frequency);
        // Fewer than 8 bits would make the bytes per sample 0, and the divisions below need all
        // three values above 0.
        if (alGetError() != 0 || channels <= 0 || bits < 8 || frequency <= 0) return -1;
        // Bytes to frames: 176400 bytes in 2 channels of 16 bits are 44100 frames, which at 44100
        // Hz last 1 second.
        uint32_t frames = (uint32_t)size / (uint32_t)channels / ((uint32_t)bits / 8);
        s->length = (float)frames / (float)frequency;
    }
    return s->length;
}

void Audio_SetTrackPos(int32_t id, float seconds) {
    if (!Audio_NewEngine()) return;
    // A negative time and one that is no number both become 0.
    if (!(seconds >= 0)) seconds = 0;
    if (IsQueueId(id)) {
        Console_Main("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id >= 0 && id < AUDIO_VOICE_BASE) {
        AudioSound* s = Audio_SoundRecord(id);
        // For a sound id this is where later plays begin; running voices are not moved. With a
        // length of 3 seconds 2.5 is taken and 3 leaves the old start. An unknown length reads -1,
        // so no position passes.
        if (s && seconds < Audio_GetSoundLength(id)) s->startPosition = seconds;
        return;
    }
    AudioVoice* v = Audio_FindVoice(id);
    if (!v) return;
    if (v->oggPlayed) {
        // The decoder has to seek, because the source holds only the blocks decoded so far.
        OggPlayer_SeekChannel(v->sourceIndex, seconds);
        return;
    }
    int32_t state = Audio_SourceState(v);
    if (state != AL_PLAYING && state != AL_PAUSED) return;
    alSourcef(Audio_VoiceSource(v), AL_SEC_OFFSET, seconds);
    Audio_CheckError("Set track position failed");
}

double Audio_GetTrackPos(int32_t id) {
    if (!Audio_NewEngine()) return 0;
    AudioVoice* v = nullptr;
    if (id >= AUDIO_VOICE_BASE) {
        v = Audio_FindVoice(id);
    } else if (IsQueueId(id)) {
        v = Audio_FindQueueVoice(id);
    } else if (id >= 0) {
        AudioSound* s = Audio_SoundRecord(id);
        return s ? s->startPosition : 0;
    }
    AudioSound* s = v ? Audio_SoundRecord(v->soundId) : nullptr;
    if (!s) return 0;
    uint32_t source = Audio_VoiceSource(v);
    if (!v->oggPlayed) {
        float seconds = 0;
        alGetSourcef(source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (v->stopped) return 0;
    // The frames are divided by the sample rate below, so it is read from the file if no one has
    // needed it yet.
    if (s->sampleRate <= 0) {
        if (s->streamed) OggPlayer_ResolveStreamFile(s);
        else OggStream_ReadInfo(s);
    }
    float offset = 0;
    alGetSourcef(source, AL_SAMPLE_OFFSET, &offset);
    Audio_CheckError("Audio_GetTrackPos");
    int32_t consumed = 0;
    float start = 0;
    if (!OggPlayer_ChannelPosition(v->sourceIndex, &consumed, &start) || s->sampleRate <= 0) return 0;
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // A block is 16384 bytes of two-byte samples: 4096 frames in stereo, otherwise 8192.
    const int64_t framesPerBlock = 16384 / ((s->channels == 2 ? 2 : 1) * 2);
    const int64_t frames = ((int64_t)consumed + processed) * framesPerBlock + (int64_t)offset;
    // Blocks and offset become seconds from where the channel began. In stereo at 44100 Hz, 10
    // consumed and 1 processed block with an offset of 100 are 45156 frames, about 1.02 seconds,
    // and the channel's start is added.
    double position = (double)frames / s->sampleRate + start;
    const double length = Audio_GetSoundLength(v->soundId);
    // The frame count does not go back when a sound loops. At a length of 3, a position of 7.5
    // reads 1.5 for a looping voice and 3 for one that does not loop.
    if (length > 0 && position > length) position = v->loop ? fmod(position, length) : length;
    return position;
}

namespace {
// The sounds of each group in the order of the sound table: the sound control sets the gain of a
// dozen groups in every step, and a walk over the whole table for each cost more than the rest of
// its step. Made again after any change of the table or of a sound's group.
// With it, each group's last setting that changed none of its sounds: the same setting changes
// none of them either while no setting has changed a sound since, so it need not visit them.
struct UnchangingSetting {
    float gain;
    bool fades;
    // The value of g_Audio.soundGainChanges when the setting was noted; the note holds only while
    // that counter stands still.
    uint64_t gainChanges;
};
struct GroupIndex {
    bool made = false;
    // The value of g_Audio.soundGroupChanges the lists were made from. Code that adds or removes a
    // sound or moves it to another group has to advance that counter, or the old lists stay in
    // use.
    uint64_t changes = 0;
    std::unordered_map<int32_t, std::vector<int32_t>> members;
    std::unordered_map<int32_t, UnchangingSetting> unchanging;
};
GroupIndex g_groupIndex;

// The pointer is good until the lists are next made again. Null means that no sound is in the
// group.
const std::vector<int32_t>* GroupMembers(int32_t group) {
    GroupIndex& index = g_groupIndex;
    if (!index.made || index.changes != g_Audio.soundGroupChanges) {
        index.members.clear();
        // The notes go with the lists: a sound new to a group may have another gain, which the
        // group's last setting would change.
        index.unchanging.clear();
        for (size_t i = 0; i < g_Audio.sounds.size(); ++i)
            if (const AudioSound* s = g_Audio.sounds[i]) index.members[s->group].push_back((int32_t)i);
        index.made = true;
        index.changes = g_Audio.soundGroupChanges;
    }
    auto found = index.members.find(group);
    return found == index.members.end() ? nullptr : &found->second;
}
}  // namespace

void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds) {
    if (!Audio_NewEngine()) return;
    const std::vector<int32_t>* members = GroupMembers(group);
    if (!members) return;
    const bool fades = milliseconds > 0;
    auto& unchanging = g_groupIndex.unchanging;
    auto last = unchanging.find(group);
    // The gain is compared as it was given, so one that is no number equals nothing and takes the
    // full walk each time.
    if (last != unchanging.end() && last->second.gain == gain && last->second.fades == fades &&
        last->second.gainChanges == g_Audio.soundGainChanges)
        return;
    // SetGain advances this counter when a gain differs from the sound's own, so an equal value
    // after the loop proves that the setting asked for no change.
    const uint64_t before = g_Audio.soundGainChanges;
    FadeClock clock;
    const float sane = SaneGain(gain);
    for (int32_t id : *members) {
        // A fade to the gain the sound has, while no fade runs or one that holds that gain
        // throughout, leaves every gain as it was: the sound control fades every group to its gain
        // in every step, and fades begun anew each time would never end.
        const AudioSound* s = fades ? Audio_SoundRecord(id) : nullptr;
        if (s && sane == s->gain &&
            (s->fadeEndTime == 0 || (s->fadeStartGain == sane && s->fadeTargetGain == sane)))
            continue;
        SetGain(id, gain, milliseconds, clock);
    }
    // With the counter at 40 and all sounds at 0.5, a fade to 0.5 leaves it at 40 and is noted;
    // the next such call returns early until some sound is set to another gain. If something did
    // change, an older note is dropped. The loop adds nothing to the map, so last is still valid
    // here.
    if (g_Audio.soundGainChanges == before) unchanging[group] = UnchangingSetting{gain, fades, before};
    else if (last != unchanging.end()) unchanging.erase(last);
}

// Moves a gain along a straight line from start to target. An end time of 0, or one that is
// negative as a signed number, means no fade, and the gain is left alone.
void Audio_FadeStep(float* gain, float start, float target, uint64_t* startTime, uint64_t* endTime, uint64_t now) {
    if (*endTime == 0 || (int64_t)*endTime < 0) return;
    // The fade ends only after the end time has passed, and then the target is set exactly. At the
    // end time itself t is 1 and the fade stays open for one more update.
    if (now > *endTime) {
        *gain = target;
        *endTime = 0;
        return;
    }
    double span = (double)(int64_t)(*endTime - *startTime);
    // The signed differences keep a time before the start a small negative number instead of a
    // huge one, and a span of 0 goes straight to the target. From 0.2 to 1.0 over 500000, at
    // 125000 t is 0.25 and the gain 0.4.
    double t = span > 0 ? (double)(int64_t)(now - *startTime) / span : 1.0;
    *gain = (float)(start + (target - start) * t);
}
