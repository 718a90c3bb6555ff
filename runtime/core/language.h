// The language table of the game data file (LANG): languages, each with a region and one text per
// entry name.
#pragma once
#include <cstdint>

// LANG body: u32 (not used), u32 language count L, u32 entry count E, E entry-name offsets, then L
// records of {language-name offset, region-name offset, E text offsets}. False for a body that does
// not fit the file.
bool Language_LoadChunk(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length);
void Language_Free();
int32_t Language_Count();
int32_t Language_EntryCount();
// -1 without languages, else 0 after a load.
int32_t Language_Current();
// Null outside the table (or for an offset of 0).
const char* Language_Name(int32_t language);
const char* Language_Region(int32_t language);
const char* Language_EntryName(int32_t entry);
const char* Language_Text(int32_t language, int32_t entry);
