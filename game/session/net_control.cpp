// The network controller.
#include "game_code.h"

using namespace tsl;

// Stand-in until the network controller is written: no session adapter, callbacks or lobby menu
// are made; without a session every remote call runs its body locally. It already keeps the menu
// input state, which every menu reads.
TSL_EVENT(obj_net_control, Create, 0) { s::mc_vars_init(); }

TSL_EVENT(obj_net_control, Step, 0) { s::mc_vars_update(); }
