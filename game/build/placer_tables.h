// What the placer's events and its call bodies share: the lookups of a [category, part] table that
// may lack the entry, and the checks of a received call's arguments.
#pragma once

#include <cmath>

#include "game_code.h"

namespace build {

// A finite number, as a peer may send it (a real or an integer).
inline bool FiniteNumber(const tsl::Value& n) {
    using namespace tsl;
    return is_int32(n) || is_int64(n) || (is_real(n) && std::isfinite(n.Real()));
}

// A whole number from 0 up to below `limit`.
inline bool WholeBelow(const tsl::Value& n, double limit) {
    if (!FiniteNumber(n)) return false;
    double d = n.Real();
    return d >= 0 && d < limit && std::trunc(d) == d;
}

// One of the four player slots.
inline bool PlayerSlot(const tsl::Value& n) { return WholeBelow(n, 4); }

// The first `count` arguments are finite numbers.
inline bool NumberArgs(const tsl::Args& args, int count) {
    if (args.Count() < count) return false;
    for (int k = 0; k < count; ++k)
        if (!FiniteNumber(tsl::Value(args.Peek(k)))) return false;
    return true;
}

// The entry [cat, part] of a two-dimensional table, or nullptr when the table does not hold it
// (a position outside it, or an entry never written).
inline const RValue* TableEntry(const tsl::Value& table, const tsl::Value& cat, const tsl::Value& part) {
    using namespace tsl;
    if (!WholeBelow(cat, 32000) || !WholeBelow(part, 32000)) return nullptr;
    const RValue* e = ElementIfPresent(table.v, cat.Int() * 32000 + part.Int());
    if (!e || e->Kind() == VALUE_UNSET || e->Kind() == VALUE_UNDEFINED) return nullptr;
    return e;
}

// The object number at [cat, part] of a table of objects, or -1 when it names no object.
inline double TableObject(const tsl::Value& table, const tsl::Value& cat, const tsl::Value& part) {
    using namespace tsl;
    const RValue* e = TableEntry(table, cat, part);
    if (!e) return -1;
    Value object(*e);
    if (!FiniteNumber(object) || object < 0 || !b::object_exists(object)) return -1;
    return object.Real();
}

// Whether [cat, part] is a position of the track-part catalogue.
inline bool CataloguePosition(const tsl::Value& cat, const tsl::Value& part) {
    using namespace tsl;
    return TableObject(global[g::trackpart].Peek(), cat, part) >= 0;
}

// The parts the rotate action turns, in the placer and in the hand tool.
inline bool Turnable(const tsl::Value& cat, const tsl::Value& part) {
    if (cat == 0 || cat == 1 || cat == 4) return true;
    if (cat == 2) return part == 0 || part == 4 || part == 11 || part == 12;
    if (cat == 3) return part != 6;
    return false;
}

}  // namespace build
