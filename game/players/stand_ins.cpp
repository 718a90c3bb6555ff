// The scripts of the tank the player object runs, standing in until its subsystem is written.
#include "game_code.h"

using namespace tsl;

// Stand-in until the tank game is written: the tank's sound does nothing yet.
TSL_SCRIPT(scr_tank_sound) { return 0; }
