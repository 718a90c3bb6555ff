// The folder of the player's own levels and their index.
#include "game_code.h"

using namespace tsl;

// Stand-in until the custom levels are written: the folder "my_levels" exists.
TSL_SCRIPT(scr_init_custom_level_dir) {
    if (!b::directory_exists("my_levels")) b::directory_create("my_levels");
    return 0;
}

// Stand-in until the custom levels are written: no level is indexed, so the tables keep the
// empty start the level tables gave them.
TSL_SCRIPT(scr_index_custom_levels) {
    global[g::custom_level_count] = 0;
    global[g::custom_level_tot_count] = 0;
    return 0;
}
