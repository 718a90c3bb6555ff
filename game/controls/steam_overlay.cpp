// The Steam overlay's pause, checked once in each step of the controller: while the overlay is
// open the game pauses, and offline in a match (or its set-up) the round clock leaves that time out.
#include "game_code.h"

using namespace tsl;

namespace {

// The rooms whose round clock and instant replay the overlay stops.
bool InMatchRoom() { return s::check_partyroom() || global[g::room] == global[g::gameroom]; }

bool Online() { return static_cast<bool>(Value(global[g::g_rpc_net_is_active])); }

}  // namespace

// Without Steam the builtin gives -1, which counts as closed: the pause never starts.
TSL_SCRIPT(scr_steam_overlay) {
    if (b::steam_is_overlay_activated()) {
        global[g::pause] = 1;
        self[v::steam_overlay] = 1;
        if (InMatchRoom()) {
            if (!Online()) {
                global[g::playerpause] = 1;
                if (global[g::pausetimeset] == 0) {
                    global[g::pausetimeset] = 1;
                    global[g::pausestarttime] = global[g::current_time];
                    global[g::pausetimeprev] = global[g::pausetime];
                }
            }
            global[g::replay_playing] = 0;
        }
    } else if (self[v::steam_overlay] == 1) {
        global[g::playerpause] = 0;
        global[g::pause] = 0;
        global[g::unpause] = 1;
        global[g::pausetimeset] = 0;
        self[v::steam_overlay] = 0;
    }
    if (self[v::steam_overlay] == 1 && InMatchRoom() && !Online())
        global[g::pausetime] = global[g::pausetimeprev] + (global[g::current_time] - global[g::pausestarttime]);
    return 0;
}
