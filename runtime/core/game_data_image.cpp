// The loaded game data file image and the two checked ways of reaching into it. Kept apart from the
// loader so that the readers' fuzz targets compile the very same code.
#include <cstring>

#include "core/game_data.h"

const uint8_t* g_GameData = nullptr;
uint32_t g_GameDataSize = 0;

const char* GameData_String(uint32_t offset) {
    if (offset == 0 || offset >= g_GameDataSize) return nullptr;
    const void* end = memchr(g_GameData + offset, 0, g_GameDataSize - offset);
    return end ? (const char*)(g_GameData + offset) : nullptr;
}

bool GameData_Contains(const void* p) {
    const uint8_t* b = (const uint8_t*)p;
    return g_GameData && b >= g_GameData && b < g_GameData + g_GameDataSize;
}
