// What the race rules' call bodies check in a received call before using it.
#pragma once

#include <cmath>

#include "game_code.h"

namespace cars {

// A finite number, as a peer may send it (a real or an integer).
inline bool FiniteNumber(const tsl::Value& n) {
    using namespace tsl;
    return is_int32(n) || is_int64(n) || (is_real(n) && std::isfinite(n.Real()));
}

// One of the four player slots.
inline bool PlayerSlot(const tsl::Value& n) {
    if (!FiniteNumber(n)) return false;
    double d = n.Real();
    return d >= 0 && d <= 3 && std::trunc(d) == d;
}

}  // namespace cars
