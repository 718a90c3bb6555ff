// The key under which a collectible placed in a level is recorded in the progress maps.
#include "game_code.h"

using namespace tsl;

// Run as the collectible in its Create event: its room, its object and where the level placed it,
// joined without a separator. A whole coordinate prints without decimals, any other with two, so
// the same place always gives the same key and a moved one a new key.
TSL_SCRIPT(scr_get_gamestate_key) {
    Value roomName = b::room_get_name(global[g::room]);
    Value objectName = b::object_get_name(self[v::object_index]);
    return roomName + objectName + b::string(self[v::x]) + b::string(self[v::y]);
}
