// The floating action text.
#include "game_code.h"

using namespace tsl;

// Stand-in until the action text is written: nothing announced and nothing shown; its display
// timer comes with the real event.
TSL_EVENT(obj_action_text, Create, 0) {
    global[g::actiontxt] = "";
    global[g::pointaction] = 0;
    self[v::pl] = 0;
    self[v::timerset] = 0;
}
