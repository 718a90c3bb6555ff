// The bytecode chunks of a data file from outside: CODE, FUNC, VARI, STRG and LANG read and linked
// over a FORM image, then every code block checked, as the loader does.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game_data.h"
#include "core/language.h"
#include "fuzz_vm_support.h"
#include "vm/code_chunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzVm_Setup();
    if (size < 8 || size > (4u << 20)) return 0;
    // Linking patches the code in place: the image is a private copy.
    std::vector<uint8_t> image(data, data + size);
    uint32_t length = (uint32_t)size;
    const uint8_t* saved = g_GameData;
    uint32_t savedSize = g_GameDataSize;
    GameData_Set(image.data(), length);
    // The frame and the chunk walk are the loader's business, checked before these readers ever
    // run. Here each chunk is found by its tag (its first place, at any byte: an inserted byte must
    // not hide what follows), its length cut to what is left: a mutated frame or length before it
    // would otherwise keep every later reader from its input.
    uint32_t formLength = length - 8;
    memcpy(image.data(), "FORM", 4);
    memcpy(image.data() + 4, &formLength, 4);
    static const char* const kTags[] = {"GEN8", "LANG", "CODE", "VARI", "FUNC", "STRG"};
    struct Found {
        uint32_t pos, chunk;
        int tag;
    };
    std::vector<Found> chunks;
    for (uint32_t pos = 8; pos + 8 <= length; ++pos) {
        for (int t = 0; t < 6; ++t) {
            if (memcmp(image.data() + pos, kTags[t], 4) != 0) continue;
            bool seen = false;
            for (const Found& f : chunks) seen = seen || f.tag == t;
            if (seen) continue;
            uint32_t chunk;
            memcpy(&chunk, image.data() + pos + 4, 4);
            chunks.push_back({pos, std::min(chunk, length - pos - 8), t});
        }
    }
    bool ok = true;
    Code_NoteCodeChunk(false, 0, 0);
    g_Header.bytecodeVersion = 0;
    for (const Found& f : chunks) {
        if (f.tag == 2) Code_NoteCodeChunk(true, f.pos + 8, f.chunk);
        // The header's bytecode version chooses between the old and the new format.
        if (f.tag == 0 && f.chunk >= 4) g_Header.bytecodeVersion = image[f.pos + 9];
    }
    for (const Found& f : chunks) {
        if (!ok) break;
        uint32_t body = f.pos + 8;
        if (f.tag == 1) ok = Language_LoadChunk(image.data(), length, body, f.chunk);
        else if (f.tag == 2) ok = Code_LoadChunk(image.data(), length, body, f.chunk);
        else if (f.tag == 3) ok = Code_LinkVariables(image.data(), length, body, f.chunk);
        else if (f.tag == 4) ok = Code_LinkFunctions(image.data(), length, body, f.chunk);
        else if (f.tag == 5) ok = Code_LoadStrings(image.data(), length, body, f.chunk);
    }
    if (ok && Code_HasBytecode()) ok = Code_CheckBlocks();
    // Everything read points into the image: it all goes before the image does.
    Code_FreeBytecode();
    Language_Free();
    GameData_Set(saved, savedSize);
    FuzzVm_Reset();
    return 0;
}
