// The EXTN reader over outside bytes: the input is a game data file whose EXTN chunk is read into
// the package tree; every function of the tree is then looked up by name in its package.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/game_data.h"
#include "net/extension_package.h"

// What the reader needs of the loader, in its smallest form.
bool GameData_Fail(const char*, ...) { return false; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8 || size > (1u << 20)) return 0;
    // A private copy, so the reader sees a buffer that ends exactly where the file does.
    std::vector<uint8_t> file(data, data + size);
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    for (uint32_t pos = 8; pos + 8 <= g_GameDataSize;) {
        uint32_t length;
        memcpy(&length, &file[pos + 4], 4);
        if (length > g_GameDataSize - pos - 8) break;
        if (!memcmp(&file[pos], "EXTN", 4)) {
            Extension_Load(&file[pos + 8], length);
            for (CExtensionPackage* p : Extension_Packages()) {
                if (!p) continue;
                for (CExtensionFile* f : p->files)
                    for (CExtensionFunction* fn : f->functions)
                        if (p->Find(fn->name.c_str()) == nullptr) __builtin_trap();
            }
            break;
        }
        pos += 8 + length;
    }
    Extension_FreePackages();
    g_GameData = nullptr;
    g_GameDataSize = 0;
    return 0;
}
