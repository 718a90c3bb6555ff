// What a player's car draws only after its first frame, made ready before it is first drawn.
#pragma once

#include "game_code.h"

namespace cars {

// Sets up the pages of what a car of model `model` draws later than its first frame, or only
// beside its body: its damage stages and flames, its wreck's explosion, blast particles, debris and
// burning wheel, and the rotor of the helicopter it shows until a together race's first
// checkpoint. First drawn in the intro frame that makes the cars, or when a hit or a fire lands in
// the middle of a race, a page of them was set up in that frame (on a device that keeps pictures,
// some ten million instructions of decoding in one frame).
void PrefetchCarPictures(const tsl::Value& model);

}  // namespace cars
