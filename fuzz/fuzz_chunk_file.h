// One chunk's reader fuzzed on its own: the input is the chunk's body, and the target sets it at a
// fixed place in a fixed file, so that no mutation of the chunks around it keeps an input from the
// reader. Offsets in the body are offsets into the whole file, as the loader gives them; the seeds
// are the tail of a file the data-file writer made, from the chunk's body on, which holds the
// records and strings the body points to (the writer puts them after it).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

// Where the data-file writer puts the PATH and EXTN bodies of a game holding nothing else.
constexpr uint32_t kFuzzPathBody = 284;
constexpr uint32_t kFuzzExtensionBody = 272;

// The FORM frame, one chunk of filler, then the chunk's header and the input from bodyOffset on.
inline std::vector<uint8_t> FuzzChunkFile(const char* tag, uint32_t bodyOffset, const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(bodyOffset + size, 0);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&file[at], &v, 4); };
    memcpy(&file[0], "FORM", 4);
    put32(4, (uint32_t)file.size() - 8);
    memcpy(&file[8], "FILL", 4);
    put32(12, bodyOffset - 24);
    memcpy(&file[bodyOffset - 8], tag, 4);
    put32(bodyOffset - 4, (uint32_t)size);
    if (size) memcpy(&file[bodyOffset], data, size);
    return file;
}

// A seed for such a target: the tail of a written file from the chunk's body on; empty when the
// chunk's body does not lie at bodyOffset (the writer changed: the target's offset must follow).
inline std::vector<uint8_t> FuzzChunkSeed(const std::vector<uint8_t>& file, const char* tag, uint32_t bodyOffset) {
    for (size_t pos = 8; pos + 8 <= file.size();) {
        uint32_t length;
        memcpy(&length, &file[pos + 4], 4);
        if (!memcmp(&file[pos], tag, 4))
            return pos + 8 == bodyOffset ? std::vector<uint8_t>(file.begin() + (long)bodyOffset, file.end())
                                         : std::vector<uint8_t>();
        pos += 8 + (size_t)length;
    }
    return {};
}
