// The held level choice as the pages that start a match show it.
#pragma once
#include "game_code.h"

namespace menudefs {

// Makes the held choice (`levelgroup`, `currentlevel`) one a match can be played on, and sets
// `lselect`, the party page's level button, to its name: a choice whose level is no longer listed,
// playable or open (a download removed, an own level that no longer loads, a number the tank
// arenas left) becomes the first built-in level.
void ShowHeldLevel(tsl::Inst& self);

}  // namespace menudefs
