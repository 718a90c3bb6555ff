// The mixer's records, shared by the context code and the mixing unit.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/audio_device.h"
#include "audio/mixer.h"

struct ALbuffer {
    ALbuffer* next = nullptr;
    ALbuffer* prev = nullptr;
    ALbuffer* queueNext = nullptr;
    ALbuffer* queuePrev = nullptr;
    const uint8_t* data = nullptr;
    int32_t size = 0, format = 0, frequency = 0;
    int32_t frameSize = 0, frameCount = 0;
    uint32_t flags = 0;   // bit 0: the buffer owns its data
    uint32_t id = 0;
    char* name = nullptr;
};

struct ALsource {
    ALsource* next = nullptr;
    ALsource* prev = nullptr;
    ALbuffer* queueHead = nullptr;
    ALbuffer* queueTail = nullptr;
    int32_t buffersQueued = 0, buffersProcessed = 0;
    uint32_t listenerMask = 1;
    uint32_t id = 0;
    int32_t state = AL_INITIAL;
    bool firstMix = false;
    bool nonPositional = false;
    float previousGains[AUDIO_SPEAKER_CHANNELS] = {};
    float previousPitchRatio = 1;
    int64_t playTime = 0;
    int32_t delayedStartFrames = 0;
    float pitch = 1;
    float appliedGain = 1;
    float gain = 1;
    float coneOuterGain = 0, minGain = 0, maxGain = 1;
    float coneInnerAngle = 360, coneOuterAngle = 360;
    float referenceDistance = 1, maxDistance = 3.4028235e38f, rolloffFactor = 1;
    float position[3] = {}, velocity[3] = {}, direction[3] = {};
    bool relative = false, looping = false;
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t sampleOffset = 0;
    uint32_t offsetFraction = 0;   // 1/16384 of a frame
    float dopplerFactor = 1;
    ALbuffer* current = nullptr;
    int32_t sourceType = AL_UNDETERMINED;
    float mixPitchRatio = 1;
};

struct ALlistener {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float up[3] = {0, 1, 0};
    float at[3] = {0, 0, -1};
    float gain = 1;
};

struct ALCcontext {
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    ALlistener listener;
    float dopplerFactor = 1, dopplerVelocity = 1, speedOfSound = 343.3f;
    uint32_t defaultListenerMask = 1;
    std::recursive_mutex lock;   // "ALC"
    ALsource* sourceHead = nullptr;
    ALsource* sourceTail = nullptr;
    uint32_t nextSourceId = 1;
    ALsource* freeList = nullptr;
    ALbuffer* bufferHead = nullptr;
    ALbuffer* bufferTail = nullptr;
    uint32_t nextBufferId = 1;
    // The live records by id (null for a deleted one): every source and buffer call names its
    // record by id, and a game with many voices makes hundreds of such calls a frame.
    std::vector<ALsource*> sourceById;
    std::vector<ALbuffer*> bufferById;
    ALCdevice_struct* device = nullptr;
};

// Sets the last-error word.
void Mixer_SetError(int32_t error);
// The current context; the mixing unit locks it for each block.
ALCcontext* Mixer_Current();
ALsource* Mixer_FindSource(ALCcontext* context, uint32_t id);
ALbuffer* Mixer_FindBuffer(ALCcontext* context, uint32_t id);

// The resample step of a source over its buffer on a device, in 1/16384 of a frame.
uint64_t Mixer_SourceStep(const ALsource* source, const ALbuffer* buffer, const ALCdevice_struct* device);

// The mixing unit's steps (the device threads call aluMixData and aluUpdateSources).
void aluCalcSourceParams(const ALsource* source, const ALCcontext* context, const ALCdevice_struct* device, float gain,
                         float gains[AUDIO_SPEAKER_CHANNELS], float* ratio);
float aluStereoWeight(int32_t deviceChannels, int32_t sourceChannel, int32_t slot);
void aluMixSourceChannels(int32_t sourceChannels, const float* in, int32_t deviceChannels, float* out,
                          const float* previous, const float* target, int32_t ramp, int32_t frames);
