// What the HUD's pop-ups, arrows and shop indicator share.
#pragma once
#include <cmath>

#include "game_code.h"

namespace hud {

// A finite number (a real, an integer or a boolean).
inline bool Number(const tsl::Value& n) {
    using namespace tsl;
    return is_int32(n) || is_int64(n) || is_bool(n) || (is_real(n) && std::isfinite(n.Real()));
}

// Whether the instance held in `id` still exists; noone does not.
inline bool Exists(const tsl::Value& id) {
    using namespace tsl;
    return Number(id) && id != -4 && b::instance_exists(id);
}

// The HUD panel of player `n`, or noone when the number names no slot of `gui` or the panel is
// gone: a pop-up or indicator made for a player who has left must not stop the game.
inline tsl::Value PanelOf(const tsl::Value& n) {
    using namespace tsl;
    Value panels = global[g::gui].Peek();
    if (!is_array(panels) || !Number(n) || n.Real() < 0 || n.Real() >= panels.Length()) return -4;
    Value panel = panels.Peek(n.Int());
    return Exists(panel) ? panel : Value(-4);
}

// A room position mapped to GUI pixels through the first view and the room-to-GUI ratio.
inline tsl::Value GuiX(const tsl::Value& roomX) {
    using namespace tsl;
    return (roomX - b::camera_get_view_x(global[g::view_camera][0])) / global[g::ratio];
}
inline tsl::Value GuiY(const tsl::Value& roomY) {
    using namespace tsl;
    return (roomY - b::camera_get_view_y(global[g::view_camera][0])) / global[g::ratio];
}

// A font added at run time puts a glyph on its page when it first draws it: a running clock
// would bring its characters one by one in the race's frames, each a page written over (and on
// the recording device the page copied, the first time) in a race frame. The clock's first
// drawing puts them there instead, in each of the three fonts of the font animation that the
// table holds, once a font in the game. The font set stays.
void ClockGlyphsReady(tsl::GlobalId table, const char* characters);

}  // namespace hud
