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
    // The frame and the chunk lengths are the loader's business, checked before these readers ever
    // run: a mutated frame would only keep the input from the readers, and a chunk that claims
    // more than is left runs to the end of the image instead.
    uint32_t formLength = length - 8;
    memcpy(image.data(), "FORM", 4);
    memcpy(image.data() + 4, &formLength, 4);
    bool ok = true;
    Code_NoteCodeChunk(false, 0, 0);
    g_Header.bytecodeVersion = 0;
    for (uint32_t pos = 8; ok && pos + 8 <= length;) {
        uint32_t chunk;
        memcpy(&chunk, image.data() + pos + 4, 4);
        chunk = std::min(chunk, length - pos - 8);
        if (!memcmp(image.data() + pos, "CODE", 4)) Code_NoteCodeChunk(true, pos + 8, chunk);
        // The header's bytecode version chooses between the old and the new format.
        if (!memcmp(image.data() + pos, "GEN8", 4) && chunk >= 4) g_Header.bytecodeVersion = image[pos + 9];
        pos += 8 + chunk;
    }
    for (uint32_t pos = 8; ok && pos + 8 <= length;) {
        uint32_t chunk;
        memcpy(&chunk, image.data() + pos + 4, 4);
        chunk = std::min(chunk, length - pos - 8);
        uint32_t body = pos + 8;
        const uint8_t* tag = image.data() + pos;
        if (!memcmp(tag, "CODE", 4)) ok = Code_LoadChunk(image.data(), length, body, chunk);
        else if (!memcmp(tag, "FUNC", 4)) ok = Code_LinkFunctions(image.data(), length, body, chunk);
        else if (!memcmp(tag, "VARI", 4)) ok = Code_LinkVariables(image.data(), length, body, chunk);
        else if (!memcmp(tag, "STRG", 4)) ok = Code_LoadStrings(image.data(), length, body, chunk);
        else if (!memcmp(tag, "LANG", 4)) ok = Language_LoadChunk(image.data(), length, body, chunk);
        pos = body + chunk;
    }
    if (ok && Code_HasBytecode()) ok = Code_CheckBlocks();
    // Everything read points into the image: it all goes before the image does.
    Code_FreeBytecode();
    Language_Free();
    GameData_Set(saved, savedSize);
    FuzzVm_Reset();
    return 0;
}
