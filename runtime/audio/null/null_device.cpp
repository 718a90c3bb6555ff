// The null output device: keeps time with the clock and discards what it mixes, so that sounds
// still start, advance and end at the right moments when no sound card opens.
#include <atomic>
#include <chrono>
#include <thread>

#include "audio/audio_device.h"
#include "audio/device_backends.h"
#include "audio/mixer.h"
#include "core/memory.h"

namespace {

// One worker thread runs Run, turning elapsed clock time into whole blocks of updateSize frames;
// the thread allocates the mix buffer and the destructor frees it.
class ALCdevice_null : public ALCdevice_struct {
public:
    ~ALCdevice_null() override {
        // The join must come before the free, because Run writes to the buffer until it sees the
        // flag. Joining a thread that was not started would throw, hence the test.
        StopPlayback();
        if (thread_.joinable()) thread_.join();
        MemoryManager_Free(mixBuffer_);
    }
    void StartPlayback() override {
        if (thread_.joinable()) return;
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
    }
    void StopPlayback() override { stop_ = true; }

private:
    void Run() {
        const int32_t frameBytes = aluFormatChannels(format) * aluFormatBytes(format);
        mixBuffer_ = MemoryManager_Alloc((size_t)updateSize * (frameBytes > 0 ? frameBytes : 1), __FILE__, __LINE__, true);
        int64_t base = Audio_Time();
        while (!stop_) {
            int64_t due = (Audio_Time() - base) * frequency / 1000000;
            if (due < updateSize) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // A late wake-up is caught up block by block: 50 ms at 48000 Hz makes 2400 frames due,
            // so with 1024-frame blocks two are mixed and 352 wait.
            while (due >= updateSize && !stop_) {
                aluMixData(this, mixBuffer_, updateSize);
                aluUpdateSources(this, updateSize);
                framesMixed.fetch_add((uint64_t)updateSize);
                base += (int64_t)((uint64_t)updateSize * 1000000u / (uint64_t)frequency);
                due -= updateSize;
            }
        }
    }

    std::thread thread_;
    std::atomic<bool> stop_{false};
    void* mixBuffer_ = nullptr;
};

}  // namespace

ALCdevice_struct* NullPlayback_Create() { return new ALCdevice_null(); }
