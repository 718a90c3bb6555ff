// The physical box the ammunition boxes, the shield box and the repair kit share: one create and
// destroy for both box parents, and the distance gain of their steps.
#pragma once

#include "game_code.h"

namespace crates {

// The falling sound of the shield box and the repair kit; the other boxes draw one of the part
// crates' five (320 to 324). The game data has no sound of their own, so they take the last of
// those five alone.
constexpr int kSpecialFallSound = 324;

void BoxCreate();
void BoxDestroy();
// The gain of the box's sounds in this step: full within 300 units of the camera, none 1,000
// further on; moves the emitter with it.
tsl::Value BoxGain();

}  // namespace crates
