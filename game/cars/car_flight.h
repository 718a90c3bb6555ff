// The part of the car's per-step driving that is not rolling on its wheels.
#pragma once

#include "game_code.h"

namespace cars {

// Forced half turns from a flip part, the stick in the air, jumps off the ground and off walls, and
// the give-up count and kick of a car lying on its roof. `stepscale` is the driving routine's
// gamespeed / 30 of this step.
void Car_FlightSteps(tsl::Inst& self, const tsl::Value& stepscale);

}  // namespace cars
