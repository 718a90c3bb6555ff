// Screenshots Steam asks for.
#include "game_code.h"

using namespace tsl;

// Stand-in until the screenshot code is written; Steam is unavailable here, so it never asks.
TSL_SCRIPT(scr_screenshotsteam) { return 0; }
