// Output and capture devices: the base every device derives from. A device owns the thread that
// asks the mixer for each block (aluMixData, then aluUpdateSources) and describes the format the
// mixer renders to. The SDL devices (sdl/) play and record; the null device (null/) keeps time
// with the clock and discards what it mixes, so sounds still start, advance and end.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int AUDIO_SPEAKER_CHANNELS = 9;
constexpr int AUDIO_PANNING_POSITIONS = 512;

struct ALCdevice_struct {
    ALCdevice_struct() = default;
    virtual ~ALCdevice_struct() = default;
    ALCdevice_struct(const ALCdevice_struct&) = delete;
    ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;

    // Playback: failure is reported through the mixer's last-error word.
    virtual void OpenPlayback(const char* name) {}
    virtual void ClosePlayback() {}
    virtual void ResetPlayback() {}
    virtual void StartPlayback() {}
    virtual void StopPlayback() {}
    // Capture.
    virtual bool OpenCapture(int32_t frequency, int32_t bufferBytes) { return false; }
    virtual void CloseCapture() {}
    virtual void StartCapture() {}
    virtual void StopCapture() {}
    virtual void CaptureSamples(void* destination, int32_t frames) {}
    virtual int32_t AvailableSamples() { return 0; }

    int32_t error = 0;
    int32_t format = 0x1103;      // 16-bit stereo until opened
    int32_t frequency = 48000;
    int32_t updateSize = 1600;    // frames per block of the null device
    uint32_t listenerMask = 1;
    int32_t channelCount = 2;
    int32_t slotChannels[AUDIO_SPEAKER_CHANNELS] = {};
    float panning[AUDIO_PANNING_POSITIONS][AUDIO_SPEAKER_CHANNELS] = {};
    // Frames the mixer has produced for this device (devices count them as they pull blocks).
    std::atomic<uint64_t> framesMixed{0};
};

enum class AudioOutputKind { None, Sdl, Null };

// Where output devices come from: SDL's, with the null device as the fall-back, unless a test puts
// a maker of its own in place (null restores SDL's); the device it makes is taken as it is.
typedef ALCdevice_struct* (*PlaybackMaker)();
void Playback_SetMaker(PlaybackMaker maker);
// The kind of the output device opened last (Null after a fall-back).
AudioOutputKind Audio_OpenedOutputKind();

// Where capture devices come from: SDL's unless a test puts its own in place (null restores SDL's).
// List writes the names as alcGetString gives them; Create opens the endpoint of that list index.
struct CaptureBackend {
    void (*list)(char* out, int size);
    ALCdevice_struct* (*create)(int index);
};
void Capture_SetBackend(const CaptureBackend* backend);
