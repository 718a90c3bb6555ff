// The level editor's timers, which re-open its inputs after their short lock-outs, end the start
// reminder and keep the loading screen off; and its teardown, which hands player 0's slot and
// colour back.
#include "editor/editor.h"

using namespace tsl;

TSL_EVENT(obj_level_editor, Alarm, 0) {
    self[v::next] = 1;
    self[v::canselect] = 1;
}

TSL_EVENT(obj_level_editor, Alarm, 1) { self[v::caninvselect] = 1; }

TSL_EVENT(obj_level_editor, Alarm, 3) { self[v::remind_start] = 0; }

// Opening a level in the editor raises the loading screen; this tick takes it down and keeps it
// down for as long as the editor runs.
TSL_EVENT(obj_level_editor, Alarm, 4) {
    self[v::alarm][4] = global[g::room_speed] / 6;
    if (b::instance_exists(o::obj_control) && o::obj_control[v::loading]) o::obj_control[v::loading] = 0;
}

TSL_EVENT(obj_level_editor, Alarm, 5) { self[v::canselect] = 1; }

TSL_EVENT(obj_level_editor, Destroy, 0) {
    global[g::leveledit] = 0;
    global[g::player][0] = -4;
    global[g::playercolour][0] = self[v::pcol0];
}
