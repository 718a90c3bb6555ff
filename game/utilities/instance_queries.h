// Instance queries the game code makes in C++ as well as through their scripts.
#pragma once

namespace tsl {
class Value;
}

namespace utilities {

// What local_player_nth_nearest(x, y, 1) gives: the local player nearest to (x, y) by the distance
// from its box, noone when no player is local. The running instance is the caller's.
tsl::Value NearestLocalPlayer(const tsl::Value& x, const tsl::Value& y);

}  // namespace utilities
