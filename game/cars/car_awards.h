// The award-body pattern the trick and hanging bodies share.
#pragma once

#include "game_code.h"

namespace cars {

// Checks a received award call (player number and points, or the player number alone when the
// body's points are fixed), warns and ignores a misfit, and otherwise pays the guarded player the
// points with the text through the points award.
void PayAward(const tsl::Args& args, const char* body, const tsl::Value& text, bool fixedPoints, double points);

}  // namespace cars
