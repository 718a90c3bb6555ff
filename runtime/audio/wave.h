// The RIFF WAVE reader behind alutCreateBufferFromFileImage.
#pragma once
#include <cstdint>

struct WaveInfo {
    const uint8_t* data = nullptr;   // the "data" chunk's bytes, inside the image
    uint32_t size = 0;
    uint32_t channels = 0, bits = 0, rate = 0;
};

// Finds "fmt " (PCM only) and then "data"; false when the image is not such a WAVE or a chunk
// runs past its end.
bool Wave_Parse(const void* image, int32_t size, WaveInfo* out);
