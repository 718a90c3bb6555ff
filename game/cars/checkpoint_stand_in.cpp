#include "game_code.h"

using namespace tsl;

// Stand-in until the checkpoint logic is written: a checkpoint the car passes is not counted yet.
TSL_SCRIPT(scr_checkpoint) { return 0; }
