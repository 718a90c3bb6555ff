// The race rules' part that turns a car into the tank or the love car and back.
#pragma once

#include "game_code.h"

// Runs the tank switch, the tank's cannon and shield, the love switch and the return to the
// player's own model after the race, on the car `self`. True when `self` was replaced by a new
// player instance, whose own step carries on.
bool Car_VehicleSwitches(tsl::Inst& self);
