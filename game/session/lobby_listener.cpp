// The lobby's sound listener: while it exists, the audio listener and the point the positional
// sounds are placed from stay at the centre of the GUI layer, as no camera moves them there.
#include "game_code.h"

using namespace tsl;

namespace {

void FollowGuiCentre() {
    Value cx = b::display_get_gui_width() / 2, cy = b::display_get_gui_height() / 2;
    b::audio_listener_position(cx, cy, 0);
    global[g::camx] = cx;
    global[g::camy] = cy;
}

}  // namespace

TSL_EVENT(obj_lobbylistener, PreCreate, 0) { b::event_inherited(); }

// The orientation is set once: the listener looks along negative y, its up along negative z.
TSL_EVENT(obj_lobbylistener, Create, 0) {
    b::audio_listener_orientation(0, -1, 0, 0, 0, -1);
    b::audio_listener_position(b::display_get_gui_width() / 2, b::display_get_gui_height() / 2, 0);
}

TSL_EVENT(obj_lobbylistener, Step, 0) { FollowGuiCentre(); }
