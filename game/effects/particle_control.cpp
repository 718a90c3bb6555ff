// The particle controller.
#include "game_code.h"

using namespace tsl;

// Stand-in until the particle controller is written: the effect particle system that room
// starts move on; its particle types and liquid settings come with the real event.
TSL_EVENT(obj_ps, Create, 0) { global[g::ps] = b::part_system_create(); }
