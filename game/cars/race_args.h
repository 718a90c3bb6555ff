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

// A position a peer may name for something made in the running room: finite, and no further than
// the room's own size outside it (where a car that left the room can still be). Beyond that the
// physics world cannot hold a body, and what is made there would have none.
inline bool PositionInReach(const tsl::Value& x, const tsl::Value& y) {
    using namespace tsl;
    if (!FiniteNumber(x) || !FiniteNumber(y)) return false;
    const double w = Value(global[g::room_width]).Real(), h = Value(global[g::room_height]).Real();
    const double px = x.Real(), py = y.Real();
    return px >= -w && px <= 2 * w && py >= -h && py <= 2 * h;
}

// One of the four player slots.
inline bool PlayerSlot(const tsl::Value& n) {
    if (!FiniteNumber(n)) return false;
    double d = n.Real();
    return d >= 0 && d <= 3 && std::trunc(d) == d;
}

// Whether a received call about player slot pl came from the peer that drives that player (pl a
// player slot): in a session a player's race times are his own peer's readings, which every other
// peer takes in place of its own (each peer reads them off its own clock and its own copy of the
// car, which lag the owner's); offline every call is this peer's own.
inline bool FromOwnerOf(const tsl::Value& pl) {
    using namespace tsl;
    if (!static_cast<bool>(global[g::g_rpc_net_is_active])) return true;
    return Value(global[g::playeruid][pl]) == Value(global[g::g_rpc_sender]);
}

}  // namespace cars
