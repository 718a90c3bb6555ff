// The driver's scripts the player object runs, standing in until the driver is written.
#include "game_code.h"

using namespace tsl;

// Stand-in until the driver is written: a driver on foot that neither walks nor jumps, with no
// outline, and no physics body yet.
TSL_SCRIPT(scr_init_driver) {
    self[v::walk] = 0;
    self[v::just_jumped] = 0;
    self[v::outline_sprite] = -1;
    return 0;
}

// Stand-ins until the driver is written: its control, taking a car, its sounds and its drawing
// do nothing yet.
TSL_SCRIPT(scr_driver_control) { return 0; }
TSL_SCRIPT(scr_driver_takecar) { return 0; }
TSL_SCRIPT(scr_sound_driver) { return 0; }
TSL_SCRIPT(scr_draw_driver) { return 0; }
TSL_SCRIPT(scr_driver_draw_info) { return 0; }
