// The network controller.
#include "game_code.h"

using namespace tsl;

// Stand-in until the network controller is written: no session adapter, callbacks or lobby menu
// are made; without a session every remote call runs its body locally.
TSL_EVENT(obj_net_control, Create, 0) {}
