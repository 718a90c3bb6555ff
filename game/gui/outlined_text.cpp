// Outlined text: a dark rim around every letter so the text reads over any background. With the
// game's own font set the rim is the bold twin drawn in black under the text (two draws); the
// fonts added for other languages have no bold twin, so there the text is drawn in black many
// times around a circle before the text itself.
#include "game_code.h"

using namespace tsl;

namespace {

// The game's own font set is active exactly when the first regular font is data font 0: every
// other set adds its fonts at run time, which never get number 0.
bool BuiltInFontSet() { return global[g::fnt][0] == 0; }

// The black underlay of the built-in set: the text once in the bold twin of its size.
void BoldUnderlay(const Value& x, const Value& y, const Value& text, const Value& size) {
    s::draw_set_fnt_size_bold(size);
    b::draw_text(x, y, text);
}

// A ring of draw_text copies in the current colour, every 4 degrees from 0 (90 copies). A size
// that is no size code has no outline distance and gets no ring.
void TextRing90(const Value& x, const Value& y, const Value& text, const Value& distance) {
    if (is_undefined(distance)) return;
    for (int a = 0; a < 360; a += 4)
        b::draw_text(x + b::lengthdir_x(distance, a), y + b::lengthdir_y(distance, a), text);
}

// The regular font of the size in the fill colour, the text on top.
void Fill(const Value& x, const Value& y, const Value& text, const Value& size, const Value& colour) {
    s::draw_set_fnt_size(size, global[g::fntid]);
    b::draw_set_colour(colour);
    b::draw_text(x, y, text);
}

// The alignments (the vertical one optional: the current one stays), black and the alpha (optional,
// 1) for an outlined text with optional arguments; gives the vertical alignment to restore.
Value BeginOutlined(const Args& args) {
    Value restore = b::draw_get_valign();
    b::draw_set_halign(args[5]);
    b::draw_set_valign(args.Count() > 6 ? args[6] : restore);
    b::draw_set_colour(0);
    b::draw_set_alpha(args.Count() > 7 ? args[7] : Value(1));
    return restore;
}

}  // namespace

TSL_SCRIPT(draw_text_outline_ext_a) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4];
    Value restore = BeginOutlined(args);
    if (!BuiltInFontSet()) {
        Value d = s::draw_set_fnt_size(size, global[g::fntid]);
        if (is_undefined(d)) {
            // No outline distance for a size that is no code: the text alone, as the ring would
            // have drawn it on top.
            b::draw_text_transformed_color(x, y, b::string(text), 1, 1, 0, colour, colour, colour, colour, 1);
        } else {
            s::draw_text_colour_outline(x, y, text, colour, colour, 1, 0, 0, 1, d, 100, 1, 1, 0);
        }
    } else {
        BoldUnderlay(x, y, text, size);
        Fill(x, y, text, size, colour);
    }
    b::draw_set_valign(restore);
    return b::string_width(text);
}

TSL_SCRIPT(draw_text_outline_ext_a_backup) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4];
    Value restore = BeginOutlined(args);
    if (!BuiltInFontSet()) TextRing90(x, y, text, s::draw_set_fnt_size(size, global[g::fntid]));
    else BoldUnderlay(x, y, text, size);
    Fill(x, y, text, size, colour);
    b::draw_set_valign(restore);
    return b::string_width(text);
}

TSL_SCRIPT(draw_text_outline_ext) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4];
    b::draw_set_halign(0);
    b::draw_set_colour(0);
    if (!BuiltInFontSet()) TextRing90(x, y, text, s::draw_set_fnt_size(size, global[g::fntid]));
    else BoldUnderlay(x, y, text, size);
    Fill(x, y, text, size, colour);
    return 0;
}

TSL_SCRIPT(draw_text_outline_ext_v2) {
    Value x = args[0], y = args[1], text = args[2], size = args[3], colour = args[4], halign = args[5];
    Value d = s::draw_set_fnt_size(size, global[g::fntid]);
    b::draw_set_halign(halign);
    b::draw_set_colour(0);
    TextRing90(x, y, text, d);
    b::draw_set_colour(colour);
    b::draw_text(x, y, text);
    return 0;
}

TSL_SCRIPT(draw_text_outline) {
    Value x = args[0], y = args[1], text = args[2];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_halign(0);
    b::draw_set_colour(0);
    // Around the fill at (x, y - 2): one pixel above, two below and two to each side.
    const int kRim[8][2] = {{0, -3}, {0, 0}, {2, -2}, {-2, -2}, {2, -3}, {2, 0}, {-2, -3}, {-2, 0}};
    for (const auto& p : kRim) b::draw_text(x + p[0], y + p[1], text);
    b::draw_set_colour(global[g::colour][3]);
    b::draw_text(x, y - 2, text);
    return 0;
}

TSL_SCRIPT(draw_text_outline_bla) {
    Value x = args[0], y = args[1], text = args[2], distance = args[3], rim = args[4], steps = args[5];
    Value previous = b::draw_get_colour();
    b::draw_set_colour(rim);
    // A step count of zero or less would never close the circle: no rim then.
    if (steps > 0) {
        Value step = Value(360) / steps;
        for (Value a = 45; a < 405; a += step)
            b::draw_text(x + b::lengthdir_x(distance, a), y + b::lengthdir_y(distance, a), b::string_hash_to_newline(text));
    }
    b::draw_set_colour(previous);
    b::draw_text(x, y, b::string_hash_to_newline(text));
    return 0;
}

TSL_SCRIPT(draw_text_colour_outline) {
    Value x = args[0], y = args[1], text = b::string(args[2]);
    Value top = args[3], bottom = args[4], alpha = args[5];
    Value rimTop = args[6], rimBottom = args[7], rimAlpha = args[8];
    Value distance = args[9], steps = args[10], xscale = args[11], yscale = args[12], angle = args[13];
    // A step count of zero or less would never close the circle: no rim then.
    if (steps > 0) {
        Value step = Value(360) / steps;
        for (Value a = 0; a < 360; a += step)
            b::draw_text_transformed_color(x + b::lengthdir_x(distance, a), y + b::lengthdir_y(distance, a), text, xscale,
                                           yscale, angle, rimTop, rimTop, rimBottom, rimBottom, rimAlpha);
    }
    b::draw_text_transformed_color(x, y, text, xscale, yscale, angle, top, top, bottom, bottom, alpha);
    return 0;
}
