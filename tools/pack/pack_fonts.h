// Fonts of the game description: data/fonts.json, each rasterised with FreeType from a font file
// into a picture of glyph images for the FONT chunk.
#pragma once
#include <string>
#include <vector>

#include "game_writer.h"

// Reads data/fonts.json when present (a missing file means no fonts). A font names its file
// ("file", found by Pack_FindFontFile) and its characters: "first" and "last", "ranges" (characters
// the face lacks are left out) or "characters" (a character the face lacks is refused). "outline": N
// (1 to 32) grows every glyph outward by N pixels around the same advances, for a bold twin that
// rims the regular font's text drawn over it.
bool Pack_ReadFonts(const std::string& dataDir, std::vector<datafile::FontDesc>* fonts, std::string* error);

// The path of a font file: data/<file>, else the fonts of the Debian font packages the build
// installs; empty when neither has it or the name leaves its folder.
std::string Pack_FindFontFile(const std::string& dataDir, const std::string& file);
