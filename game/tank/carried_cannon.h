// Where the tank game's build-round helicopter draws the cannon of the tank it carries, for what
// must stand clear of it.
#pragma once
#include "game_code.h"

namespace tank {

// Whether `copter` is a tank game's helicopter that draws a carried tank and its cannon.
bool CarriesATank(const tsl::Value& copter);

// The room y of the highest point of the carried cannon, turned to the helicopter's `canon_angle`
// (swung up, it reaches far over the helicopter).
double CarriedCannonTop(const tsl::Value& copter);

// The room y of the carried tank's lowest point.
double CarriedTankBottom(const tsl::Value& copter);

}  // namespace tank
