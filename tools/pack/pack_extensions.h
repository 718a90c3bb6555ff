// Extension packages of the game description: data/extensions.json, a list whose position is the
// package's slot in the EXTN chunk (null leaves the slot empty).
#pragma once
#include <string>
#include <vector>

#include "game_writer.h"

// Reads data/extensions.json when present (a missing file means no packages). A package has
// "name", "secondName", "thirdName" and "files"; a file "fileName", "kind", "initFunction",
// "finalFunction" and "functions"; a function "name", "externalName", "id" (default: one more than
// the id before it, 0 for the first), "kind" (default 12, cdecl), "resultType" and "argTypes"
// (1 text, 2 real).
bool Pack_ReadExtensions(const std::string& dataDir, std::vector<datafile::ExtensionDesc>* packages,
                         std::string* error);
