// What the audio readers and the mixer need of the rest of the runtime, in the smallest form, and
// a threadless device that a fuzz target mixes through by hand.
#include <chrono>
#include <cstring>
#include <vector>

#include "audio/audio_device.h"
#include "audio/mixer.h"
#include "core/async.h"
#include "core/memory.h"
#include "core/options.h"
#include "core/runner.h"
#include "core/timing.h"
#include "data/buffer_table.h"
#include "data/save_area.h"
#include "fuzz_audio_support.h"

GameOptions g_Options;
RunnerSettings g_Runner;

namespace {
std::vector<uint8_t> g_groupFile;
}

int64_t Timing_Time() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The group file the reader asks for is the fuzz input.
void FuzzAudio_SetGroupFile(const uint8_t* data, size_t size) { g_groupFile.assign(data, data + size); }
uint8_t* LoadSave_ReadBundleFile(const char*, int32_t* outSize) {
    uint8_t* block = (uint8_t*)MemoryManager_Alloc(g_groupFile.size() + 1, __FILE__, __LINE__, true);
    if (!g_groupFile.empty()) memcpy(block, g_groupFile.data(), g_groupFile.size());
    *outSize = (int32_t)g_groupFile.size();
    return block;
}

int32_t DsMap_CreateFromArgs(int, ...) { return 0; }
HTTP_REQ_CONTEXT* Async_PostEvent(int, int) { return nullptr; }
HTTP_REQ_CONTEXT* Async_PostEventWithBuffer(int, int, int) { return nullptr; }
void Error_Display(const char*, bool) {}

// No data buffers, no files of the game and no capture devices: the readers under test never
// reach them, and the engine's run-time sounds find none.
IBuffer** g_BufferSlots = nullptr;
int32_t g_BufferSlotCount = 0;
int32_t Buffer_Create(int32_t, int32_t, int32_t) { return -1; }
int LoadSave_SaveFileName(char* out, int size, const char*) {
    if (out && size > 0) out[0] = 0;
    return 0;
}
int LoadSave_BundleFileName(char* out, int size, const char*) {
    if (out && size > 0) out[0] = 0;
    return 0;
}
bool LoadSave_SaveFileExists(const char*) { return false; }
bool LoadSave_BundleFileExists(const char*) { return false; }
bool LoadSave_CanOpen(const char*) { return false; }
const char* alcGetString(ALCdevice_struct*, int32_t) { return nullptr; }
void alcGetIntegerv(ALCdevice_struct*, int32_t, int32_t, int32_t*) {}
ALCdevice_struct* alcCaptureOpenDevice(const char*, uint32_t, int32_t, int32_t) { return nullptr; }
bool alcCaptureCloseDevice(ALCdevice_struct*) { return true; }
void alcCaptureStart(ALCdevice_struct*) {}
void alcCaptureStop(ALCdevice_struct*) {}
void alcCaptureSamples(ALCdevice_struct*, void*, int32_t) {}

// Output devices: the one the fuzz target opens by hand; nothing opens on its own.
ALCdevice_struct* alcOpenDevice(const char*) { return nullptr; }
bool alcCloseDevice(ALCdevice_struct* device) {
    delete device;
    return true;
}

ALCcontext* FuzzAudio_OpenContext() {
    ALCdevice_struct* device = new ALCdevice_struct();
    aluInitPanning(device);
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    return context;
}

void FuzzAudio_CloseContext(ALCcontext* context) {
    ALCdevice_struct* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    delete device;
}

void FuzzAudio_Mix(int frames) {
    ALCcontext* c = alcGetCurrentContext();
    ALCdevice_struct* d = alcGetContextsDevice(c);
    std::vector<int16_t> out((size_t)frames * 2);
    aluMixData(d, out.data(), frames);
    aluUpdateSources(d, frames);
}
