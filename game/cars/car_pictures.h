// What a player's car draws only after its first frame, made ready before it is first drawn.
#pragma once

#include "game_code.h"

namespace cars {

// Sets up the pages of what player `nr`'s car of model `model` draws later than its first frame:
// its damage stages and flames, its wreck's explosion, blast particles, debris and burning wheel,
// and the helicopter it shows until a together race's first checkpoint (the rotor and, from model
// 12, the overlay of the body taken). First drawn when the car lands in a race, is hurt or burns,
// a page of them was set up in that frame (on a device that keeps pictures, some ten million
// instructions of decoding in one frame).
void PrefetchCarPictures(const tsl::Value& model, const tsl::Value& nr);

}  // namespace cars
