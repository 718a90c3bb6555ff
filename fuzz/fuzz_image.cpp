// The image decoders over outside bytes. Each input is decoded, then the input without its first
// byte, then the input again: the third decode must give exactly what the first gave, so a decoder
// that keeps anything of an earlier picture is caught as well as one that reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/image_codecs.h"

namespace {
uint32_t* Decode(const uint8_t* data, size_t size, int* w, int* h) {
#if defined(FUZZ_IMAGE_PNG)
    return Image_DecodePNG(data, size, w, h, (size & 1) != 0);
#elif defined(FUZZ_IMAGE_JPEG)
    return Image_DecodeJPEG(data, size, w, h);
#else
    return Image_DecodeGIF(data, size, w, h);
#endif
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pictures up to 4 megapixels: enough for every path, small enough to keep runs fast.
    Image_SetMaxPixels(int64_t(1) << 22);
    if (size > (1u << 20)) return 0;
    int w1, h1, w2, h2, w3, h3;
    uint32_t* first = Decode(data, size, &w1, &h1);
    uint32_t* second = size > 0 ? Decode(data + 1, size - 1, &w2, &h2) : nullptr;
    uint32_t* third = Decode(data, size, &w3, &h3);
    if ((first == nullptr) != (third == nullptr)) abort();
    if (first) {
        if (w1 != w3 || h1 != h3 || memcmp(first, third, (size_t)w1 * h1 * 4) != 0) abort();
        // Touch every pixel so that a block shorter than its size is caught.
        uint32_t sum = 0;
        for (size_t i = 0; i < (size_t)w1 * h1; ++i) sum += first[i];
        if (sum == 0x12345678u) free(nullptr);
    }
#if defined(FUZZ_IMAGE_PNG)
    int sw, sh;
    Image_PNGGetSize(data, size, &sw, &sh);
#endif
    free(first);
    free(second);
    free(third);
    return 0;
}
