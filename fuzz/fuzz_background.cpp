// The BGND reader over outside bytes: the input is one flag byte (version-2 mode) and a game data
// file whose BGND chunk is read; every background that loads is then looked at whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/background.h"
#include "assets/layers.h"
#include "core/game_data.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > (1u << 20)) return 0;
    g_Version2 = data[0] & 1;
    // A private copy, so the reader sees a buffer that ends exactly where the file does.
    std::vector<uint8_t> file(data + 1, data + size);
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    for (uint32_t pos = 8; pos + 8 <= g_GameDataSize;) {
        uint32_t length;
        memcpy(&length, &file[pos + 4], 4);
        if (length > g_GameDataSize - pos - 8) break;
        if (!memcmp(&file[pos], "BGND", 4)) {
            Background_LoadChunk(&file[pos + 8], length);
            uint64_t sum = 0;
            for (int i = 0; i < Background_Count(); ++i) {
                const CBackground* b = Background_Get(i);
                sum += Background_Find(Background_GetName(i)) + 1;
                if (!b) continue;
                sum += (uint64_t)b->width * (uint64_t)b->height;
                // The whole frame table is there to read.
                for (size_t k = 0; k < (size_t)b->tileCount * (size_t)b->framesPerTile; ++k) sum += b->frameTable[k];
            }
            (void)sum;
            break;
        }
        pos += 8 + length;
    }
    Background_Clear();
    g_GameData = nullptr;
    g_GameDataSize = 0;
    return 0;
}
