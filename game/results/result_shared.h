// What the result screens share: texts, the headline size and the winner's pulse.
#pragma once

#include "script/facade.h"

namespace results {

// The eleven lines of praise, each a blank and the localised text, in key order "r1" to "r11".
tsl::Value PraiseTexts();

// The font size step of a headline: the extra-large font, or the large one for the languages whose
// letters do not fit it (`wideLanguages` adds Chinese, Japanese and Korean to that list).
int HeadlineSize(bool wideLanguages);

// Where a headline stands: its size step and the y it is centred on. The y is 50, or lower where
// the font's half line and its outline would reach above the screen there (the extra-large font is
// 145 pixels, and centred on 50 its capitals and their outline were cut off at the top of the
// screen), but the line never reaches `below`, the top of what the screen draws under it: where the
// extra-large line is taller than that room the headline takes the large size, as the languages do
// whose letters do not fit the extra-large one.
struct Headline {
    int size;
    tsl::Value y;
};
Headline PlaceHeadline(const tsl::Value& text, int size, const tsl::Value& below);

// The top line of a result screen's table: its pictures stand about it, its rows 40 apart under it.
tsl::Value TableTop(const tsl::Value& gh);

// The top row of a sprite drawn unscaled at y.
tsl::Value SpriteTop(int sprite, const tsl::Value& y);

// One frame of the pulse of the winner's picture: ten eased frames of `scale` from `start` towards
// `dest`, then one frame that swaps the ends and holds the scale.
void AdvancePulse(tsl::Inst& self);

}  // namespace results
