// The software mixer: an interface shaped after OpenAL 1.1 (numeric source and buffer ids, its
// enumeration values, one last-error word). One context holds a listener, sources and buffers; an
// output device runs a thread that mixes every playing source into its format. Buffers point at
// sample memory their creator keeps alive: the mixer never copies samples.
#pragma once
#include <cstdint>

struct ALCdevice_struct;
struct ALCcontext;

enum : int32_t {
    AL_NONE = 0,
    AL_SOURCE_RELATIVE = 0x202,
    AL_CONE_INNER_ANGLE = 0x1001, AL_CONE_OUTER_ANGLE = 0x1002, AL_PITCH = 0x1003,
    AL_POSITION = 0x1004, AL_DIRECTION = 0x1005, AL_VELOCITY = 0x1006, AL_LOOPING = 0x1007,
    AL_BUFFER = 0x1009, AL_GAIN = 0x100A, AL_MIN_GAIN = 0x100D, AL_MAX_GAIN = 0x100E,
    AL_ORIENTATION = 0x100F, AL_SOURCE_STATE = 0x1010, AL_INITIAL = 0x1011, AL_PLAYING = 0x1012,
    AL_PAUSED = 0x1013, AL_STOPPED = 0x1014, AL_BUFFERS_QUEUED = 0x1015, AL_BUFFERS_PROCESSED = 0x1016,
    AL_REFERENCE_DISTANCE = 0x1020, AL_ROLLOFF_FACTOR = 0x1021, AL_CONE_OUTER_GAIN = 0x1022,
    AL_MAX_DISTANCE = 0x1023, AL_SEC_OFFSET = 0x1024, AL_SAMPLE_OFFSET = 0x1025, AL_BYTE_OFFSET = 0x1026,
    AL_SOURCE_TYPE = 0x1027, AL_UNDETERMINED = 0x1030,
    AL_FREQUENCY = 0x2001, AL_BITS = 0x2002, AL_CHANNELS = 0x2003, AL_SIZE = 0x2004,
    AL_INVALID_NAME = 0xA001, AL_INVALID_ENUM = 0xA002, AL_INVALID_VALUE = 0xA003,
    AL_DOPPLER_FACTOR = 0xC000,
    AL_DISTANCE_MODEL = 0xD000, AL_INVERSE_DISTANCE = 0xD001, AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
    AL_LINEAR_DISTANCE = 0xD003, AL_LINEAR_DISTANCE_CLAMPED = 0xD004, AL_EXPONENT_DISTANCE = 0xD005,
    AL_EXPONENT_DISTANCE_CLAMPED = 0xD006,
    AL_NONPOSITIONAL = 0xE000,
};

// Sample formats (buffers) and device formats.
enum : int32_t {
    AL_FORMAT_MONO8 = 0x1100, AL_FORMAT_MONO16 = 0x1101, AL_FORMAT_STEREO8 = 0x1102, AL_FORMAT_STEREO16 = 0x1103,
    AL_FORMAT_QUAD8 = 0x1204, AL_FORMAT_QUAD16 = 0x1205, AL_FORMAT_QUAD32 = 0x1206,
    AL_FORMAT_51CHN8 = 0x120A, AL_FORMAT_51CHN16 = 0x120B, AL_FORMAT_51CHN32 = 0x120C,
    AL_FORMAT_61CHN8 = 0x120D, AL_FORMAT_61CHN16 = 0x120E, AL_FORMAT_61CHN32 = 0x120F,
    AL_FORMAT_71CHN8 = 0x1210, AL_FORMAT_71CHN16 = 0x1211, AL_FORMAT_71CHN32 = 0x1212,
    AL_FORMAT_QUAD8_LOKI = 0x10004, AL_FORMAT_QUAD16_LOKI = 0x10005,
    AL_FORMAT_MONO_FLOAT32 = 0x10010, AL_FORMAT_STEREO_FLOAT32 = 0x10011,
    AL_FORMAT_MONO_DOUBLE = 0x10012, AL_FORMAT_STEREO_DOUBLE = 0x10013,
};

enum : int32_t {
    ALC_DEVICE_SPECIFIER = 0x1005,
    ALC_CAPTURE_DEVICE_SPECIFIER = 0x310,
    ALC_CAPTURE_SAMPLES = 0x312,
};

// ---- Context and device ----
ALCdevice_struct* alcOpenDevice(const char* name);
bool alcCloseDevice(ALCdevice_struct* device);
ALCcontext* alcCreateContext(ALCdevice_struct* device, const int32_t* attributes);
void alcDestroyContext(ALCcontext* context);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
ALCdevice_struct* alcGetContextsDevice(ALCcontext* context);
int32_t alcGetError(ALCdevice_struct* device);
void alcGetIntegerv(ALCdevice_struct* device, int32_t parameter, int32_t count, int32_t* values);
const char* alcGetString(ALCdevice_struct* device, int32_t parameter);

// ---- Capture ----
ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t frequency, int32_t format, int32_t bufferSize);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* destination, int32_t frames);

// ---- Sources ----
void alGenSources(int32_t n, uint32_t* ids);
void alDeleteSources(int32_t n, const uint32_t* ids);
void alSourcef(uint32_t id, int32_t parameter, float value);
void alSourcei(uint32_t id, int32_t parameter, int32_t value);
void alSource3f(uint32_t id, int32_t parameter, float x, float y, float z);
void alGetSourcef(uint32_t id, int32_t parameter, float* out);
void alGetSourcei(uint32_t id, int32_t parameter, int32_t* out);
void alSourcePlay(uint32_t id);
void alSourcePause(uint32_t id);
void alSourceStop(uint32_t id);
void alSourceQueueBuffers(uint32_t id, int32_t n, const uint32_t* ids);
void alSourceUnqueueBuffers(uint32_t id, int32_t n, uint32_t* ids);
void alSourceSetListenerMask(uint32_t id, uint32_t mask);
void alSetDefaultListenerMask(uint32_t mask);
void alDistanceModel(int32_t model);

// ---- Buffers ----
void alGenBuffers(int32_t n, uint32_t* ids);
void alDeleteBuffers(int32_t n, const uint32_t* ids);
void alBufferData(uint32_t id, int32_t format, const void* data, int32_t size, int32_t frequency);
void alGetBufferi(uint32_t id, int32_t parameter, int32_t* out);
bool alIsBuffer(uint32_t id);
void alBufferMarkOwned(uint32_t id);
void alBufferSetName(uint32_t id, const char* name);

// ---- Listener ----
void alListener3f(int32_t parameter, float x, float y, float z);
void alListenerf(int32_t parameter, float value);
void alListenerfv(int32_t parameter, const float* values);

// ---- Errors and the utility layer ----
int32_t alGetError();
bool alutInit(int* argc, char** argv);
bool alutExit();
uint32_t alutCreateBufferFromFileImage(const void* image, int32_t size);
uint32_t alutCreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, int32_t rate);

// The AL_SOURCE_STATE of n sources under one hold of the context, as alGetSourcei reads it; -1
// (and no error set) for an id that names no source. An engine choosing a voice asks about each.
void Mixer_GetSourceStates(const uint32_t* ids, int32_t n, int32_t* states);

// ---- Format helpers ----
int32_t aluFormatChannels(int32_t format);
int32_t aluFormatBytes(int32_t format);

// ---- The mixing unit: what a device thread calls for each block, in this order ----
void aluInitPanning(ALCdevice_struct* device);
void aluMixData(ALCdevice_struct* device, void* destination, int32_t frames);
void aluUpdateSources(ALCdevice_struct* device, int32_t frames);

// ---- Time ----
// The microsecond clock of the mixer and the audio engine (Timing_Time unless a test sets another).
typedef int64_t (*AudioClockFunc)();
void Audio_SetClock(AudioClockFunc clock);
int64_t Audio_Time();
// The audio frame time the engine's tick takes at its start; sources started during the frame are
// stamped with it.
void Mixer_SetFrameTime(int64_t time);
// The time of the previous mix (0 before the first).
int64_t Mixer_LastMixTime();
void Mixer_SetLastMixTime(int64_t time);
