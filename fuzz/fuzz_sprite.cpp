// The SPRT reader over outside bytes: the input is one flag byte (version-2 mode) and a game data
// file whose SPRT chunk is read; every sprite that loads then has its masks decoded and tested.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/sprite.h"
#include "core/game_data.h"

// What the reader needs of the loader, in its smallest form.
bool g_Version2 = false;

bool GameData_Fail(const char*, ...) { return false; }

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
        if (!memcmp(&file[pos], "SPRT", 4)) {
            if (Sprite_LoadChunk(&file[pos + 8], length)) {
                for (int i = 0; i < Sprite_Count(); ++i) {
                    CSprite* s = Sprite_Get(i);
                    if (!s || s->frameCount <= 0) continue;
                    SpriteBox box{-4, -4, 40, 40};
                    s->CollidePoint(i, 0, 0, 1, 1, 0, 3, 3);
                    s->CollideRectangle(i, box, 0, 0, 1.5f, -1, 30, box);
                    s->CollideEllipse(i, box, 0, 0, 1, 1, 0, SpriteBox{0, 0, 20, 10});
                    s->CollideLine(i, box, 0, 0, -2, 1, 200, -4, 7, 40, 30);
                    s->CollideSprite(i, box, 0, 0, 1, 1, 0, s, i + 1, box, 3, 2, -1, 2, 45);
                }
            }
            break;
        }
        pos += 8 + length;
    }
    Sprite_FreeAll();
    return 0;
}
