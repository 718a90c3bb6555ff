// What the trap network call bodies share: a received call's arguments checked before use (a
// misfit is dropped with one warning naming the body), the parts a trap may break, and the burst
// of block particles a broken part leaves.
#pragma once

#include <cmath>
#include <initializer_list>

#include "game_code.h"

namespace trapbodies {

inline bool IsNumber(const tsl::Value& a) {
    using namespace tsl;
    if (is_int32(a) || is_int64(a) || is_bool(a)) return true;
    return is_real(a) && std::isfinite(a.Real());
}

inline void Warn(const char* body, const char* what) {
    using namespace tsl;
    s::rpc_warn(tsl::Value(body) + ": ignored a call " + what);
}

// The first `count` arguments are finite numbers.
inline bool Numbers(const tsl::Args& args, int count, const char* body) {
    bool ok = args.Count() >= count;
    for (int k = 0; ok && k < count; ++k) ok = IsNumber(args.Peek(k));
    if (!ok) Warn(body, "whose arguments are not finite numbers");
    return ok;
}

inline bool Whole(const tsl::Value& a) { return IsNumber(a) && a.Real() == std::trunc(a.Real()); }

// A builder a peer sent: a player 0 to 3, or -4 for a part of the level.
inline bool Builder(const tsl::Value& a, const char* body) {
    bool ok = Whole(a) && ((a.Real() >= 0 && a.Real() <= 3) || a.Real() == -4);
    if (!ok) Warn(body, "whose builder is neither -4 nor a player 0 to 3");
    return ok;
}

// An object of the game that is, or descends from, one of `families`.
inline bool InFamily(const tsl::Value& object, std::initializer_list<tsl::ObjectId> families) {
    using namespace tsl;
    if (!Whole(object) || object.Real() < 0 || object.Real() > 1e9 || !b::object_exists(object)) return false;
    for (ObjectId family : families)
        if (object.Real() == family.index || b::object_is_ancestor(object, family.index)) return true;
    return false;
}

// One block particle per 12-pixel cell of the part's box: the columns from 12 pixels in from its
// left edge, the rows from its top edge.
inline void Burst(const tsl::Value& part) {
    using namespace tsl;
    auto p = at(part);
    Value left = p[v::bbox_left], top = p[v::bbox_top];
    const int columns = (int)(std::trunc((Value(p[v::bbox_right]) - left).Real()) / 12);
    const int rows = (int)(std::trunc((Value(p[v::bbox_bottom]) - top).Real()) / 12);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            b::part_particles_create(global[g::ps], left + 12 + 12 * i, top + 12 * j, global[g::block], 1);
}

}  // namespace trapbodies
