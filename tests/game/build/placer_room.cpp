#include "placer_room.h"

namespace build_test {

// Its placer made when missing, for every HUD, at once rather than at the HUD's next step.
TSL_SCRIPT(test_hud_step) {
    TSL_WITH(o::obj_player_gui) { s::scr_init_trackpartplacer(); }
    return 0;
}

}  // namespace build_test
