// What the three remapping pages draw alike: a row's dot leader and the sharing rule of the
// keyboard and gamepad pages.
#pragma once
#include "game_code.h"

namespace remap {

inline constexpr int kWhite = 16777215;

// Dots from x every 5 pixels up to the key column; the first dot is always drawn.
inline void DotLeader(tsl::Value x, const tsl::Value& y, const tsl::Value& end) {
    do {
        b::draw_text(x, y, ".");
        x += 5;
    } while (x < end);
}

// Whether a row of use class `rowUse` may keep the key of the chosen row (class `use`): rows of two
// different classes other than 0 may, and a spawn or tank-shoot row shares with any class but 0,
// except the jump row (3).
inline bool ClassesShare(const tsl::Value& use, const tsl::Value& rowUse, int row) {
    if (use != 0 && use != 5 && rowUse != 0 && rowUse != use) return true;
    return use == 5 && rowUse != 0 && row != 3;
}

}  // namespace remap
