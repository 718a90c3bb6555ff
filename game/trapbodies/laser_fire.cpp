// The fire a laser beam starts where it burns, on every peer: sent by one machine only, so each
// peer makes the one fire the call names.
#include "game_code.h"
#include "trap_bodies.h"

using namespace tsl;

TSL_SCRIPT(__lf_obj_laserbeam_alarm0_) {
    if (!trapbodies::Numbers(args, 2, "__lf_obj_laserbeam_alarm0_")) return 0;
    b::instance_create_layer(args[0], args[1], "foreground", o::obj_fire);
    return 0;
}
