// What the collectibles share: the pick-up test each runs in its Step, the checks a received
// pick-up call passes before it names a collectible or a player, and how a progress record read
// back from a file counts.
#pragma once

#include "game_code.h"

namespace tutorials {

// The player instance whose car takes the collectible at its place in this step: the first
// player there, a car (`playerstate` 1), not a tank unless `tanks`, while the player whose turn it
// is plays on this machine (`player_is_current`); noone otherwise.
tsl::Value Taker(bool tanks);

// A received call's start position and player: two finite numbers and a whole player 0 to 3. A
// misfit gets one warning naming the body, and false.
bool StartAndPlayer(const tsl::Args& args, const char* body);

// A received call's player and points: a whole player 0 to 3 and a finite number.
bool PlayerAndPoints(const tsl::Args& args, const char* body);

// Whether a progress record says taken. The maps are read back from the save area as they stand,
// so a record may be anything: only the number 1 counts, every other value (a text, a list, 0.5)
// as not taken.
bool Taken(const tsl::Value& record);

// The record of the running collectible's progress key in `map`, as Taken reads it.
bool RecordedIn(const tsl::Value& map);

}  // namespace tutorials
