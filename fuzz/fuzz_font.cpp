// The FONT reader over outside bytes: the input is one flag byte (format 17 and later when bit 0 is
// set) and a game data file whose FONT chunk is read; every font that loads is then searched and
// measured.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/font.h"
#include "assets/font_private.h"
#include "core/game_data.h"

// What the reader needs of the loader, in its smallest form.
GameHeader g_Header;

bool GameData_Fail(const char*, ...) { return false; }

// Fonts of the chunk have no face, no glyph page and no texture of their own.
bool FreeType_Init() { return true; }
void FreeType_ReleaseFont(CFontTZ*) {}
void GlyphPage_LoadMetrics(CFontTZ*, int) {}
void GlyphPage_AssignCell(CFontTZ*, int, int32_t, bool) {}
void GlyphPage_Touch(CFontTZ*, int, int32_t) {}
void CFontTZ::LoadFreeType(const char*) {}
void CFontTZ::LoadFromSprite(int, const char*, bool, int) {}
void GR_Texture_Free(int) {}
void PageEntry_Unregister(const TexturePageEntry*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > (1u << 20)) return 0;
    g_Header.bytecodeVersion = (data[0] & 1) ? 17 : 16;
    // A private copy, so the reader sees a buffer that ends exactly where the file does.
    std::vector<uint8_t> file(data + 1, data + size);
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    for (uint32_t pos = 8; pos + 8 <= g_GameDataSize;) {
        uint32_t length;
        memcpy(&length, &file[pos + 4], 4);
        if (length > g_GameDataSize - pos - 8) break;
        if (!memcmp(&file[pos], "FONT", 4)) {
            if (Font_LoadChunk(&file[pos + 8], length)) {
                const uint32_t text[] = {'A', 'g', ' ', 0x25AF, 0x1F600, 0xFFFF, 0};
                for (int i = 0; i < Font_Number(); ++i) {
                    CFontTZ* font = Font_Get(i);
                    if (!font) continue;
                    font->GetTextWidth(text);
                    font->GetLineHeight();
                    Font_Find(Font_GetName(i));
                }
            }
            break;
        }
        pos += 8 + length;
    }
    Font_Init();
    return 0;
}
