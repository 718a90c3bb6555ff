// The RIFF WAVE reader. The image is outside input: every read is tested against the bytes that
// remain.
#include "audio/wave.h"

#include <cstring>

#include "core/byte_reader.h"

// Walks the RIFF chunks in order and fills a local WaveInfo from "fmt " and then "data", copying
// it to the caller only on success. The sample pointer goes into the image itself, so the image
// must outlive the result.
bool Wave_Parse(const void* image, int32_t size, WaveInfo* out) {
    if (!image || size < 12) return false;
    const uint8_t* bytes = (const uint8_t*)image;
    ByteReader r(bytes, (uint32_t)size);
    if (memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    r.Seek(12);
    bool haveFormat = false;
    WaveInfo info{};
    while (r.Has(8)) {
        char id[4];
        memcpy(id, bytes + r.pos, 4);
        r.Skip(4);
        uint32_t length = r.U32();
        if (!memcmp(id, "fmt ", 4)) {
            // The fields read below end at byte 16; a longer chunk is accepted and its tail
            // skipped.
            if (length < 16 || !r.Has(length)) return false;
            uint32_t start = r.pos;
            uint16_t tag, channels, bits;
            memcpy(&tag, bytes + start, 2);
            memcpy(&channels, bytes + start + 2, 2);
            memcpy(&info.rate, bytes + start + 4, 4);
            memcpy(&bits, bytes + start + 14, 2);
            if (tag != 1) return false;
            info.channels = channels;
            info.bits = bits;
            haveFormat = true;
            r.Skip(length);
        } else if (!memcmp(id, "data", 4)) {
            if (!haveFormat || !r.Has(length)) return false;
            info.data = bytes + r.pos;
            info.size = length;
            *out = info;
            return true;
        } else {
            if (!r.Has(length)) return false;
            r.Skip(length);
        }
        // Chunks are padded to an even length: one of 5 bytes takes 6. The data chunk returned
        // earlier, so it needs no pad byte.
        if (length & 1) r.Skip(1);
        if (r.failed) return false;
    }
    return false;
}
