// Boxed text, the game's label style: a text on one frame of the text-box sprite of the current
// font variant, frame k being a box 20·k pixels wide at scale 1 with its origin at its top-left
// corner. The main member centres the text in a box of whole 30-pixel steps; the others place
// the box from the text's edges.
#include "boxed_text.h"

#include "game_code.h"

using namespace tsl;

namespace {

const int kWhite = 16777215;

Value TextBox() { return global[g::textbox][global[g::fntid]]; }

// A box colour of -1 means no box.
bool HasBox(const Value& boxColour) { return boxColour != -1; }

// The members that place the box from the text's edges. The aligned ones take alignment -1 left,
// 0 centre, 1 right and placement 0 (text top at y) or 1 (text lifted above y); callers pass only
// these, and any other value is taken as centre and placement 0.
enum class Layout { Edge, EdgeAbove, Aligned };
enum class BoxAlpha { Fixed, Argument, ArgumentLess };

struct EdgeStyle {
    Layout layout;
    GlobalId font;
    bool upper;
    double scale;
    int extraFrames;    // j: frames added to the rounded text width
    double boxRise;     // c: the box top lies c·scale above the text top
    double lift;        // A: how far the text stands above y, beyond its height, when lifted
    BoxAlpha boxAlpha;
};

void DrawEdgeBoxed(const EdgeStyle& st, const Value& x, const Value& y, const Value& text, const Value& textColour,
                   const Value& boxColour, const Value& alignment, const Value& placement, const Value& alpha) {
    b::draw_set_font(global[st.font][global[g::fntid]]);
    Value t = b::string_hash_to_newline(st.upper ? b::string_upper(text) : text);
    Value w = b::string_width(t), h = b::string_height(t);
    bool aligned = st.layout == Layout::Aligned;
    Value left = x - w / 2;
    Value halign = 1;
    if (aligned && alignment == -1) {
        left = x;
        halign = 0;
    } else if (aligned && alignment == 1) {
        left = x - w;
        halign = 2;
    }
    Value top = y;
    if (st.layout == Layout::EdgeAbove || (aligned && placement == 1)) top = y - (h + st.lift);
    Value s = st.scale;
    Value k = b::round(w / (20 * s)) + st.extraFrames;
    if (HasBox(boxColour)) {
        Value a = st.boxAlpha == BoxAlpha::Argument       ? alpha
                  : st.boxAlpha == BoxAlpha::ArgumentLess ? alpha - 0.2
                                                          : Value(0.8);
        b::draw_sprite_ext(TextBox(), k, left - 10 * s, top - st.boxRise * s, s, s, 0, boxColour, a);
    }
    b::draw_set_colour(textColour);
    b::draw_set_font(global[st.font][global[g::fntid]]);
    b::draw_set_halign(halign);
    // The text over a translucent box is drawn a little more opaque than the box.
    bool raised = st.boxAlpha == BoxAlpha::Argument;
    if (raised) b::draw_set_alpha(alpha + 0.2);
    b::draw_text(x, top, t);
    if (raised) b::draw_set_alpha(1);
    b::draw_set_colour(kWhite);
}

const EdgeStyle kAlphaStyle = {Layout::Edge, g::fnt, true, 1.4, 1, 3, 0, BoxAlpha::Argument};
// The spawn markers' labels stand above the marker they name.
const EdgeStyle kSmallStyle = {Layout::EdgeAbove, g::fnts, true, 1, 1, 4, 28, BoxAlpha::Fixed};
const EdgeStyle kExtStyle = {Layout::Aligned, g::fnt, false, 1.4, 2, 3, 48, BoxAlpha::Fixed};
const EdgeStyle kSmallExtStyle = {Layout::Aligned, g::fnts, false, 1, 1, 8, 28, BoxAlpha::Fixed};
const EdgeStyle kLargeExtStyle = {Layout::Aligned, g::fntl, false, 2.2, 1, 3, 48, BoxAlpha::Fixed};
const EdgeStyle kLargeExtAlphaStyle = {Layout::Aligned, g::fntl, false, 2.2, 2, 3, 48, BoxAlpha::ArgumentLess};

}  // namespace

namespace boxed_text {

Box Centred(const Value& x, const Value& y, const Value& text) {
    Value font = b::draw_get_font();
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value w = b::string_width(b::string_hash_to_newline(b::string_upper(text)));
    b::draw_set_font(font);
    Value first = global[g::textbox][0];
    Value k = b::min(b::ceil(w / 30) + 1, b::sprite_get_number(first) - 1);
    Value half = b::max(15 * k, w / 2), top = y - 4.5;
    return {x - half, top, x + half, top + b::sprite_get_height(first) * 1.5};
}

}  // namespace boxed_text

TSL_SCRIPT(draw_text_boxed) {
    Value x = args[0], y = args[1], text = args[2], textColour = args[3];
    Value boxColour = args.Count() > 4 ? Value(args[4]) : Value(-1);
    Value a = args.Count() > 5 ? Value(args[5]) : Value(1);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value t = b::string_hash_to_newline(b::string_upper(text));
    Value w = b::string_width(t), h = b::string_height(t);
    Value first = global[g::textbox][0];
    Value frames = b::sprite_get_number(first), height = b::sprite_get_height(first);
    // A text too wide for the widest frame overruns it rather than wrapping round to a short box.
    Value k = b::min(b::ceil(w / 30) + 1, frames - 1);
    Value boxHeight = height * 1.5;
    Value by = y - 4.5;
    if (HasBox(boxColour)) b::draw_sprite_ext(TextBox(), k, x - 30 * k * a / 2, by, 1.5, 1.5, 0, boxColour, 0.8);
    b::draw_set_colour(textColour);
    b::draw_set_halign(a);
    if (a != 1) x = x - (a - 1) * 10;
    b::draw_text(x, by + boxHeight / 2 - h / 2, t);
    b::draw_set_colour(kWhite);
    return 0;
}

TSL_SCRIPT(draw_text_boxed_scroller) {
    Value x = args[0], y = args[1], text = args[2], textColour = args[3], boxColour = args[4];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    // Every value of a scroller gets the box of the widest value.
    Value marker = b::string_hash_to_newline("*MAXIMUMWIDTHX*");
    Value w = b::string_width(marker);
    Value k = b::ceil(w / 30) + 1;
    Value boxHeight = b::sprite_get_height(global[g::textbox][0]) * 1.5;
    Value by = y - 4.5;
    if (HasBox(boxColour)) b::draw_sprite_ext(TextBox(), k, x - 15 * k, by, 1.5, 1.5, 0, boxColour, 0.8);
    b::draw_set_colour(textColour);
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    b::draw_set_halign(1);
    Value valign = b::draw_get_valign();
    b::draw_set_valign(1);
    b::draw_text(x, by + boxHeight / 2, b::string_upper(text));
    b::draw_set_valign(valign);
    b::draw_set_colour(kWhite);
    return 0;
}

TSL_SCRIPT(string_width_boxed) {
    Value text = args[0];
    Value upper = args.Count() > 1 ? Value(args[1]) : Value(1);
    if (upper) text = b::string_upper(text);
    Value previous = b::draw_get_font();
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value width = (b::ceil(b::string_width(text) / 30) + 1) * 30;
    b::draw_set_font(previous);
    return width;
}

TSL_SCRIPT(draw_text_boxed_alpha) {
    DrawEdgeBoxed(kAlphaStyle, args[0], args[1], args[2], args[3], args[4], 0, 0, args[5]);
    return 0;
}

TSL_SCRIPT(draw_text_boxed_small) {
    DrawEdgeBoxed(kSmallStyle, args[0], args[1], args[2], args[3], args[4], 0, 0, 1);
    return 0;
}

TSL_SCRIPT(draw_text_boxed_ext) {
    DrawEdgeBoxed(kExtStyle, args[0], args[1], args[3], args[4], args[5], args[6], args[2], 1);
    return 0;
}

TSL_SCRIPT(draw_text_boxed_small_ext) {
    DrawEdgeBoxed(kSmallExtStyle, args[0], args[1], args[3], args[4], args[5], args[6], args[2], 1);
    return 0;
}

TSL_SCRIPT(draw_text_boxed_large_ext) {
    // The banners leave the caller's font and alignment as they found them.
    Value font = b::draw_get_font();
    Value halign = b::draw_get_halign();
    DrawEdgeBoxed(kLargeExtStyle, args[0], args[1], args[3], args[4], args[5], args[6], args[2], 1);
    b::draw_set_font(font);
    b::draw_set_halign(halign);
    return 0;
}

TSL_SCRIPT(draw_text_boxed_large_ext_alpha) {
    DrawEdgeBoxed(kLargeExtAlphaStyle, args[0], args[1], args[3], args[4], args[5], args[6], args[2], args[7]);
    return 0;
}
