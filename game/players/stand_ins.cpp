// The scripts of the loose objects the player object runs, standing in until their subsystem is
// written.
#include "game_code.h"

using namespace tsl;

// Stand-in until the loose objects' synchronisation is written: nothing is sent yet.
TSL_SCRIPT(scr_sync_loose_objects) { return 0; }
