// The overlay that darkens everything behind a modal panel.
#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_grayout, Draw, 64) {
    s::scr_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0.8, 0);
}
