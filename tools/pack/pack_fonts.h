// Fonts of the game description: data/fonts.json, each rasterised with FreeType from a font file
// into a picture of glyph images for the FONT chunk.
#pragma once
#include <string>
#include <vector>

#include "game_writer.h"

// Reads data/fonts.json when present (a missing file means no fonts). A font names its file
// ("file"), found beside the description first and then among the system's DejaVu fonts.
bool Pack_ReadFonts(const std::string& dataDir, std::vector<datafile::FontDesc>* fonts, std::string* error);
