// The loading screen that leaves once its flag is set, and the language check of the first room.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_loading, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_loading, Create, 0) { self[v::loaded] = 0; }

// Draw GUI end: the flag is looked at once the GUI has been drawn, so the screen shows in the
// frame that finished loading and is gone from the next.
TSL_EVENT(obj_loading, Draw, 75) {
    if (self[v::loaded] != 0) b::instance_destroy();
}

TSL_EVENT(obj_loc_check, PreCreate, 0) { b::event_inherited(); }

// The language and its fonts are in place before any later instance of the room is made; the
// next room follows one frame later.
TSL_EVENT(obj_loc_check, Create, 0) {
    if (global[g::os_type] == 21) return;
    s::loc_init();
    s::loc_check();
    s::loc_check_font();
    self[v::alarm][0] = 1;
}

TSL_EVENT(obj_loc_check, Alarm, 0) {
    b::show_debug_message("loc checked");
    b::room_goto_next();
}
