// The unlock and meta-progress map.
#include "game_code.h"

using namespace tsl;

// Stand-in until the campaign progress is written: "savegames/save.dat" is not read, so the
// unlock and meta-progress map stays the empty map the general globals made and the counters keep
// their start values.
TSL_SCRIPT(init_gamestate_mp) {
    if (!s::qs_exists(global[g::gamestate], 1)) global[g::gamestate] = s::qs_map_create();
    return 0;
}
