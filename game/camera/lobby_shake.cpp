// The lobby's screen shake: the view jitters and the background flashes red to orange for a
// second whenever a shake is requested.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_screenshake_lobby, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_screenshake_lobby, Create, 0) {
    Value layer = b::layer_get_id("Background");
    global[g::background_atmos] = b::layer_background_get_id(layer);
    global[g::bgcol] = b::layer_background_get_blend(global[g::background_atmos]);
}

TSL_EVENT(obj_screenshake_lobby, Step, 0) {
    if (global[g::screenshake] != 1) return;
    Value green = b::irandom_range(28, 205);
    b::layer_background_blend(global[g::background_atmos], b::make_colour_rgb(237, green, 28));
    Value dx = b::irandom_range(-15, 15);
    Value dy = b::irandom_range(-15, 15);
    b::camera_set_view_pos(global[g::view_camera][0], dx, dy);
    if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
}

TSL_EVENT(obj_screenshake_lobby, Alarm, 0) {
    global[g::screenshake] = 0;
    b::layer_background_blend(global[g::background_atmos], global[g::bgcol]);
    b::camera_set_view_pos(global[g::view_camera][0], 0, 0);
}
