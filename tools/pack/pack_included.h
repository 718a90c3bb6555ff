// Included files: data/included.json names each file that lies beside the program (fonts/,
// localization/) and where it comes from: a file under data/included/, a font of a Debian font
// package, or such a font with every glyph grown outward ("grow" pixels at "atSize" points), which
// the build makes before packing (tools/fonts/fatbold.py) under the name Pack_GrownFontName gives,
// in the folder "generated" beside the data file.
#pragma once
#include <string>
#include <vector>

struct PackIncludedFile {
    std::string file;     // the path beside the program
    std::string source;   // the path it is copied from; for a grown font, its name in "generated"
    bool grown = false;
};

// The file name the build gives a package font grown by `grow` pixels at `size` points:
// "<font without its extension>-grown-<grow>-at-<size>.ttf".
std::string Pack_GrownFontName(const std::string& font, int grow, int size);

// The list; false with a reason for a bad entry or a source that is missing. A missing list means
// no included files.
bool Pack_ReadIncluded(const std::string& dataDir, std::vector<PackIncludedFile>* files, std::string* error);
// Copies every listed file into outDir (each through a temporary name).
bool Pack_CopyIncluded(const std::string& dataDir, const std::string& outDir, int* copied, std::string* error);
