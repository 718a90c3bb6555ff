// Leaving a match or a session for the menu room with fresh controllers.
#include "game_code.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {
constexpr int kMenuRoom = 1;
}  // namespace

// The menu room places a new game controller, which makes a new network controller; the session
// itself runs on unless the caller ended it first.
//
// The game controller goes with the room rather than at once: the call comes from a page's step
// (the pause page's "Exit to main menu", a result page), and the parts, placers and terrain that
// step after it in the same frame read the controller, which would stop the game with a missing
// instance. No longer persistent, it is removed at the room's end, before the menu room places its
// own; it has no Destroy event to miss.
TSL_SCRIPT(scr_restart_game) {
    // The console's matchmaking session is left first; elsewhere there is none.
    if (global[g::os_type] == 21 && global[g::switch_matchmaking_sessionid] >= 0) {
        b::switch_matchmaking_session_leave(global[g::switch_my_account_id], global[g::switch_matchmaking_sessionid]);
        global[g::switch_matchmaking_sessionid] = -1;
    }
    rounds::ForgetEarlySummary();
    TSL_WITH(o::obj_control) { self[v::persistent] = 0; }
    b::instance_destroy(o::obj_net_control);
    b::room_goto(kMenuRoom);
    return 0;
}
