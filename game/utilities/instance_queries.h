// Instance queries the game code makes in C++ as well as through their scripts.
#pragma once
#include <initializer_list>

namespace tsl {
class Value;
struct ObjectId;
}

namespace utilities {

// What b::instance_place(x, y, object) gives for the first of the objects, in turn, for which it
// finds an instance: that instance, and in *which the object's place in the list (noone and -1
// when none finds one). The running instance is the caller's. Parts and props ask this of three to
// six objects at one place in every step: the instance is stood there once and the objects are
// searched for together, with the answer and the index left as the calls one after another leave
// them.
tsl::Value PlaceFirst(const tsl::Value& x, const tsl::Value& y, std::initializer_list<tsl::ObjectId> objects,
                      int* which = nullptr);
// Whether b::place_meeting(x, y, object) holds for any of the objects, asked in turn until one
// does.
bool PlaceAny(const tsl::Value& x, const tsl::Value& y, std::initializer_list<tsl::ObjectId> objects);

// The same for b::collision_rectangle(x1, y1, x2, y2, object, precise, notme): the first instance
// found for the first of the objects that has one, noone when none does. The moving parts probe
// for three or four families at once in every step.
tsl::Value RectangleFirst(const tsl::Value& x1, const tsl::Value& y1, const tsl::Value& x2, const tsl::Value& y2,
                          std::initializer_list<tsl::ObjectId> objects, bool precise, bool notme);
bool RectangleAny(const tsl::Value& x1, const tsl::Value& y1, const tsl::Value& x2, const tsl::Value& y2,
                  std::initializer_list<tsl::ObjectId> objects, bool precise, bool notme);

// What local_player_nth_nearest(x, y, 1) gives: the local player nearest to (x, y) by the distance
// from its box, noone when no player is local. The running instance is the caller's.
tsl::Value NearestLocalPlayer(const tsl::Value& x, const tsl::Value& y);

}  // namespace utilities
