// STAND-IN until the campaign overworld is written (its navigation list, level panels, medals and
// build choice input): the overworld controller only makes the way out, and each open level's
// hotspot shows its number in a box and starts its level with a race start when it is clicked.
// Nothing else of the overworld is implemented here.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr double kBlack = 0;

}  // namespace

// The way out: the back input of the overworld ("exit"), which saves the progress and goes to the
// title menu, with the quit key too. Placed where the overworld's own set-up puts it.
TSL_EVENT(obj_overworld_control, Create, 0) {
    if (b::instance_exists(o::obj_back_input)) return;
    Value w = s::string_width_boxed(s::loc("menu", "Back", "Back"), 1);
    b::instance_create_layer(b::display_get_gui_width() - 20 - w, b::display_get_gui_height() - 70, "instances",
                             o::obj_back_input);
}

// A level is open once the one before it is finished: `level` - 1 <= `sp_room`.
TSL_EVENT(obj_overworld_level_hotspot, Draw, 64) {
    Value level = self[v::level];
    if (level - 1 > global[g::sp_room]) return;
    Value camera = global[g::view_camera][0];
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    Value text = b::string(level);
    s::draw_text_boxed(gx, gy, text, kBlack, kWhite);
    Value half = s::string_width_boxed(text, 1) / 2;
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    bool over = mx > gx - half && mx < gx + half && my > gy - 4 && my < gy + b::string_height(text) + 4;
    if (!over || !s::scr_menu_clicked()) return;
    global[g::current_splevel] = level - 1;
    s::scr_start_level_sp(0, global[g::current_splevel]);
}
