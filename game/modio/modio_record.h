// Reading the mod service's replies and level records, which come from outside: kinds are judged
// on a checked copy, where a list, a map and a number are told apart (in the client's reply map a
// nested list is a plain number), and a value of the wrong kind reads as absent.
#pragma once
#include <initializer_list>

#include "game_code.h"

namespace modio {

// Longest texts of a level record kept for the screens, in characters.
inline constexpr int kNameLength = 100;
inline constexpr int kSummaryLength = 1000;
inline constexpr int kTextLength = 200;
// The largest number a level id, an offset, a count or a total may be.
inline constexpr double kMaxWhole = 2147483647;

// A checked copy of the reply map the client hands a callback (a new checked map, made from its
// JSON text), or -1 when none can be made. The caller destroys it.
tsl::Value CheckedCopy(const tsl::Value& reply);

// The value at the end of a path of keys through nested checked maps; undefined where a step is
// no live map or a key is absent.
tsl::Value Lookup(const tsl::Value& map, std::initializer_list<const char*> keys);
// The text at the path cut to `limit` characters; "" when it is no text.
tsl::Value TextAt(const tsl::Value& map, std::initializer_list<const char*> keys, int limit);
// The number at the path when it is whole and within [low, high]; undefined otherwise.
tsl::Value WholeAt(const tsl::Value& map, std::initializer_list<const char*> keys, double low, double high);
// The number at the path when it is one (a real, not a flag); undefined otherwise.
tsl::Value NumberAt(const tsl::Value& map, std::initializer_list<const char*> keys);
// A web address at the path ("https://" or "http://" and more); undefined otherwise.
tsl::Value AddressAt(const tsl::Value& map, std::initializer_list<const char*> keys);

// The level's id, "stats" → "mod_id", whole and 1 to 2^31 − 1 (it names the level's folders);
// undefined for a record without one.
tsl::Value ModId(const tsl::Value& record);

}  // namespace modio
