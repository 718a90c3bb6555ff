// The scripts of the car, the tank and the loose objects the player object runs, standing in
// until their subsystems are written.
#include "game_code.h"

using namespace tsl;

// Stand-in until the tank game is written: the tank's sound does nothing yet.
TSL_SCRIPT(scr_tank_sound) { return 0; }

// Stand-in until the loose objects' synchronisation is written: nothing is sent yet.
TSL_SCRIPT(scr_sync_loose_objects) { return 0; }
