// The compiled game code's link function and the tables made from the lists in game/lists.
#pragma once
#include <cstdint>

struct CompiledCodeTables;
void Game_LinkCode(CompiledCodeTables* tables);

// One script of the script table, in index order: its name (null for a reserved row) and its row
// in the compiled function table (-1 for a script without code).
struct GameScript {
    const char* name;
    int32_t codeRow;
};
const GameScript* Game_Scripts(int* count);

// The object index table: the name of each object number, null for a number no object has.
const char* const* Game_ObjectNames(int* count);

// Whether the script at an index is a remote-call body, the only scripts a peer's call may run:
// the numbered bodies, the block rows marked as bodies, and bodies added to the table after the
// game's own scripts (a test's).
bool Game_IsCallBody(int32_t index);
void Game_MarkCallBody(int32_t index);
void Game_ClearAddedCallBodies();
