// The floating action text: the name of the last scored action over the scorer's HUD panel.
#include "hud_common.h"

using namespace tsl;

namespace {

// The controller's race flag; with no controller (between a restart's removal of the old one and
// the new one's creation) no race runs.
bool Racing() { return b::instance_exists(o::obj_control) && o::obj_control[v::race] != 0; }

}  // namespace

TSL_EVENT(obj_action_text, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_action_text, Create, 0) {
    self[v::alarm][0] = global[g::room_speed] * 1.5;
    global[g::actiontxt] = "";
    global[g::pointaction] = 0;
    self[v::pl] = 0;
    self[v::timerset] = 0;
}

TSL_EVENT(obj_action_text, Step, 0) {
    if (global[g::pointaction] == 1) {
        // The two seconds run from the first step that sees an announcement; a new one clears
        // `timerset` and so starts them again.
        if (self[v::timerset] == 0) {
            self[v::alarm][0] = global[g::room_speed] * 2;
            self[v::timerset] = 1;
        }
        Value panel = hud::PanelOf(self[v::pl]);
        if (panel != -4) {
            self[v::x] = at(panel)[v::x] + 220;
            self[v::y] = at(panel)[v::y] - 80;
        }
    }
    if (!Racing() || global[g::room] != global[g::gameroom]) global[g::pointaction] = 0;
}

TSL_EVENT(obj_action_text, Alarm, 0) { global[g::pointaction] = 0; }

TSL_EVENT(obj_action_text, Draw, 64) {
    if (global[g::pointaction] != 1) return;
    // The battle's end stands alone: a victor's cheer, or the draw's banner, which a trick of the
    // last second ("close call" as the clock ran out) lay over.
    if (b::instance_exists(o::obj_control) &&
        (o::obj_control[v::celebrating_victory] != 0 || o::obj_control[v::draw_banner] == 1))
        return;
    // Three or four panels leave less room above each: the medium family instead of the large.
    Value size = global[g::playercount] > 2 ? 6 : 3;
    s::draw_text_outline_ext_a(self[v::x], self[v::y], global[g::actiontxt], size, global[g::colour][1], 1);
}

TSL_EVENT(obj_action_text, Other, 3) { b::instance_destroy(); }
