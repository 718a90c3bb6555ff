// Opening and closing devices, and the capture functions of the mixer interface.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "audio/audio_device.h"
#include "audio/device_backends.h"
#include "audio/mixer_internal.h"
#include "core/console.h"

namespace {
// Set by alcOpenDevice on its SDL and null paths. A device from an installed maker returns before
// either, and closing a device does not reset it.
AudioOutputKind g_openedKind = AudioOutputKind::None;
const CaptureBackend kSdlCapture = {SdlCapture_ListDevices, SdlCapture_Create};
std::atomic<const CaptureBackend*> g_capture{&kSdlCapture};
std::atomic<PlaybackMaker> g_playbackMaker{nullptr};
// The capture endpoints as last listed: names ended by a zero byte, the list by an empty name.
char g_captureList[1024];
}  // namespace

AudioOutputKind Audio_OpenedOutputKind() { return g_openedKind; }

// The pointer itself is kept, not a copy of the table, so a backend handed in must stay alive for
// as long as it is installed.
void Capture_SetBackend(const CaptureBackend* backend) { g_capture.store(backend ? backend : &kSdlCapture); }
void Playback_SetMaker(PlaybackMaker maker) { g_playbackMaker.store(maker); }

// The device methods return nothing, so the error word is read after each stage and the next stage
// runs only if it is zero. Any failure deletes the SDL device and takes the null one. The name
// argument is ignored.
ALCdevice_struct* alcOpenDevice(const char*) {
    if (PlaybackMaker maker = g_playbackMaker.load()) return maker();
    ALCdevice_struct* device = SdlPlayback_Create();
    device->OpenPlayback("null");
    bool ok = alGetError() == 0;
    if (ok) {
        // The format holds its default until the device is opened, so panning is set up after
        // OpenPlayback; the fall-back below keeps the same order.
        aluInitPanning(device);
        device->ResetPlayback();
        ok = alGetError() == 0;
    }
    if (ok) {
        device->StartPlayback();
        ok = alGetError() == 0;
    }
    if (ok) {
        g_openedKind = AudioOutputKind::Sdl;
        return device;
    }
    delete device;
    Console_Main("Could not initialize audio output device.  Falling back to use dummy output.\n");
    device = NullPlayback_Create();
    device->OpenPlayback("null");
    aluInitPanning(device);
    device->ResetPlayback();
    device->StartPlayback();
    g_openedKind = AudioOutputKind::Null;
    return device;
}

// Null counts as already closed. The device is deleted here, so the caller's pointer is dead
// afterwards.
bool alcCloseDevice(ALCdevice_struct* device) {
    if (!device) return true;
    device->StopPlayback();
    device->ClosePlayback();
    delete device;
    return true;
}

// Answers the captured sample count alone, with 0 for a null device. For another parameter the
// values are left untouched, so the caller should set them beforehand.
void alcGetIntegerv(ALCdevice_struct* device, int32_t parameter, int32_t count, int32_t* values) {
    if (parameter != ALC_CAPTURE_SAMPLES) {
        Console_Main("QxOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
        return;
    }
    if (values && count > 0) values[0] = device ? device->AvailableSamples() : 0;
}

// Asking for the capture specifier with a null device refreshes the list that alcCaptureOpenDevice
// searches. The pointer returned is to the shared buffer, which the next such call overwrites.
const char* alcGetString(ALCdevice_struct* device, int32_t parameter) {
    if (parameter == ALC_DEVICE_SPECIFIER) return device ? "QxOpenAL Device" : nullptr;
    if (parameter == ALC_CAPTURE_DEVICE_SPECIFIER) {
        if (device) {
            Console_Main("QxOpenAl alcGetString currently does not support getting the name of a device\n");
            return nullptr;
        }
        // Zeroed first so that whatever follows the last name written reads as the empty name that
        // ends the list.
        memset(g_captureList, 0, sizeof g_captureList);
        g_capture.load()->list(g_captureList, (int)sizeof g_captureList);
        return g_captureList;
    }
    Console_Main("QxOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
    return nullptr;
}

// The name is matched against the list as alcGetString last filled it, and its place there is the
// index the backend opens. With "A" and "B" listed, "B" gives 1; of two equal names the first is
// taken. Before any listing the buffer is all zero and nothing is found.
ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t, int32_t, int32_t) {
    int index = -1, i = 0;
    for (const char* entry = g_captureList; *entry && entry < g_captureList + sizeof g_captureList;
         entry += strlen(entry) + 1, ++i) {
        if (name && !strcmp(entry, name)) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        Console_Main("could not find device %s\n", name ? name : "");
        return nullptr;
    }
    ALCdevice_struct* device = g_capture.load()->create(index);
    // The recorder's format whatever the endpoint's: 16000 Hz, 16-bit mono, 32000 bytes.
    if (!device->OpenCapture(16000, 32000)) {
        delete device;
        return nullptr;
    }
    return device;
}

bool alcCaptureCloseDevice(ALCdevice_struct* device) {
    if (!device) return true;
    device->StopCapture();
    device->CloseCapture();
    delete device;
    return true;
}

void alcCaptureStart(ALCdevice_struct* device) {
    if (device) device->StartCapture();
}
void alcCaptureStop(ALCdevice_struct* device) {
    if (device) device->StopCapture();
}
// A null device or destination, or a count of zero or less, leaves the destination as it was.
void alcCaptureSamples(ALCdevice_struct* device, void* destination, int32_t frames) {
    if (device && destination && frames > 0) device->CaptureSamples(destination, frames);
}

// Turns one captured packet into 16-bit mono and returns the samples written, at most maxSamples,
// which out must have room for.
int32_t Capture_ConvertPacket(const void* packet, int32_t frames, int32_t channels, int32_t bits, int32_t rate,
                              int16_t* out, int32_t maxSamples) {
    if (!packet || frames <= 0 || maxSamples <= 0) return 0;
    const uint8_t* in = (const uint8_t*)packet;
    if (channels == 1 && bits == 16) {
        int32_t n = frames < maxSamples ? frames : maxSamples;
        memcpy(out, in, (size_t)n * 2);
        return n;
    }
    if ((channels == 1 || channels == 2) && bits == 32) {
        // Input frames per output sample in fixed point with 14 fraction bits: 48000 Hz gives 3 *
        // 16384 = 49152, and 44100 Hz gives 45158.
        const uint64_t step = rate > 0 ? (uint64_t)((double)rate / 16000.0 * 16384.0) : 0;
        // A rate of zero or less ends here; with no step the loop would write the first frame over
        // and over.
        if (step == 0) return 0;
        uint64_t position = 0, fraction = 0;
        int32_t n = 0;
        // Takes the frame at the whole part of the position, without blending neighbours. 480
        // frames at 48000 Hz are read at 0, 3, 6 and so on up to 477, which makes 160 samples.
        while (position < (uint64_t)frames && n < maxSamples) {
            float v;
            if (channels == 1) {
                memcpy(&v, in + position * 4, 4);
                v = v * 32767.0f;
            } else {
                float left, right;
                memcpy(&left, in + position * 8, 4);
                memcpy(&right, in + position * 8 + 4, 4);
                v = (left * 32767.0f + right * 32767.0f) * 0.5f;
            }
            // Samples past full scale would wrap when cut to 16 bits.
            if (v > 32767.0f) v = 32767.0f;
            else if (v < -32768.0f) v = -32768.0f;
            else if (v != v) v = 0;
            out[n++] = (int16_t)v;
            fraction += step;
            // Whole frames move into the position and the rest stays in the fraction. At 44100 Hz
            // the first step of 45158 advances 2 frames and leaves 12390; the next sum, 57548,
            // advances 3, so frames 0, 2 and 5 are read.
            position += fraction >> 14;
            fraction &= 0x3fff;
        }
        return n;
    }
    Console_Main("Unhandled input format : %d channels, %d bits per sample\n", channels, bits);
    // Passed on unconverted: the packet's frame count of samples, never more than it holds.
    int64_t packetBytes = (int64_t)frames * (channels > 0 ? channels : 0) * (bits > 0 ? bits : 0) / 8;
    // The smallest of three limits, worked out in 64 bits so that large counts do not overflow.
    // 100 frames of 8-bit mono hold 100 bytes, so with room enough 100 bytes are copied and 50
    // samples returned.
    int64_t bytes = std::min<int64_t>({(int64_t)frames * 2, (int64_t)maxSamples * 2, packetBytes});
    if (bytes <= 0) return 0;
    memcpy(out, in, (size_t)bytes);
    return (int32_t)(bytes / 2);
}
