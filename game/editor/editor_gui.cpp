// The level editor's interface on the GUI layer: the veil behind an open menu, and what the
// editor shows in each of its states (nothing while the upload picture is pending, the stop prompt
// while a test drive runs, else the paint palette, the tool column, the start reminder, the help
// line and the build menu). The palette is chosen from in this draw, as its clicks are read here.
#include "editor/editor.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kPaletteSprite = 487;
constexpr int kCell = 48;

void PaintPalette(const Value& w, const Value& h) {
    Value gx = w - 150 - 144, gy = h - 400;
    b::draw_sprite(kPaletteSprite, self[v::image_index], gx, gy);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    for (int r = 0; r < 8; ++r) {
        Value top = gy + kCell * r;
        for (int c = 0; c < 3; ++c) {
            Value left = gx + kCell * c;
            bool hit = mx > left && mx < left + kCell && my > top && my < top + kCell;
            if (hit && s::scr_menu_clicked() > 0.5 && self[v::canselect]) {
                self[v::col] = self[v::paintgrid][r][c];
                self[v::canselect] = 0;
                self[v::partchosen] = 0;
            }
        }
    }
}

}  // namespace

TSL_EVENT(obj_level_editor, Draw, 74) {
    if (b::instance_exists(o::obj_menu))
        s::scr_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0.8, 0);
}

TSL_EVENT(obj_level_editor, Draw, 64) {
    if (b::instance_exists(o::obj_menu)) return;
    if (self[v::taking_screenshot]) return;
    Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
    if (self[v::testing]) {
        Value text = s::loc("leveleditor", "stop testing", "stop testing");
        s::draw_text_outline_ext_a(150, h - 100, text, 1, 16777215, 0);
        s::draw_key(120, h - 100, global[g::gp_key_start2], global[g::kb_key_start2], 0, 0, 1, 1);
        return;
    }
    // The palette lies beside the tool column, where the hover labels of four of its tools (and
    // the key prompts of two) reach over it: drawn first, it leaves them whole on top of it.
    if (self[v::painting]) PaintPalette(w, h);
    s::scr_editor_menu();
    Value reminder = s::loc("leveleditor", "startreminder", "Please place start and finish.");
    if (self[v::remind_start]) s::draw_text_outline_ext_a(w / 2, 100, reminder, 3, global[g::colour][1], 1);
    if (!Value(self[v::inmenu])) s::scr_editor_helptxt();
    s::scr_editor_build_menu();
}
