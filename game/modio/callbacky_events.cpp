// The network controller's events that drive the callback registry. The controller is persistent,
// so a download or a dialog ends in whatever room the game has gone to meanwhile. A game that
// starts the controller without the registry's extension record has no registry: then these do
// nothing.
#include "game_code.h"

using namespace tsl;

namespace {

bool HasRegistry() { return is_real(global[g::g_callbacky_map].Peek()); }

}  // namespace

// Nothing else runs the deferred calls: without this a request the runtime refused would never
// hear of it.
TSL_EVENT(obj_net_control, Step, 1) {
    if (HasRegistry()) s::callbacky_update();
}

TSL_EVENT(obj_net_control, Other, 62) {
    if (HasRegistry()) s::callbacky_async();
}

TSL_EVENT(obj_net_control, Other, 63) {
    if (HasRegistry()) s::callbacky_async();
}
