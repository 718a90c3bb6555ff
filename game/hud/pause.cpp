// The quit and pause handling of a match.
#include "game_code.h"

using namespace tsl;

// Stand-in until the pause menu is written: the quit and pause keys do nothing yet.
TSL_SCRIPT(scr_quit) { return 0; }
