// Scripts of the car that the course calls, standing in until the car's code is written.
#include "game_code.h"

using namespace tsl;

// Stand-in until the car's facing reversal is written: the body is not rebuilt for the new facing.
TSL_SCRIPT(xflip_car_physics) {
    b::show_debug_message("not implemented: xflip_car_physics");
    return 0;
}
