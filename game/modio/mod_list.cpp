// The mod browser's result list, kept on the menu host.
#include "game_code.h"

using namespace tsl;

// Frees the listed mods' maps (each with what it nests) and empties the list; a list that was
// never filled is left alone.
TSL_SCRIPT(ml_cleanup) {
    if (self[v::ml_count] > 0) {
        for (Value i = 0; i < self[v::ml_count]; ++i) s::qs_map_destroy(self[v::ml_json][i]);
        self[v::ml_json] = Value::Array();
        self[v::ml_count] = 0;
    }
    return 0;
}
