// What the result screens share: texts, the headline size and the winner's pulse.
#pragma once

#include "script/facade.h"

namespace results {

// The eleven lines of praise, each a blank and the localised text, in key order "r1" to "r11".
tsl::Value PraiseTexts();

// The font size step of a headline: the extra-large font, or the large one for the languages whose
// letters do not fit it (`wideLanguages` adds Chinese, Japanese and Korean to that list).
int HeadlineSize(bool wideLanguages);

// The y a headline is centred on: 50, or lower where the font's half line and its outline would
// reach above the screen there. The extra-large font is 145 pixels, and centred on 50 its capitals
// and their outline were cut off at the top of the screen.
tsl::Value HeadlineY(const tsl::Value& text, int size);

// One frame of the pulse of the winner's picture: ten eased frames of `scale` from `start` towards
// `dest`, then one frame that swaps the ends and holds the scale.
void AdvancePulse(tsl::Inst& self);

}  // namespace results
