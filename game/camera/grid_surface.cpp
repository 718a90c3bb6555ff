// The build grid's surface and dimensions.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_grid_control, Create, 0) {
    self[v::gridsurf] = -1;
    s::scr_init_grid(24);
}

namespace {

// The grid's surface is at most this wide and high: a whole number of both cell sizes, and within
// the largest texture side of every device the game runs on. A larger room is covered by the same
// surface drawn side by side, which the grid's period makes seamless.
constexpr double kGridPieceSide = 4080;

Value PieceSide(const Value& roomSide) { return roomSide < kGridPieceSide ? roomSide : Value(kGridPieceSide); }

}  // namespace

// A fresh surface of the room's size, or of a piece of it in a room larger than a texture may be,
// at every call (the previous one freed), and the cell counts with the extra cells that let the
// grid reach past the room.
TSL_SCRIPT(scr_init_grid) {
    Value size = args[0];
    if (b::surface_exists(self[v::gridsurf])) b::surface_free(self[v::gridsurf]);
    self[v::gridsurf] = b::surface_create(PieceSide(global[g::room_width]), PieceSide(global[g::room_height]));
    global[g::expanse] = 4;
    global[g::gridsize] = size;
    global[g::fieldwidth] = div(global[g::room_width], global[g::gridsize]) + global[g::expanse];
    global[g::fieldheight] = div(global[g::room_height], global[g::gridsize]) + global[g::expanse];
    return 0;
}
