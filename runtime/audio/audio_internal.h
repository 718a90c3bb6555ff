// The audio engine's records and tables, shared by its files.
#pragma once
#include <cstddef>
#include <cstdint>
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
    const uint8_t* oggData = nullptr;
    int32_t oggSize = 0;
    char* streamPath = nullptr;
    float length = 0;
    int32_t sampleRate = 0;
    int32_t channels = 1;
    float startPosition = 0;
    int32_t group = 0;
    int32_t queueFormat = 0, queueLayout = 0;
    AudioVoice* queueVoice = nullptr;
    bool isQueue = false;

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
    std::vector<AudioEmitter*> emitters;
    std::vector<uint32_t> sources;
    int32_t channelCount = 0;
    int32_t voiceLimit = 127;
    int32_t nextVoiceId = AUDIO_VOICE_BASE + 1;
    uint32_t defaultListenerMask = 1;
    int32_t falloffModel = 0;
    AudioListener* listener = nullptr;
    void* hardware = nullptr;
    uint64_t tickTime = 0;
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

// The Ogg player's side of the engine: Ogg arrives with its own order; until then a sound that is
// streamed or compressed never starts and nothing else here has work.
int32_t OggPlayer_Play(int32_t source, AudioSound* sound, bool loop, float start, uint32_t mask, int32_t syncGroup);
void OggPlayer_StopChannel(int32_t source);
void OggPlayer_PauseChannel(int32_t source);
void OggPlayer_ResumeChannel(int32_t source);
void OggPlayer_SeekChannel(int32_t source, float seconds);
void OggPlayer_StopAll();
void OggPlayer_SetupChannels(int32_t count);
void OggPlayer_Tick();
float OggPlayer_Length(AudioSound* sound);
