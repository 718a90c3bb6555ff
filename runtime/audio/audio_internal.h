// The audio engine's records and tables, shared by its files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "audio/audio.h"

struct AudioEmitter;

struct AudioSound {
    char* fileName = nullptr;
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* data = nullptr;   // the AUDO entry: a length word, then the bytes
    int32_t bufferIndex = 0;
    int32_t audioFileIndex = 0;
    uint32_t mixerBuffer = 0xffffffffu;
    float fadeStartGain = 0, fadeTargetGain = 0;
    uint64_t fadeStartTime = 0, fadeEndTime = 0;
    bool streamed = false, compressed = false, decompressOnLoad = false, destroyed = false;
    // The sound's id is in AudioEngine::fadingSounds.
    bool fadeListed = false;
    const uint8_t* oggData = nullptr;
    int32_t oggSize = 0;
    char* streamPath = nullptr;
    float length = 0;
    int32_t sampleRate = 0;
    int64_t totalFrames = 0;            // of an Ogg stream, once read
    const char* assetName = nullptr;    // an asset's entry in the name table (not owned)
    int32_t channels = 1;
    float startPosition = 0;
    int32_t group = 0;
    int32_t queueFormat = 0, queueLayout = 0;
    bool isQueue = false;
    bool queued = false;                // a buffer sound in a play queue's source queue

    bool OggPlayed() const { return streamed || compressed; }
};

struct AudioVoice {
    bool loop = false;
    bool active = false;
    int32_t stopCountdown = 0;
    bool oggPlayed = false;
    bool stopped = false;
    int32_t sourceIndex = -1;
    int32_t voiceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    int32_t syncGroup = -1;
    uint32_t listenerMask = 1;
    float fadeStartGain = 0, fadeTargetGain = 0;
    uint64_t fadeStartTime = 0, fadeEndTime = 0;
    AudioEmitter* emitter = nullptr;
};

struct AudioEmitter {
    float position[3] = {};
    float velocity[3] = {};
    bool active = true;
    float referenceDistance = 100.0f;
    float maxDistance = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<AudioVoice*> voices;   // slots may be null; not owning
    // Room for the voices an emitter plays at once, taken when the emitter is made (emitters are
    // kept and made again), not at its first sound.
    AudioEmitter() { voices.reserve(8); }
};

struct AudioListener {
    float position[3] = {};
    float velocity[3] = {};
    float at[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
    float gain = 1.0f;
};

struct AudioEngine {
    std::vector<AudioSound*> sounds;
    std::vector<char*> names;
    std::vector<AudioSound*> bufferSounds, queues, streams;
    std::vector<AudioVoice*> voices;
    // The sound and the id of each voice, at the voice's place in `voices` (its sourceIndex): a
    // sound's voices, or a voice by its id, are found in one sweep over these, without a visit to
    // every voice's record.
    std::vector<int32_t> voiceSounds, voiceIds;
    // The place of each voice id given out, and how many places hold each sound: the games ask
    // hundreds of times a step whether a voice or a sound plays, and most ask about a voice that
    // has moved on or a sound no voice holds. Kept by Audio_AssignVoice, Audio_AddVoicePlace,
    // Audio_ReleaseVoicePlace and Audio_ClearVoicePlaces, the only ways voiceSounds and voiceIds
    // change. Only voices that have not ended are in them.
    std::unordered_map<int32_t, int32_t> voicePlaceOfId, voicePlacesOfSound;
    std::vector<AudioEmitter*> emitters;
    std::vector<uint32_t> sources;
    int32_t channelCount = 0;
    int32_t voiceLimit = 127;
    int32_t nextVoiceId = AUDIO_VOICE_BASE + 1;
    uint32_t defaultListenerMask = 1;
    int32_t falloffModel = 0;
    // Counts every change of the sound table or of a sound's group, for the index of each group's
    // sounds (Audio_GroupSetGain).
    uint64_t soundGroupChanges = 0;
    // Counts every setting that gives a sound another gain, now or by a fade, for a group's setting
    // known to change nothing (Audio_GroupSetGain); one to the gain a sound has is not counted.
    uint64_t soundGainChanges = 0;
    // The sounds (assets, buffer sounds and queues) whose fade may still run, by id: the frame
    // update steps these alone. A fade starts only in a gain setting, which adds its sound once.
    std::vector<int32_t> fadingSounds;
    AudioListener* listener = nullptr;
    void* hardware = nullptr;
    uint64_t tickTime = 0;
    // The engine's audio-suspended flag (Audio_SetSuspended).
    bool suspended = false;
};
extern AudioEngine g_Audio;

// Audio is off (-noaudio), or the new engine is off.
bool Audio_Off();
bool Audio_NewEngine();
// The sound of an id below the voice range (asset, buffer sound, queue, stream) or null.
AudioSound* Audio_SoundRecord(int32_t id);
void AudioSound_LoadData(AudioSound* sound, int32_t group);
void AudioSound_Free(AudioSound* sound);
void AudioSound_FreeBuffer(AudioSound* sound);
void Audio_CreateSources(int32_t count);
void Audio_PrepareGroupSounds(int32_t group);
const char* Audio_SoundName(int32_t soundId);

// Voices.
AudioVoice* Audio_FindVoice(int32_t voiceId);
// Gives the voice the next voice id and its sound: the only way either changes, so that
// voiceSounds and voiceIds keep up.
void Audio_AssignVoice(AudioVoice* v, int32_t sound);
// A new voice's place at the end of voiceSounds and voiceIds, empty until a sound is given it; an
// ended voice's place emptied; and all places gone with their voices.
void Audio_AddVoicePlace(const AudioVoice* v);
void Audio_ReleaseVoicePlace(const AudioVoice* v);
void Audio_ClearVoicePlaces();
// The voice of a play queue: the first with its id that is not counting down a soft stop.
AudioVoice* Audio_FindQueueVoice(int32_t queueId);
// A voice for a play queue, prepared as audio_play_sound prepares one but not started; null when
// no voice is free.
AudioVoice* Audio_PrepareQueueVoice(int32_t queueId, AudioSound* queue);
void Audio_StopVoice(AudioVoice* voice, bool immediate);
void Audio_FinishVoice(AudioVoice* voice);
uint32_t Audio_VoiceSource(const AudioVoice* voice);
int32_t Audio_SourceState(const AudioVoice* voice);
// The fade step on a gain and its fade fields.
void Audio_FadeStep(float* gain, float start, float target, uint64_t* startTime, uint64_t* endTime, uint64_t now);

// Emitters.
void Audio_EmitterAttach(AudioEmitter* emitter, AudioVoice* voice);
void Audio_EmitterDetach(AudioVoice* voice);
int32_t Audio_CurrentFalloffModel();
void Audio_ListenerUpdate();
void Audio_EmitterSweep();
void Sound_FreeAll_Engine();

// Groups.
void AudioGroup_CreateTable(int32_t count);
void AudioGroup_CollectSounds();
void AudioGroup_CountLoaded(int32_t group);
void AudioGroup_Update();
void AudioGroup_DestroyTable();
bool AudioGroup_Exists(int32_t index);

// The legacy engine's hardware layer.
void SoundHardware_Create();
void SoundHardware_Tick();
void SoundHardware_Quit();
bool Sound_LegacyOff();
void Sound_PlaySlot(const char* name, int32_t slot, bool loop);
bool Sound_IsPlayingSlot(const char* name, int32_t slot);
void Sound_StopSlot(const char* name, int32_t slot);
void Sound_StopAll();
void Sound_SetSlotVolume(int32_t slot, float volume, int32_t milliseconds);
void Sound_SetSlotVolumeNow(int32_t slot, float volume);
void Sound_SetMasterVolume(float volume);

// The Ogg player (ogg_player.cpp, ogg_sync.cpp): streamed and compressed sounds decoded on its
// worker threads onto the engine's sources, and sync groups on sources of their own. Channel n
// is voice slot n and plays on source n.
// The slot of the player that took the sound, or the sync-group slot; -1 on failure.
int32_t OggPlayer_Play(int32_t channel, AudioSound* sound, bool loop, float start, uint32_t mask, int32_t syncGroup);
void OggPlayer_StopChannel(int32_t channel);
void OggPlayer_PauseChannel(int32_t channel);
void OggPlayer_ResumeChannel(int32_t channel);
void OggPlayer_SeekChannel(int32_t channel, float seconds);
// Stops every channel of every player (the sync groups play on).
void OggPlayer_StopAll();
// Players for this many channels (the engine's source count); players already running end first.
void OggPlayer_SetupChannels(int32_t count);
// The per-frame work: error texts, voices whose channels ended, destroyed streams, sync groups.
void OggPlayer_Tick();
// Ends every player and sync group (shut-down).
void OggPlayer_Quit();
// A streamed sound without a path gets the path of its file among the game's own, then its stream
// details.
void OggPlayer_ResolveStreamFile(AudioSound* sound);
// The sound's length in seconds, measured from its stream; its length as it was when that fails.
float OggPlayer_Length(AudioSound* sound);
// What the track position of a channel needs: blocks it has finished and where its play began.
bool OggPlayer_ChannelPosition(int32_t channel, int32_t* buffersConsumed, float* startSeconds);
// Whether a channel or sync-group slot still holds the sound, or a sound of the audio group.
bool OggPlayer_HoldsSound(const AudioSound* sound);
bool OggPlayer_HoldsGroup(int32_t group);

// Sync groups.
int32_t OggPlayer_CreateSyncGroup(bool looping);
void OggPlayer_DestroySyncGroup(int32_t group);
void OggPlayer_PlaySyncGroup(int32_t group);
void OggPlayer_StopSyncGroup(int32_t group);
void OggPlayer_PauseSyncGroup(int32_t group);
void OggPlayer_ResumeSyncGroup(int32_t group);
bool OggPlayer_IsSyncGroupPlaying(int32_t group);
double OggPlayer_GetSyncGroupPosition(int32_t group);
void OggPlayer_SetDebugSyncGroup(int32_t group);

// Tests run the players' and sync groups' passes by hand: with this set before they start, no
// thread is made for them, and OggPlayer_RunPasses runs one pass of each.
void OggPlayer_SetThreadless(bool threadless);
void OggPlayer_RunPasses();

// Buffer sounds, queues, streams and recorders (audio_buffers.cpp, audio_recording.cpp).
// Hands a queue voice's processed buffers back: each frees its buffer sound and posts the
// playback event with the shutdown flag.
void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown);
void Audio_ProcessQueues();
void Audio_CollectRecordings();
void Audio_StopAllRecorders();
void Audio_FreeRuntimeSounds();

// Every event the engine posts goes through here (the async list); tests may take them instead,
// owning the map and the buffer.
typedef void (*AudioEventHook)(int32_t map, int32_t buffer, int32_t subtype);
void Audio_SetEventHook(AudioEventHook hook);
void Audio_PostEvent(int32_t map, int32_t buffer, int32_t subtype);
