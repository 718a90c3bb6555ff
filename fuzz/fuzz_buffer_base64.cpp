// Any text decoded as base64 into buffers of every kind at any offset: decoding never writes
// outside its block or the buffer, and the bytes it gives encode and decode back to themselves.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/text_utils.h"
#include "data/buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16)) return 0;
    // The first two bytes choose the buffer and the offset; the rest is the text.
    int type = data[0] % 4;
    int32_t offset = (int8_t)data[1];
    std::string text((const char*)data + 2, size - 2);

    // The exact block the decoder is promised is enough: the address checker sees any write past it.
    int decodedSize = Base64_DecodedSize(text.c_str());
    if (decodedSize < 0) __builtin_trap();
    std::vector<uint8_t> block((size_t)decodedSize);
    int written = decodedSize ? Base64_Decode(text.c_str(), decodedSize, block.data(), false) : 0;
    if (written < 0 || written > decodedSize) __builtin_trap();

    IBuffer* b = type == BUFFER_FAST ? (IBuffer*)new Buffer_Fast(16, type, 1) : (IBuffer*)new Buffer_Standard(16, type, 4);
    bool decoded = b->Base64Decode(text.c_str(), offset, -1);
    if (decoded != (written > 0)) __builtin_trap();
    delete b;

    if (written > 0) {
        std::vector<char> encoded(((size_t)written + 2) / 3 * 4 + 1);
        Base64_Encode(block.data(), (size_t)written, encoded.data());
        std::vector<uint8_t> back((size_t)Base64_DecodedSize(encoded.data()));
        int n = Base64_Decode(encoded.data(), (int)back.size(), back.data(), false);
        if (n != written || memcmp(back.data(), block.data(), (size_t)n) != 0) __builtin_trap();
    }
    return 0;
}
