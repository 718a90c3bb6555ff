// Wrapped text on a filled, rounded field sized to the text, with an 8-pixel margin: the look of
// the boxes that show what a player types and of help paragraphs.
#include "game_code.h"

using namespace tsl;

namespace {

Value FieldFont(const Value& size) {
    Value id = global[g::fntid];
    if (size == 1) return global[g::fnts][id];
    if (size == 2) return global[g::fnt][id];
    if (size == 3) return global[g::fntl][id];
    // Callers pass only the three codes; any other sets the undefined value as the font, which
    // the font builtin reports.
    return Value();
}

Value DrawInField(const Args& args, bool centred) {
    Value x = args[0], y = args[1];
    Value text = b::string_hash_to_newline(args[2]);
    Value size = args[3], separation = args[4], width = args[5], fieldAlpha = args[6];
    Value textColour = args[7], fieldColour = args[8];
    Value font = FieldFont(size);
    b::draw_set_font(font);
    // Measured with the separation and width the drawing uses, so the field fits the lines drawn.
    Value w = b::string_width_ext(text, separation, width);
    Value h = b::string_height_ext(text, separation, width);
    // A caller that gives a smallest width (a text input field) gets a field of at least that
    // width and one line, however short its text, so that an empty field can be seen.
    if (args.Count() > 9) {
        w = b::max(w, args[9]);
        h = b::max(h, b::string_height("Q"));
    }
    Value left = centred ? x - w / 2 : x;
    b::draw_set_colour(fieldColour);
    b::draw_set_alpha(fieldAlpha);
    b::draw_roundrect_ext(left - 8, y - 8, left + w + 8, y + h + 8, 5, 5, 0);
    b::draw_set_alpha(1);
    b::draw_set_colour(textColour);
    b::draw_set_font(font);
    b::draw_set_halign(centred ? 1 : 0);
    b::draw_text_ext(x, y, text, separation, width);
    return h;
}

}  // namespace

TSL_SCRIPT(draw_text_in_field) { return DrawInField(args, false); }

TSL_SCRIPT(draw_text_in_field_center) { return DrawInField(args, true); }
