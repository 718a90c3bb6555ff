// Reads the game's text description (data/) into a game description for the writer.
#pragma once
#include <string>

#include "game_writer.h"

struct PackCodeNames;

// Binds events, room code and instance code by the compiled function names of `code`; numbers
// scripts and objects by its tables when it has them.
bool Pack_ReadGame(const std::string& dataDir, const PackCodeNames& code, datafile::GameDesc* game,
                   std::string* error);

// The OPTN flag bit of an option name of game.json's "options"; -1 for a name no option has.
int Pack_OptionBit(const std::string& name);
