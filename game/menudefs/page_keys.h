// The keys a page reads for itself, outside the menu items.
#pragma once
#include "game_code.h"

namespace menudefs {

// The way back pressed in this very step: the quit key (not on the console, whose keyboard is no
// player's) or the master pad's back button. Read from the devices, not from the menu input of the
// step, which the network controller may not have made yet when the page runs.
inline bool BackPressedNow() {
    using namespace tsl;
    bool key = !(global[g::os_type] == 21) && static_cast<bool>(b::keyboard_check_pressed(global[g::kb_key_quit]));
    return key || static_cast<bool>(b::gamepad_button_check_pressed(global[g::masterpad], global[g::gp_key_b]));
}

// A campaign level's result screen still presenting its medal, before its panel with the time and
// the medal is drawn: the result page under it stands, but takes no press until the panel shows.
inline bool ResultStillPresenting() {
    using namespace tsl;
    bool presenting = false;
    if (b::instance_exists(o::obj_game_summary_sp))
        TSL_WITH(o::obj_game_summary_sp) {
            if (!(target::self[v::showsum] == 1)) presenting = true;
        }
    return presenting;
}

}  // namespace menudefs
