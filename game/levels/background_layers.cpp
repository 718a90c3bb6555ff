// A level's background: the blend colour of layer "Background" and the sprite, colour, scale,
// stretch, alpha and offsets of layers "parallax1" to "parallax3", copied into the level map
// beside its families and put back on the room's layers when a level loads.
#include <cmath>

#include "levels/level_document.h"

using namespace tsl;

namespace levels {
namespace {

const char* const kParallax[3] = {"parallax1", "parallax2", "parallax3"};

bool IsNumber(const Value& value) { return is_real(value) || is_int32(value) || is_int64(value); }

// What a stored background value may be: a finite number within bounds, and for some a whole one.
struct Range {
    double low, high;
    bool whole;
    bool aboveLow;   // low itself is out
};
// A blend colour is the runtime's 32-bit one (a room's own colours carry their alpha in the top
// byte); offsets stay within a few rooms of the origin; a scale within what a layer can show.
constexpr Range kColour{0, 4294967295.0, true, false};
constexpr Range kOffset{-1000000, 1000000, false, false};
constexpr Range kScale{0, 100, false, true};
constexpr Range kAlpha{0, 1, false, false};
constexpr Range kStretch{0, 1, true, false};

// The stored value under key, when it may be applied; a missing or undefined one is passed over
// quietly, one out of its range after a refusal line.
bool Stored(const Value& document, const char* key, const Range& range, const Value& source, Value* out) {
    Value value = s::qs_map_find_value(document, key);
    if (is_undefined(value)) return false;
    if (is_bool(value)) value = value.Real();
    if (IsNumber(value) && std::isfinite(value.Real())) {
        double d = value.Real();
        bool fits = (range.aboveLow ? d > range.low : d >= range.low) && d <= range.high &&
                    (!range.whole || d == std::floor(d));
        if (fits) {
            *out = value;
            return true;
        }
    }
    Refuse(source, Value("background \"") + key + "\" " + (IsNumber(value) ? b::string(value) : Value("of another kind")) +
                       " is out of range");
    return false;
}

// The sprite a stored sprite name names: the sprite itself, or -1 for "<undefined>" (the element
// showed none). False for anything else, after a refusal line.
bool StoredSprite(const Value& document, const char* key, const Value& source, Value* out) {
    Value name = s::qs_map_find_value(document, key);
    if (is_undefined(name)) return false;
    if (is_string(name)) {
        if (name == "<undefined>") {
            *out = -1;
            return true;
        }
        Value sprite = b::asset_get_index(name);
        if (sprite >= 0 && b::sprite_exists(sprite) && b::sprite_get_name(sprite) == name) {
            *out = sprite;
            return true;
        }
    }
    Refuse(source, Value("background \"") + key + "\" names no sprite");
    return false;
}

Value Key(const char* prefix, int layer, const char* suffix = "") {
    return Value(prefix) + b::string(layer + 1) + suffix;
}

}  // namespace

void ApplyBackground(const Value& document, const Value& source) {
    Value main = b::layer_exists("Background") ? Value(b::layer_get_id("Background"))
                                               : Value(b::layer_create(900, "Background"));
    Value colour;
    if (Stored(document, "bg_maincol", kColour, source, &colour))
        b::layer_background_blend(b::layer_background_get_id(main), colour);
    for (int i = 0; i < 3; ++i) {
        Value layer = b::layer_get_id(kParallax[i]);
        Value element = b::layer_background_get_id(layer);
        Value value;
        if (StoredSprite(document, Value(Key("spr", i)).Text(), source, &value)) b::layer_background_change(element, value);
        if (Stored(document, Value(Key("a", i)).Text(), kAlpha, source, &value)) b::layer_background_alpha(element, value);
        if (Stored(document, Value(Key("col", i)).Text(), kColour, source, &value)) b::layer_background_blend(element, value);
        if (Stored(document, Value(Key("sc", i)).Text(), kScale, source, &value)) {
            b::layer_background_xscale(element, value);
            b::layer_background_yscale(element, value);
        }
        if (Stored(document, Value(Key("st", i)).Text(), kStretch, source, &value)) b::layer_background_stretch(element, value);
        if (Stored(document, Value(Key("bg", i, "x")).Text(), kOffset, source, &value)) b::layer_x(layer, value);
        if (Stored(document, Value(Key("bg", i, "y")).Text(), kOffset, source, &value)) b::layer_y(layer, value);
    }
}

}  // namespace levels

TSL_SCRIPT(scr_save_background_new) {
    Value map = self[v::levelmap];
    Value main;
    if (b::layer_exists("Background"))
        main = b::layer_background_get_blend(b::layer_background_get_id(b::layer_get_id("Background")));
    if (!b::layer_exists("parallax1")) {
        s::qs_map_replace(map, "bgsaved", 0);
        return 0;
    }
    // Index 0 to 2 for layers 1 to 3; a layer that does not exist keeps undefined everywhere.
    Value x[3], y[3], sprite[3], colour[3], scale[3], stretch[3], alpha[3];
    for (int i = 0; i < 3; ++i) {
        if (!b::layer_exists(levels::kParallax[i])) continue;
        Value layer = b::layer_get_id(levels::kParallax[i]);
        Value element = b::layer_background_get_id(layer);
        sprite[i] = b::sprite_get_name(b::layer_background_get_sprite(element));
        colour[i] = b::layer_background_get_blend(element);
        scale[i] = b::layer_background_get_xscale(element);
        stretch[i] = b::layer_background_get_stretch(element);
        alpha[i] = b::layer_background_get_alpha(element);
        x[i] = b::layer_get_x(layer);
        y[i] = b::layer_get_y(layer);
    }
    for (int i = 0; i < 3; ++i) s::qs_map_replace(map, levels::Key("bg", i, "x"), x[i]);
    for (int i = 0; i < 3; ++i) s::qs_map_replace(map, levels::Key("bg", i, "y"), y[i]);
    for (int i = 0; i < 3; ++i) s::qs_map_replace(map, levels::Key("spr", i), sprite[i]);
    for (int i = 0; i < 3; ++i) s::qs_map_replace(map, levels::Key("col", i), colour[i]);
    for (int i = 0; i < 3; ++i) s::qs_map_replace(map, levels::Key("sc", i), scale[i]);
    for (int i = 0; i < 3; ++i) s::qs_map_replace(map, levels::Key("st", i), stretch[i]);
    for (int i = 0; i < 3; ++i) s::qs_map_replace(map, levels::Key("a", i), alpha[i]);
    s::qs_map_replace(map, "bg_maincol", main);
    s::qs_map_replace(map, "bgsaved", 1);
    return 0;
}

TSL_SCRIPT(scr_clear_backgrounds) {
    b::layer_background_blend(b::layer_background_get_id(b::layer_get_id("Background")), b::make_colour_rgb(101, 203, 255));
    return 0;
}

TSL_SCRIPT(scr_load_background) {
    Value map = args[0];
    // A handle that is no live map stops the game with the containers' report, as any misuse.
    if (!s::qs_exists(map, 1)) {
        s::qs_map_find_value(map, "bgsaved");
        return 0;
    }
    levels::ApplyBackground(map, "a level map");
    return 0;
}
