// What the pickups' call bodies share: a received call's arguments are checked before use, and a
// body that only the server may send is refused from anyone else.
#pragma once

#include <cmath>
#include <initializer_list>

#include "game_code.h"

namespace crates {

inline bool IsNumber(const tsl::Value& a) {
    using namespace tsl;
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

// The first `count` arguments are finite numbers, or the call is dropped with one warning.
inline bool Numbers(const tsl::Args& args, int count, const char* body) {
    using namespace tsl;
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) ok = IsNumber(args.Peek(k));
    if (!ok) s::rpc_warn(Value(body) + ": ignored a call whose arguments are not numbers");
    return ok;
}

// A whole number from `low` to `high`.
inline bool WholeIn(const tsl::Value& a, double low, double high) {
    if (!IsNumber(a)) return false;
    double r = a.Real();
    return r == std::trunc(r) && r >= low && r <= high;
}

// A player number a peer sent: 0 to 3, the slots of the per-player arrays.
inline bool PlayerIn(const tsl::Value& a) { return WholeIn(a, 0, 3); }

// One of the objects the body may act on.
inline bool ObjectIn(const tsl::Value& a, std::initializer_list<tsl::ObjectId> objects) {
    if (!IsNumber(a)) return false;
    for (tsl::ObjectId o : objects)
        if (a.Real() == o.index) return true;
    return false;
}

inline void Warn(const char* body, const char* what) {
    using namespace tsl;
    s::rpc_warn(Value(body) + ": ignored a call " + what);
}

// Only the server decides drops and respawns; online, such a body from another sender would let
// any peer make pickups at will, so it is refused as the level-choice bodies refuse one.
inline bool FromServer(const char* body) {
    using namespace tsl;
    Value active = global[g::g_rpc_net_is_active];
    if (!active || global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid]) return true;
    Warn(body, "that did not come from the server");
    return false;
}

}  // namespace crates
