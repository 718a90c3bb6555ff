// What the shop's scripts and call bodies share: the lookups of shelves, inventories and the part
// catalogue that may lack what they look for, and the checks of a received call's arguments.
#pragma once

#include <cmath>

#include "game_code.h"

namespace shop {

// A finite number, as a peer may send it (a real, an integer or a boolean).
inline bool FiniteNumber(const tsl::Value& n) {
    using namespace tsl;
    return is_int32(n) || is_int64(n) || is_bool(n) || (is_real(n) && std::isfinite(n.Real()));
}

// A whole number from 0 up to below `limit`.
inline bool WholeBelow(const tsl::Value& n, double limit) {
    if (!FiniteNumber(n)) return false;
    double d = n.Real();
    return d >= 0 && d < limit && std::trunc(d) == d;
}

// The shop shows four places in a row, and an inventory holds four parts.
constexpr int kPlaces = 4;

// The live list kept at element `i` of a global array of lists, or noone (-4) when the element is
// missing or no live list.
inline tsl::Value ListAt(tsl::GlobalId lists, const tsl::Value& i) {
    using namespace tsl;
    if (!WholeBelow(i, 32000)) return -4;
    Value all = global[lists].Peek();
    const RValue* e = ElementIfPresent(all.v, i.Int());
    if (!e) return -4;
    Value handle(*e);
    return s::qs_exists(handle, 2) ? handle : Value(-4);
}

// A player's inventory list (`partslist`, `cat_info` or `part_info`), or noone.
inline tsl::Value Inventory(tsl::GlobalId lists, const tsl::Value& player) { return ListAt(lists, player); }

// A shelf's list (`shelfcatlist`, `shelfpartlist` or `shelfpartcountlist`) of a shelf the preset has,
// or noone.
inline tsl::Value Shelf(tsl::GlobalId lists, const tsl::Value& shelf) {
    using namespace tsl;
    if (!WholeBelow(shelf, Value(global[g::shelfcount]).Real())) return -4;
    return ListAt(lists, shelf);
}

// The entry [cat, part] of a two-dimensional catalogue table, or nullptr when the table does not
// hold it (a position outside it, or an entry never written).
inline const RValue* TableEntry(tsl::GlobalId table, const tsl::Value& cat, const tsl::Value& part) {
    using namespace tsl;
    if (!WholeBelow(cat, 32000) || !WholeBelow(part, 32000)) return nullptr;
    Value all = global[table].Peek();
    const RValue* e = ElementIfPresent(all.v, cat.Int() * 32000 + part.Int());
    if (!e || e->Kind() == VALUE_UNSET || e->Kind() == VALUE_UNDEFINED) return nullptr;
    return e;
}

// Whether [cat, part] is a part of the catalogue with an object and a value in points.
inline bool CataloguePart(const tsl::Value& cat, const tsl::Value& part) {
    using namespace tsl;
    const RValue* object = TableEntry(g::trackpart, cat, part);
    const RValue* value = TableEntry(g::partvalue, cat, part);
    return object && value && FiniteNumber(Value(*object)) && FiniteNumber(Value(*value));
}

// The value of catalogue part [cat, part] in points; 0 for a position the catalogue lacks.
inline tsl::Value PartValue(const tsl::Value& cat, const tsl::Value& part) {
    using namespace tsl;
    const RValue* value = TableEntry(g::partvalue, cat, part);
    return value ? Value(*value) : Value(0);
}

// A player's points, as a number (a slot never given points counts 0).
inline tsl::Value Points(const tsl::Value& player) {
    using namespace tsl;
    Value all = global[g::points].Peek();
    const RValue* e = WholeBelow(player, 32000) ? ElementIfPresent(all.v, player.Int()) : nullptr;
    if (!e || !FiniteNumber(Value(*e))) return 0;
    return Value(*e);
}

}  // namespace shop
