// The counters that number projectiles and crates spawned over the network, restarted with every
// room so that all peers count from the same place.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_reset_net_ids) {
    global[g::g_tankbomb_id] = 0;
    global[g::g_goo_id] = 0;
    global[g::net_crate_id] = 0;
    return 0;
}
