// The ten-place high-score table, kept in "hiscore.dat" in the save area: loaded at start-up,
// changed by the high-score builtins, written back at shut-down when it changed.
#pragma once
#include <cstdint>

constexpr int HIGHSCORE_PLACES = 10;

// Every place gets the nobody text and score 0.
void HighScore_Clear();
// Reads "hiscore.dat"; a missing or damaged file leaves the table as it is.
void HighScore_Load();
// Writes the table (name.tmp renamed over it) and clears the changed flag.
void Highscore_Save();
// At shut-down: saves when the table changed.
void Highscore_SaveIfPresent();
// Reads the table from a file's bytes; false (table untouched) for a file that is not a table.
bool HighScore_Read(const uint8_t* bytes, int64_t size);
// The file's bytes for the table (a new block, free()), and their count.
uint8_t* HighScore_Write(int64_t* size);
// Into the first place with a lower score; an equal score goes below those that have it.
void HighScore_Insert(const char* name, int32_t score);
// Places 1 to 10; the empty text and 0 outside them.
const char* HighScore_GetName(int place);
int32_t HighScore_GetValue(int place);
bool HighScore_Changed();
void HighScore_SetChanged(bool changed);
// The runtime's defaults: the nobody text "<nobody>", the table cleared, nothing changed.
void HighScore_Reset();
void HighScore_SetNobodyText(const char* text);
// draw_highscore: names at x1, scores ending at x2, ten rows from y1 to y2.
void HighScore_Draw(int x1, int y1, int x2, int y2);
// The start of a game: the table cleared, then loaded.
void HighScore_Start();
