// The placer's ghost, drawn until its player is ready; the saw's ghost fades with the player's saw
// time.
#include "build/placer_ghost.h"
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_trackpart_placer, Draw, 0) {
    Value heli = global[g::player][self[v::playernr]];
    if (b::instance_exists(heli) && at(heli)[v::iamready] == 1) return;
    build::DrawPlacerGhost(true);
}
