// The build grid's controller.
#include "game_code.h"

using namespace tsl;

// Stand-in until the build grid is written: no grid surface yet.
TSL_EVENT(obj_grid_control, Create, 0) { self[v::gridsurf] = -1; }
