// Reads the game's text description (data/) into a game description for the writer.
#pragma once
#include <string>

#include "game_writer.h"

struct CodeScriptEntry;
struct GameScript;

// The game code's script table (index order) and object table (names by number, null for a number
// no object has). Without them scripts follow the compiled table and objects objects.json's order.
void Pack_SetGameTables(const GameScript* scripts, int scriptCount, const char* const* objectNames, int objectCount);

// Binds events and code by the compiled function names in `scripts` (count rows).
bool Pack_ReadGame(const std::string& dataDir, const CodeScriptEntry* scripts, int count,
                   datafile::GameDesc* game, std::string* error);
