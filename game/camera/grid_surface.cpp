// The build grid's surface and dimensions.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_grid_control, Create, 0) {
    self[v::gridsurf] = -1;
    s::scr_init_grid(24);
}

// A fresh room-sized surface at every call (the previous one freed), and the cell counts with
// the extra cells that let the grid reach past the room.
TSL_SCRIPT(scr_init_grid) {
    Value size = args[0];
    if (b::surface_exists(self[v::gridsurf])) b::surface_free(self[v::gridsurf]);
    self[v::gridsurf] = b::surface_create(global[g::room_width], global[g::room_height]);
    global[g::expanse] = 4;
    global[g::gridsize] = size;
    global[g::fieldwidth] = div(global[g::room_width], global[g::gridsize]) + global[g::expanse];
    global[g::fieldheight] = div(global[g::room_height], global[g::gridsize]) + global[g::expanse];
    return 0;
}
