// The Steam overlay's check of the controller's step.
#include "game_code.h"

using namespace tsl;

// Stand-in until the overlay's pause is written: opening the Steam overlay does not pause the
// game yet.
TSL_SCRIPT(scr_steam_overlay) { return 0; }
