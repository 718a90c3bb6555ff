// A modal notice: the GUI dimmed, an upper-cased text on a box and an OK button under it. The
// game is paused while a screen keeps calling it; ending the pause is that screen's part.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(scr_draw_popup) {
    Value x = args[0], y = args[1], text = args[2];
    b::draw_set_colour(0);
    b::draw_set_alpha(0.8);
    b::draw_rectangle(0, 0, b::display_get_gui_width(), b::display_get_gui_height(), 0);
    global[g::pause] = 1;
    Value ok = s::loc("menu_update", "ok", "ok");
    // The OK button needs a pointer to be pressed with.
    if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_depth(x, y, -100, o::obj_menu_mouse);
    b::draw_set_font(global[g::fnt][0]);
    Value caption = b::string_upper(ok), upper = b::string_upper(text);
    Value bw = b::string_width(caption) + 48;
    Value w = b::string_width(upper) + 48;
    Value h = 40;
    Value x1 = x - w / 2, bx = x - bw / 2, by = y + 96;
    Value s = 1.4;
    Value nx = b::ceil(w / (20 * s)), nbx = b::ceil(bw / (20 * s));
    bool over = static_cast<bool>(
        b::point_in_rectangle(global[g::mouse_gui_x], global[g::mouse_gui_y], bx - 5, by, bx - 5 + bw, by + h - 10));
    Value textColour = 0, tint = 16777215;
    if (over) {
        textColour = 16777215;
        tint = 0;
        s::mouse_over_btn();
    }
    Value box = global[g::textbox][global[g::fntid]];
    // The text-box sprites end at frame 21: a longer notice goes without its box.
    if (nx < 22) b::draw_sprite_ext(box, nx, x1 - 5 * s, y - 5 * s, s, s, 0, tint, 0.8);
    b::draw_sprite_ext(box, nbx, bx - 5 * s, by - 5 * s, s, s, 0, tint, 0.8);
    Value halign = b::draw_get_halign();
    b::draw_set_halign(1);
    b::draw_set_colour(textColour);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_text(x1 + div(w, 2), y, upper);
    b::draw_text(bx + div(bw, 2), by, caption);
    b::draw_set_halign(halign);
    return over && s::scr_menu_clicked() > 0.5 ? 1 : 0;
}
