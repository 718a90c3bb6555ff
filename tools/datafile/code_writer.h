// Writes the bytecode chunks (CODE, VARI, FUNC) and the language table (LANG) of a game.
#pragma once
#include "data_writer.h"
#include "game_writer.h"

namespace datafile {

// CODE, then VARI and FUNC with every occurrence chain patched into the code.
void WriteBytecode(DataFileWriter& w, const GameDesc& game);
void WriteLanguages(DataFileWriter& w, const GameDesc& game);

}  // namespace datafile
