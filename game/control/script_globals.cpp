// The script-file initialisers, which give the trace, template, pretty-printer, object-sync and
// tank-bomb globals their first values once before the first room, and object zero, which reports
// that a zero was used as an object number.
#include "game_code.h"

using namespace tsl;

TSL_GLOBAL_SCRIPT(0) {
    // No trace list yet: trace makes it on first use.
    global[g::g_trace] = -1;
}

TSL_GLOBAL_SCRIPT(1) { global[g::g_trace_once] = b::buffer_create(128, 1, 1); }

TSL_GLOBAL_SCRIPT(2) {
    global[g::sfmt_buf] = b::buffer_create(1024, 1, 1);
    global[g::sfmt_map] = b::ds_map_create();
    global[g::sfmt_warn] = b::ds_map_create();
}

TSL_GLOBAL_SCRIPT(3) {
    global[g::g_json_beautify_fb] = b::buffer_create(1024, 3, 1);
    global[g::g_json_beautify_rb] = b::buffer_create(1024, 1, 1);
}

// The loose physics objects whose state the network synchronises.
TSL_GLOBAL_SCRIPT(4) {
    global[g::_simple_kinetic] =
        Value::Array(o::obj_bbq, o::obj_tree, o::obj_fishtank, o::obj_log, o::obj_halflog, o::obj_crow_foot,
                     o::obj_oilbarrel, o::obj_football, o::obj_fish, o::obj_deathfish, o::obj_fishbone, o::obj_fishhead,
                     o::obj_diamond, o::obj_landmine);
}

TSL_GLOBAL_SCRIPT(5) { global[g::__copypath] = 0; }

// Three script files each start the tank-bomb counter at 0.
TSL_GLOBAL_SCRIPT(6) { global[g::g_tankbomb_id] = 0; }
TSL_GLOBAL_SCRIPT(7) { global[g::g_tankbomb_id] = 0; }
TSL_GLOBAL_SCRIPT(8) { global[g::g_tankbomb_id] = 0; }

TSL_EVENT(obj_zero, PreCreate, 0) { b::event_inherited(); }

// A zero used as an object number shows up instead of silently making a game object; the game goes
// on and the instance stays.
TSL_EVENT(obj_zero, Create, 0) { b::show_error("It would appear like we have accidentally created object #0", false); }
