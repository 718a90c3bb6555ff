// The high-score table in the running game: "hiscore.dat" in the save area, read at start-up and
// written at shut-down, and the table drawn.
#include <cstdio>
#include <cstdlib>

#include "assets/text_draw.h"
#include "core/memory.h"
#include "data/save_area.h"
#include "input/highscore.h"

namespace {
constexpr const char* FILE_NAME = "hiscore.dat";
}  // namespace

void HighScore_Load() {
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(FILE_NAME, &size);
    if (!bytes) return;
    HighScore_Read(bytes, size);
    MemoryManager_Free(bytes);
}

void Highscore_Save() {
    int64_t size = 0;
    uint8_t* bytes = HighScore_Write(&size);
    LoadSave_WriteFile(FILE_NAME, bytes, size);
    free(bytes);
    HighScore_SetChanged(false);
}

void Highscore_SaveIfPresent() {
    if (HighScore_Changed()) Highscore_Save();
}

void HighScore_Draw(int x1, int y1, int x2, int y2) {
    int row = (y2 - y1) / 10;
    int y = y1;
    for (int place = 1; place <= HIGHSCORE_PLACES; ++place, y += row) {
        Text_Draw((float)x1, (float)y, HighScore_GetName(place), -1, -1);
        char score[16];
        snprintf(score, sizeof score, "%d", HighScore_GetValue(place));
        Text_Draw((float)(x2 - Text_GetWidth(score, -1, -1)), (float)y, score, -1, -1);
    }
}

void HighScore_Start() {
    HighScore_Reset();
    HighScore_Load();
}
