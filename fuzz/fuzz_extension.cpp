// The EXTN reader over outside bytes: the input is the EXTN chunk's body in a fixed game data file,
// read into the package tree; every function of the tree is then looked up by name in its package.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/game_data.h"
#include "fuzz_chunk_file.h"
#include "net/extension_package.h"

// What the reader needs of the loader, in its smallest form.
bool GameData_Fail(const char*, ...) { return false; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> file = FuzzChunkFile("EXTN", kFuzzExtensionBody, data, size);
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    Extension_Load(&file[kFuzzExtensionBody], (uint32_t)size);
    for (CExtensionPackage* p : Extension_Packages()) {
        if (!p) continue;
        for (CExtensionFile* f : p->files)
            for (CExtensionFunction* fn : f->functions)
                if (p->Find(fn->name.c_str()) == nullptr) __builtin_trap();
    }
    Extension_FreePackages();
    g_GameData = nullptr;
    g_GameDataSize = 0;
    return 0;
}
