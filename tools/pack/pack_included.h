// Included files: data/included.json names each file that lies beside the program (fonts/,
// localization/) and where it comes from: a file under data/included/ or a font of a Debian font
// package.
#pragma once
#include <string>
#include <vector>

struct PackIncludedFile {
    std::string file;     // the path beside the program
    std::string source;   // the path it is copied from
};

// The list; false with a reason for a bad entry or a source that is missing. A missing list means
// no included files.
bool Pack_ReadIncluded(const std::string& dataDir, std::vector<PackIncludedFile>* files, std::string* error);
// Copies every listed file into outDir (each through a temporary name).
bool Pack_CopyIncluded(const std::string& dataDir, const std::string& outDir, int* copied, std::string* error);
