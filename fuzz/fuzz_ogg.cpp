// Ogg Vorbis bytes from outside: the decoder's memory source walked with seeks and reads, the
// stream details a sound takes, the whole-sound decode with its size checks, and reads and seeks
// of an open stream at places taken from the input.
#include <cstring>
#include <vector>

#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "audio/ogg_decoder.h"
#include "fuzz_audio_support.h"

namespace {

class Quiet : public OggReport {
public:
    void Add(const char*) override {}
};

uint32_t Word(const uint8_t* data, size_t size, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < size; ++i) v |= (uint32_t)data[at + i] << (8 * i);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ALCcontext* context = FuzzAudio_OpenContext();
    Quiet quiet;

    // The memory source alone: seeks from the input's first words, then reads of every size.
    OggMemorySource m{data, (int64_t)size, 0};
    uint8_t scratch[512];
    for (int i = 0; i < 4; ++i) {
        int64_t offset = (int32_t)Word(data, size, (size_t)i * 4);
        OggMemory_Seek(&m, offset, i % 3);
        OggMemory_Read(scratch, 1 + (size_t)i, 97, &m);
        OggMemory_Tell(&m);
    }

    // The details a sound takes, and the decode on load.
    AudioSound sound;
    sound.oggData = data;
    sound.oggSize = (int32_t)size;
    sound.compressed = true;
    OggStream_ReadInfo(&sound, &quiet);
    uint32_t buffer = DecompressOgg(&sound);
    if (buffer != 0) {
        alBufferMarkOwned(buffer);
        alDeleteBuffers(1, &buffer);
    }

    // A stream read a little, sought about and read again, as the player does.
    OggStream stream;
    if (stream.OpenMemory(data, (int64_t)size, "fuzz", &quiet)) {
        static uint8_t block[16384];
        const int64_t total = stream.PcmTotal();
        for (int i = 0; i < 3; ++i)
            if (stream.Read(block, sizeof block) <= 0) break;
        stream.RawSeek(0);
        stream.Read(block, sizeof block);
        if (total > 0) {
            stream.PcmSeek((int64_t)(Word(data, size, 16) % (uint64_t)total));
            stream.PcmTell();
            stream.Read(block, sizeof block);
        }
        stream.TimeSeek(Word(data, size, 20) % 5000);
        stream.Read(block, sizeof block);
    }
    stream.Close();
    alGetError();
    FuzzAudio_CloseContext(context);
    return 0;
}
