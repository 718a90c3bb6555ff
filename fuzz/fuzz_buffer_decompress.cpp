// Any bytes as the used range of a buffer handed to decompression: a stream that inflates must
// stay within the output limit, and whatever inflates compresses and inflates back to itself.
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "data/buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Small enough to keep runs fast, large enough for many real streams.
    Buffer_DecompressLimit = 4 << 20;
    Buffer_Standard in((int32_t)size, BUFFER_FIXED, 1);
    if (size) memcpy(in.m_pData, data, size);
    in.m_UsedSize = (int32_t)size;
    int32_t inflatedSize = -1;
    uint8_t* inflated = in.Decompress(&inflatedSize);
    if (!inflated) {
        if (inflatedSize != 0) __builtin_trap();
        return 0;
    }
    if (inflatedSize < 0 || inflatedSize > Buffer_DecompressLimit) __builtin_trap();
    Buffer_Standard plain(inflated, inflatedSize, BUFFER_FIXED, 1, true);
    plain.m_UsedSize = inflatedSize;
    int32_t packedSize = 0;
    uint8_t* packed = plain.Compress(0, -1, &packedSize);
    if (inflatedSize == 0) {
        if (packed) __builtin_trap();
        return 0;
    }
    if (!packed) __builtin_trap();
    Buffer_Standard again(packed, packedSize, BUFFER_FIXED, 1, true);
    again.m_UsedSize = packedSize;
    int32_t backSize = 0;
    uint8_t* back = again.Decompress(&backSize);
    if (!back || backSize != inflatedSize || memcmp(back, plain.m_pData, (size_t)backSize) != 0) __builtin_trap();
    MemoryManager_Free(back);
    return 0;
}
