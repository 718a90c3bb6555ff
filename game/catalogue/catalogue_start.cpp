// The part catalogue the start-up fills.
#include "game_code.h"

using namespace tsl;

// Stand-in until the part catalogue is written: the four catalogue tables exist, empty; their
// objects, prices, names and help texts come with the real script.
TSL_SCRIPT(scr_init_trackparts_globals) {
    global[g::trackpart] = Value::Array();
    global[g::partvalue] = Value::Array();
    global[g::partinfo] = Value::Array();
    global[g::parthelptxt] = Value::Array();
    return 0;
}
