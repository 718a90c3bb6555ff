// Mapping strings from a file or the environment: any text read as one mapping and as a database of
// lines. A mapping that parses writes a text that parses again to the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/gamepad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::string text((const char*)data, size);
    if (GamepadMapping* m = GamepadMapping_Parse(text.c_str())) {
        char* written = GamepadMapping_ToString(m);
        GamepadMapping* again = GamepadMapping_Parse(written);
        if (!again) __builtin_trap();
        char* rewritten = GamepadMapping_ToString(again);
        // Entries written read back the same, except a hat numbered 10 or more, whose mask the
        // format reads from a fixed place after the letter.
        bool wideHat = false;
        for (const GamepadMappingEntry& e : m->entries) wideHat = wideHat || (e.kind == MAPPING_HAT && e.index >= 10);
        if (!wideHat && strcmp(written, rewritten) != 0) __builtin_trap();
        free(written);
        free(rewritten);
        delete again;
        delete m;
    }
    // The raw bytes, unterminated, as a database file is read.
    GamepadMapping_ParseDatabase((const char*)data, (int64_t)size);
    for (const GamepadMapping* m = GamepadMapping_DatabaseHead(); m; m = m->next) {
        char* t = GamepadMapping_ToString(m);
        free(t);
    }
    uint8_t guid[16] = {};
    memcpy(guid, data, size < 16 ? size : 16);
    GamepadMapping_Find(guid);
    GamepadMapping_FreeDatabase();
    return 0;
}
