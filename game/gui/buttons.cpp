// Immediate-mode buttons of the screens built without the menu framework: each call draws the
// button in its look of the frame and answers 1 in the frame in which the player confirms it.
// The box buttons put their caption on a text-box frame sized to it; the arrow scrolls a list.
#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;

// The pointer hovers only while it leads (the mouse moved or clicked, or the pad's stick pushed it):
// one left resting while the keys or the pad lead is no choice of theirs, and Return must not fire
// what lies under it.
bool PointerLeads() {
    return static_cast<bool>(global[g::mouseactive]) || static_cast<bool>(b::mouse_check_button_pressed(1));
}

struct BoxButton {
    GlobalId font;
    bool upper;
    bool centred;     // x is the centre, else the left edge
    double scale;
    bool selectedHovers;   // selected gives the hover look and counts as over
};

// w = caption width + 48 is measured in variant 0 of the font table whatever the variant drawn,
// so a button keeps its size while the fonts animate.
Value DrawBoxButton(const BoxButton& b_, const Value& x, const Value& y, const Value& text, const Value& boxAlpha,
                    const Value& selected) {
    b::draw_set_font(global[b_.font][0]);
    Value caption = b_.upper ? b::string_upper(text) : text;
    Value w = b::string_width(caption) + 48;
    Value s = b_.scale;
    Value x1 = b_.centred ? x - w / 2 : x;
    Value n = b::ceil(w / (20 * s));
    bool over = PointerLeads() && static_cast<bool>(b::point_in_rectangle(global[g::mouse_gui_x], global[g::mouse_gui_y],
                                                                          x1 - 5, y, x1 - 5 + w, y + 30));
    bool isSelected = static_cast<bool>(selected);
    bool hot = over || (b_.selectedHovers && isSelected);
    Value captionColour = 0, tint = kWhite;
    if (hot) {
        captionColour = kWhite;
        tint = 0;
        s::mouse_over_btn();
    } else if (isSelected) {
        tint = global[g::colour][1];
    }
    // The text-box sprites have frames up to 21: a wider caption keeps a working button, unboxed.
    if (n < 22) b::draw_sprite_ext(global[g::textbox][global[g::fntid]], n, x1 - 5 * s, y - 5 * s, s, s, 0, tint, boxAlpha);
    Value halign = b::draw_get_halign();
    b::draw_set_halign(1);
    b::draw_set_colour(captionColour);
    b::draw_set_font(global[b_.font][global[g::fntid]]);
    b::draw_text(x1 + div(w, 2), y, caption);
    b::draw_set_halign(halign);
    return hot && s::scr_menu_clicked() > 0.5 ? 1 : 0;
}

const BoxButton kCentred = {g::fnt, true, true, 1.4, false};
const BoxButton kCentredOver = {g::fnt, true, true, 1.4, true};
const BoxButton kLeft = {g::fnt, true, false, 1.4, false};
const BoxButton kSmall = {g::fnts, false, false, 1, false};

}  // namespace

TSL_SCRIPT(scr_draw_mbtn) { return DrawBoxButton(kCentred, args[0], args[1], args[2], 0.8, 0); }

TSL_SCRIPT(scr_draw_mbtn_over) { return DrawBoxButton(kCentredOver, args[0], args[1], args[2], 0.8, args[3]); }

TSL_SCRIPT(scr_draw_mbtn_faleft) { return DrawBoxButton(kLeft, args[0], args[1], args[2], 0.8, 0); }

TSL_SCRIPT(scr_draw_mbtn_ext) { return DrawBoxButton(kSmall, args[0], args[1], args[2], args[3], args[4]); }

TSL_SCRIPT(scr_draw_updown_btn) {
    Value x = args[0], y = args[1], dir = args[2];
    bool over = PointerLeads() && static_cast<bool>(b::point_in_rectangle(global[g::mouse_gui_x],
                                                                          global[g::mouse_gui_y], x, y, x + 40, y + 40));
    Value tint = global[g::colour][1];
    if (over) {
        tint = global[g::shopcol];
        s::mouse_over_btn();
    }
    // The sprite is the arrow that points up (direction 1); mirrored into the same square it points
    // down (direction 0 or -1).
    bool up = static_cast<bool>(dir);
    b::draw_sprite_ext(427, self[v::image_index], x, up ? y : y + 40, 1, up ? 1 : -1, 0, tint, 1);
    return over && s::scr_menu_clicked() > 0.5 ? 1 : 0;
}
