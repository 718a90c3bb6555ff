// The editor's "Generate background": a new random backdrop for the level being built, a main
// colour for the "Background" layer and a sprite, tint, transparency, scale or stretch and offset
// for each of the three parallax layers. It writes only the room's layers and the count of
// backdrops made; saving the level reads them back from the layers.
#include <cmath>
#include <initializer_list>

#include "editor/editor.h"

using namespace tsl;

namespace {

// A channel fixed (lo == hi) or drawn over lo..hi, both ends included.
struct Channel {
    int lo, hi;
};
struct Palette {
    Channel r, g, b;
};
const Palette kPalettes[6] = {
    {{240, 250}, {240, 250}, {240, 250}},  // near-white
    {{30, 40}, {30, 40}, {30, 40}},        // near-black
    {{0, 0}, {90, 190}, {250, 250}},       // blue
    {{250, 250}, {0, 0}, {0, 80}},         // red
    {{22, 22}, {155, 215}, {40, 40}},      // green
    {{234, 234}, {180, 215}, {36, 36}},    // yellow-orange
};

Value DrawChannel(const Channel& c) { return c.lo == c.hi ? Value(c.lo) : b::irandom_range(c.lo, c.hi); }

struct SpriteSets {
    const char* layer;
    std::initializer_list<int> first, second;
};
const SpriteSets kSets[3] = {
    {"parallax1", {712, 724, 647, 646, 698, 701, 642}, {717, 723, 716, 714, 715, 718, 720, 721, 722}},
    {"parallax2", {700, 699, 706, 645, 711, 654, 719, 709, 706}, {710, 708, 707, 726, 705, 727, 704, 701}},
    {"parallax3", {649, 650, 651, 652, 653, 654}, {725, 698, 644, 696, 643, 640, 697}},
};

// A bound worked out in real arithmetic, then cut toward zero.
Value Trunc(const Value& v) { return std::trunc(v.Real()); }

Value Pick(std::initializer_list<int> set) {
    Value k = b::irandom(static_cast<int>(set.size()) - 1);
    return *(set.begin() + static_cast<int>(k.Real()));
}

}  // namespace

TSL_SCRIPT(scr_random_parallax_bg_new) {
    b::randomize();
    Value shade[6][3];
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 3; ++k) {
            Value r = DrawChannel(kPalettes[p].r), gr = DrawChannel(kPalettes[p].g), bl = DrawChannel(kPalettes[p].b);
            shade[p][k] = b::make_colour_rgb(r, gr, bl);
        }

    Value tint1 = b::irandom(5), tint2 = b::irandom(5);
    while (tint2 == tint1) tint2 = b::irandom(5);
    Value main = b::irandom(5);
    while (main == tint1 || main == tint2) main = b::irandom(5);

    Value style = b::choose(0, 1, 2);
    Value alpha[3];
    if (style == 2) {
        for (Value& a : alpha) a = b::choose(0.8, 0.6, 1);
    } else if (style == 1) {
        for (Value& a : alpha) a = b::choose(0.2, 0.5, 1);
    } else {
        alpha[0] = 0;
        alpha[1] = 0.4;
        alpha[2] = b::choose(0.3, 0.6, 0.9);
    }

    Value background = b::layer_background_get_id(b::layer_get_id("Background"));
    b::layer_background_blend(background, shade[static_cast<int>(main.Real())][static_cast<int>(Value(b::irandom(2)).Real())]);

    Value rw = global[g::room_width], rh = global[g::room_height];
    for (int l = 0; l < 3; ++l) {
        Value layer = b::layer_get_id(kSets[l].layer);
        Value element = b::layer_background_get_id(layer);
        Value first = Pick(kSets[l].first), second = Pick(kSets[l].second);
        Value shown = l == 2 ? b::choose(first, first, second) : b::choose(first, second);
        b::layer_background_change(element, shown);
        b::layer_background_alpha(element, alpha[l]);
        Value palette = b::choose(tint1, tint2), tone = b::choose(0, 1, 2);
        b::layer_background_blend(element, shade[static_cast<int>(palette.Real())][static_cast<int>(tone.Real())]);
        Value scale = b::choose(0, 1, 1, 2, 3);
        if (scale != 0) {
            b::layer_background_xscale(element, scale);
            b::layer_background_yscale(element, scale);
        } else {
            b::layer_background_stretch(element, true);
        }
        Value xlo = Value(0) - rw / 2, xhi = rw - rw / 3, yhi = rh - rh / 3;
        b::layer_x(layer, b::irandom_range(Trunc(xlo), Trunc(xhi)));
        b::layer_y(layer, b::irandom_range(-400, Trunc(yhi)));
    }

    global[g::generated_bgs] += 1;
    if (b::steam_initialised() && global[g::generated_bgs] >= 100 && !b::steam_get_achievement("ART_LOVER"))
        b::steam_set_achievement("ART_LOVER");
    return 0;
}
