// "hiscore.dat" from the save area: any bytes read as the table. A table that was read writes a
// file that reads back to the same table.
#include <cstdint>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input/highscore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HighScore_Reset();
    if (!HighScore_Read(data, (int64_t)size)) return 0;
    std::string names[HIGHSCORE_PLACES];
    int32_t scores[HIGHSCORE_PLACES];
    for (int p = 1; p <= HIGHSCORE_PLACES; ++p) {
        names[p - 1] = HighScore_GetName(p);
        scores[p - 1] = HighScore_GetValue(p);
    }
    int64_t written = 0;
    uint8_t* bytes = HighScore_Write(&written);
    HighScore_Reset();
    if (!HighScore_Read(bytes, written)) __builtin_trap();
    free(bytes);
    for (int p = 1; p <= HIGHSCORE_PLACES; ++p)
        if (names[p - 1] != HighScore_GetName(p) || scores[p - 1] != HighScore_GetValue(p)) __builtin_trap();
    // A better score than the best goes first and moves every entry down one place.
    if (scores[0] < INT32_MAX) {
        HighScore_Insert("new", scores[0] + 1);
        if (HighScore_GetValue(1) != scores[0] + 1 || names[0] != HighScore_GetName(2)) __builtin_trap();
    }
    return 0;
}
