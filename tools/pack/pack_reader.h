// Reads the game's text description (data/) into a game description for the writer.
#pragma once
#include <string>

#include "game_writer.h"

struct CodeScriptEntry;

// Binds events and code by the compiled function names in `scripts` (count rows).
bool Pack_ReadGame(const std::string& dataDir, const CodeScriptEntry* scripts, int count,
                   datafile::GameDesc* game, std::string* error);
