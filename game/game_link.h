// The compiled game code's link function: fills the loader's link record.
#pragma once

struct CompiledCodeTables;
void Game_LinkCode(CompiledCodeTables* tables);
