// Action prompts laid out in a strip, from left to right.
#pragma once
#include "game_code.h"

namespace prompts {

// Draws `player`'s prompt for the binding with its left edge at x and gives how far the strip
// moves on. `draw_key` stands a key cap from x but hangs a mouse or pad glyph from its centre, so
// a strip that placed every prompt at x put half of each glyph over what came before it; here the
// glyph is drawn half its width further on, and what follows starts 6 pixels past it. A binding
// with nothing to draw moves the strip on by nothing.
tsl::Value DrawFrom(const tsl::Value& x, const tsl::Value& y, const tsl::Value& pad, const tsl::Value& key,
                    const tsl::Value& player, const tsl::Value& size);

// Whether `player`'s prompts show keys: the keyboard's player off the console (-2 forces keys,
// -1 the pad).
bool ShowsKeys(const tsl::Value& player);

// Draws the cap of one key from x, with its own label whatever the key (`draw_key` stands the
// menu-right key for all four menu directions), and gives how far the strip moves on, as
// `KeyCapAdvance` tells beforehand.
tsl::Value DrawKeyCapFrom(const tsl::Value& x, const tsl::Value& y, const tsl::Value& key, const tsl::Value& size);
tsl::Value KeyCapAdvance(const tsl::Value& key);

// How far above y a pad glyph that `draw_key` draws at height y reaches: it hangs from its centre,
// a little higher at the normal size. A line of prompts near the GUI's top stands at least this far
// down, or its glyph runs off the window.
tsl::Value PadGlyphReachAbove(const tsl::Value& size);

}  // namespace prompts
