// Recording: the capture devices' names, the open recorders, and the frame update that turns what
// they captured into data buffers posted to the scripts about every tenth of a second. Every
// recorder takes 16000 Hz mono signed 16-bit samples.
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "core/async.h"
#include "core/console.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/data.h"

namespace {

// Lists the capture devices, runs recorders on them and, at each frame update, moves what they
// captured into fresh data buffers. Audio_GetRecorderCount fills g_recorderNames, and the info and
// start calls look a device number up there, so they find no device until it has run. A started
// recorder sits in a slot of g_recorders; the slot's number is what Audio_StopRecording takes and
// what the posted event carries, and it is not the device number.
constexpr int32_t kRate = 16000;
// Counted in samples: at 16000 a second, 32000 give the device room for two seconds between
// collections.
constexpr int32_t kCaptureBufferSamples = 32000;

// The arguments of DsMap_CreateFromArgs run in threes: key, number, text. This null fills the text
// place of an entry that carries a number.
const char* const kNoText = nullptr;

struct AudioRecorder {
    int32_t sampleRate = kRate;
    int32_t format = AL_FORMAT_MONO16;
    std::string deviceName;
    bool recording = false;
    ALCdevice_struct* device = nullptr;
};

std::vector<std::string> g_recorderNames;
// Owns its records. A slot turns null when its recorder stops, so the indices of the other
// recorders stay as they are.
std::vector<AudioRecorder*> g_recorders;

bool NamePresent(int32_t device) {
    return device >= 0 && (size_t)device < g_recorderNames.size() && !g_recorderNames[(size_t)device].empty();
}

}  // namespace

int32_t Audio_GetRecorderCount() {
    // The list is built anew, so a device number is good only until the next call.
    g_recorderNames.clear();
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    // The list lies in a block of 1024 bytes, its names each ended by a zero byte and the list by
    // an empty name.
    for (const char* name = list; name && *name && name < list + 1024; name += strlen(name) + 1)
        g_recorderNames.push_back(name);
    return (int32_t)g_recorderNames.size();
}

int32_t Audio_GetRecorderInfo(int32_t device) {
    const int32_t count = (int32_t)g_recorderNames.size();
    if (device < 0 || device > count) {
        Console_Main("audio_get_recorder_info: device %d not available\n", device);
        return -1;
    }
    // A device equal to the count passes the range test and ends here: with two names, device 2
    // fails this test and device 3 the one above.
    if (!NamePresent(device)) {
        Console_Main("audio_get_recorder_info: device %d no longer attached\n", device);
        return -1;
    }
    return DsMap_CreateFromArgs(5, "name", 0.0, g_recorderNames[(size_t)device].c_str(), "index", (double)device,
                                kNoText, "data_format", (double)BUFFER_S16, kNoText, "sample_rate", (double)kRate,
                                kNoText, "channels", 0.0, kNoText);
}

int32_t Audio_StartRecording(int32_t device) {
    const int32_t count = (int32_t)g_recorderNames.size();
    if (device < 0 || device > count) {
        Console_Main("audio_start_recording: device %d out of range\n", device);
        return -1;
    }
    if (!NamePresent(device)) {
        Console_Main("audio_start_recording: device %d not available\n", device);
        return -1;
    }
    const std::string& name = g_recorderNames[(size_t)device];
    AudioRecorder* recorder = nullptr;
    // Matched by name, because a rebuilt name list may have given the same device another number.
    for (AudioRecorder* r : g_recorders)
        if (r && r->deviceName == name) recorder = r;
    if (!recorder) {
        size_t slot = 0;
        while (slot < g_recorders.size() && g_recorders[slot]) ++slot;
        // If the device does not open, this slot stays null and the next start takes it.
        if (slot == g_recorders.size()) g_recorders.push_back(nullptr);
        ALCdevice_struct* capture = alcCaptureOpenDevice(name.c_str(), kRate, AL_FORMAT_MONO16, kCaptureBufferSamples);
        Audio_CheckError("alcCaptureOpenDevice");
        if (!capture) {
            Console_Main("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
            return -1;
        }
        recorder = new AudioRecorder();
        recorder->device = capture;
        recorder->deviceName = name;
        g_recorders[slot] = recorder;
    } else if (recorder->recording) {
        Console_Main("audio_start_recording: device %d already recording\n", device);
        return -1;
    }
    alcCaptureStart(recorder->device);
    Audio_CheckError("alcCaptureStart");
    recorder->recording = true;
    for (size_t i = 0; i < g_recorders.size(); ++i)
        if (g_recorders[i] == recorder) return (int32_t)i;
    Console_Main("audio_start_recording: error finding recording device\n");
    return -1;
}

int32_t Audio_StopRecording(int32_t index) {
    AudioRecorder* r = index >= 0 && (size_t)index < g_recorders.size() ? g_recorders[(size_t)index] : nullptr;
    if (!r || !r->recording) {
        Console_Main("audio_stop_recording : recorder %d is not currently recording\n", index);
        return -1;
    }
    // What the device captured since the last collection is not read and goes with it.
    alcCaptureStop(r->device);
    alcCaptureCloseDevice(r->device);
    delete r;
    g_recorders[(size_t)index] = nullptr;
    return 0;
}

void Audio_StopAllRecorders() {
    for (size_t i = 0; i < g_recorders.size(); ++i)
        if (g_recorders[i]) Audio_StopRecording((int32_t)i);
    g_recorders.clear();
}

void Audio_CollectRecordings() {
    for (size_t i = 0; i < g_recorders.size(); ++i) {
        AudioRecorder* r = g_recorders[i];
        if (!r || !r->recording) continue;
        // Below zero, so that a query that writes nothing counts as nothing captured.
        int32_t samples = -1;
        alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &samples);
        // Collected once more than a tenth of a second is there.
        if (samples <= 0 || (double)samples / r->sampleRate <= 0.1) continue;
        // Two bytes a sample. 1600 samples are exactly a tenth of a second and still wait; 1601
        // pass and make 3202 bytes.
        const int64_t bytes = (int64_t)samples * 2;
        if (bytes > BUFFER_MAX_SIZE) continue;
        int32_t index = Buffer_Create((int32_t)bytes, BUFFER_FAST, 1);
        IBuffer* b = Buffer_Get(index);
        if (!b) continue;
        alcCaptureSamples(r->device, b->m_pData, samples);
        // The samples go straight into the buffer's memory, so its used size has to be set by
        // hand, held to the size it really has.
        b->m_UsedSize = (int32_t)(bytes < b->m_Size ? bytes : b->m_Size);
        int32_t map = DsMap_CreateFromArgs(3, "buffer_id", (double)index, kNoText, "channel_index", (double)i, kNoText,
                                           "data_len", (double)bytes, kNoText);
        Audio_PostEvent(map, index, ASYNC_AUDIO_RECORDING);
    }
}
