// What the result screens share: texts, the headline size and the winner's pulse.
#pragma once

#include "script/facade.h"

namespace results {

// The eleven lines of praise, each a blank and the localised text, in key order "r1" to "r11".
tsl::Value PraiseTexts();

// The font size step of a headline: the extra-large font, or the large one for the languages whose
// letters do not fit it (`wideLanguages` adds Chinese, Japanese and Korean to that list).
int HeadlineSize(bool wideLanguages);

// One frame of the pulse of the winner's picture: ten eased frames of `scale` from `start` towards
// `dest`, then one frame that swaps the ends and holds the scale.
void AdvancePulse(tsl::Inst& self);

}  // namespace results
