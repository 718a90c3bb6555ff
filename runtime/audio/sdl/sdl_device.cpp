// The SDL2 output and capture devices. SDL runs the device thread and calls back for each block;
// the audio subsystem is started with the device and stopped with it.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "audio/audio_device.h"
#include "audio/device_backends.h"
#include "audio/mixer_internal.h"
#include "audio/ring_buffer.h"
#include "core/console.h"

namespace {

// Starts SDL's audio subsystem. Without a window nobody reads SDL's event queue, so SDL must not
// take the termination signals (they would become quit events that nothing sees).
bool StartAudioSubsystem() {
    // SDL looks at this hint while it initialises, so it has to be set before the call below.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL counts these starts, so each success must be paired with one SDL_QuitSubSystem; the
    // callers keep a flag for that.
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

class ALCdevice_sdl : public ALCdevice_struct {
public:
    // Closing the device ends the callbacks, which use this object, before its members go away. Id
    // 0 means no device was opened.
    ~ALCdevice_sdl() override {
        if (device_) SDL_CloseAudioDevice(device_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void OpenPlayback(const char*) override {
        if (!StartAudioSubsystem()) {
            Mixer_SetError(AL_INVALID_VALUE);
            return;
        }
        // Set before the open, so the destructor undoes the subsystem start even when opening the
        // device fails.
        subsystem_ = true;
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &ALCdevice_sdl::Callback;
        want.userdata = this;
        // Stereo float at the card's rate: SDL converts the rest, so the speaker order of larger
        // layouts never has to match SDL's.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            Mixer_SetError(AL_INVALID_VALUE);
            return;
        }
        // Only the rate may differ from the request. The device opens paused, so rate and format
        // are in place before StartPlayback lets the callback read them.
        frequency = have.freq;
        format = AL_FORMAT_STEREO_FLOAT32;
    }
    // Only pauses; the device itself is closed by the destructor.
    void ClosePlayback() override {
        if (device_) SDL_PauseAudioDevice(device_, 1);
    }
    void StartPlayback() override {
        // Cleared before the device resumes, so the first block is already mixed.
        stop_ = false;
        if (device_) SDL_PauseAudioDevice(device_, 0);
    }
    // The device keeps running and the callback hands out silence; sources don't advance and
    // framesMixed stands still.
    void StopPlayback() override { stop_ = true; }

private:
    static void Callback(void* user, Uint8* stream, int length) {
        ALCdevice_sdl* self = (ALCdevice_sdl*)user;
        // SDL does not clear the block. Zero is silence for float samples, so the early return
        // below leaves a silent block rather than stale data.
        memset(stream, 0, (size_t)length);
        // Stereo float is 8 bytes a frame, so a block of 4096 bytes holds 512 frames.
        const int frameBytes = aluFormatChannels(self->format) * aluFormatBytes(self->format);
        if (self->stop_ || frameBytes <= 0) return;
        const int32_t frames = length / frameBytes;
        aluMixData(self, stream, frames);
        aluUpdateSources(self, frames);
        self->framesMixed.fetch_add((uint64_t)frames);
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    // Atomic because the caller's thread sets it while SDL's audio thread reads it.
    std::atomic<bool> stop_{false};
};

class ALCdevice_sdl_capture : public ALCdevice_struct {
public:
    explicit ALCdevice_sdl_capture(int index) : index_(index) {}
    ~ALCdevice_sdl_capture() override {
        // The device must be closed before the ring is deleted, since the callback writes into the
        // ring. An earlier CloseCapture does no harm: it clears device_ and subsystem_.
        CloseCapture();
        delete ring_;
    }

    bool OpenCapture(int32_t rate, int32_t bufferBytes) override {
        if (!StartAudioSubsystem()) return false;
        subsystem_ = true;
        // Should SDL return no name for this index, the null passed on makes SDL open its default
        // capture device.
        const char* name = SDL_GetAudioDeviceName(index_, 1);
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &ALCdevice_sdl_capture::Callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(name, 1, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) {
            Console_Main("m_pDevice->Activate failed with return 0x%08x\n", 0x80004005u);
            return false;
        }
        endpointRate_ = have.freq;
        endpointChannels_ = have.channels;
        // The sample format is not among the allowed changes, so SDL converts to 32-bit float
        // whatever the hardware delivers. Rate and channel count are taken from the device and
        // converted in the callback.
        endpointBits_ = 32;
        // Twice the requested bytes: 3200 gives a 6400-byte ring. It must exist before the device
        // is unpaused, because the callback gives up any block that finds no ring.
        ring_ = new RingBuffer((uint32_t)(2 * (bufferBytes > 0 ? bufferBytes : 1)));
        // The thread runs from here on: until capture starts the ring fills with silence.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    // Leaves ring_ in place, so samples already captured can still be read after the close.
    void CloseCapture() override {
        if (device_) SDL_CloseAudioDevice(device_);
        device_ = 0;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    void StartCapture() override { capturing_ = true; }
    // The device is not paused: silence goes on entering the ring after a stop.
    void StopCapture() override { capturing_ = false; }
    void CaptureSamples(void* destination, int32_t frames) override {
        // A frame is one 16-bit mono sample, 2 bytes. When fewer frames are waiting than asked
        // for, the rest of destination is left untouched, so callers should look at
        // AvailableSamples first.
        if (ring_) ring_->Read(destination, (uint32_t)frames * 2);
    }
    int32_t AvailableSamples() override { return ring_ ? (int32_t)(ring_->Available() / 2) : 0; }

private:
    static void Callback(void* user, Uint8* stream, int length) {
        ALCdevice_sdl_capture* self = (ALCdevice_sdl_capture*)user;
        // Four bytes for each 32-bit float sample.
        const int frameBytes = self->endpointChannels_ * 4;
        if (frameBytes <= 0 || !self->ring_) return;
        int frames = length / frameBytes;
        // Packets larger than the staging area are taken in pieces.
        for (int done = 0; done < frames;) {
            int n = frames - done;
            // With stereo input a frame is 8 bytes, so one piece is at most 8192 / 8 = 1024
            // frames.
            if (n * frameBytes > (int)sizeof self->staging_) n = (int)sizeof self->staging_ / frameBytes;
            // Silence takes the same path through the conversion as real input, so the ring fills
            // at the same pace whether or not capture is on.
            if (self->capturing_) memcpy(self->staging_, stream + (size_t)done * frameBytes, (size_t)n * frameBytes);
            else memset(self->staging_, 0, (size_t)n * frameBytes);
            int32_t samples = Capture_ConvertPacket(self->staging_, n, self->endpointChannels_, self->endpointBits_,
                                                    self->endpointRate_, self->output_, 2048);
            self->ring_->Write(self->output_, (uint32_t)samples * 2);
            // Counts frames at the device's rate, before conversion, silence included.
            self->framesMixed.fetch_add((uint64_t)n);
            done += n;
        }
    }

    int index_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    RingBuffer* ring_ = nullptr;
    int32_t endpointRate_ = 16000, endpointChannels_ = 1, endpointBits_ = 32;
    std::atomic<bool> capturing_{false};
    uint8_t staging_[8192];
    int16_t output_[2048];
};

}  // namespace

ALCdevice_struct* SdlPlayback_Create() { return new ALCdevice_sdl(); }
ALCdevice_struct* SdlCapture_Create(int index) { return new ALCdevice_sdl_capture(index); }

// Writes the names end to end, each with its zero, then one more zero: "Mic" and "Line" take 4 + 5
// + 1 = 10 bytes. Names that no longer fit are left out whole.
void SdlCapture_ListDevices(char* out, int size) {
    if (!out || size <= 1) return;
    // Two zeros form an empty list, which is what the caller gets if the subsystem fails to start.
    out[0] = out[1] = 0;
    bool started = false;
    // Started only if it isn't running already, and stopped again at the end, so a device in use
    // keeps its subsystem.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (!StartAudioSubsystem()) return;
        started = true;
    }
    // SDL may answer -1 when it can't tell the number; the loop then doesn't run and the list
    // stays empty.
    int count = SDL_GetNumAudioDevices(1);
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (!name) name = "";
        int length = (int)strlen(name);
        // The list ends with an empty name: one byte stays for it.
        if (used + length + 1 >= size) {
            Console_Main("out of space for device string %d\n", i);
            break;
        }
        memcpy(out + used, name, (size_t)length + 1);
        used += length + 1;
    }
    out[used] = 0;
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
