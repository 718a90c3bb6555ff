// The rotor a player's helicopter turns above its body: the sprite by car type, and how far above
// the car's middle it turns.
#pragma once

#include "game_code.h"

namespace build {

struct Rotor {
    int sprite;   // -1 for the tank (type 99), which turns none
    double rise;
};

Rotor RotorOf(const tsl::Value& cartype);

}  // namespace build
