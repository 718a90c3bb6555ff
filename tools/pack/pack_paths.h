// Paths: data/paths.json, one entry per path index (null leaves an index empty).
#pragma once
#include <string>
#include <vector>

#include "game_writer.h"

// Reads data/paths.json when present (a missing file means no paths). Each path has a "name", a
// "kind" ("straight" or "smooth", straight when absent), "closed" (true when absent), "precision"
// (0 to 8, 4 when absent) and "points", a list of [x, y, speed].
bool Pack_ReadPaths(const std::string& dataDir, std::vector<datafile::PathDesc>* paths, std::string* error);
