#include "placer_room.h"

namespace build_test {

// Its placer made when missing, the place action read, for every HUD.
TSL_SCRIPT(test_hud_step) {
    TSL_WITH(o::obj_player_gui) {
        s::scr_init_trackpartplacer();
        s::scr_place_trackpart();
    }
    return 0;
}

}  // namespace build_test
