// What the two writers of a level document share, the custom level saver and the level state's
// gathering: the walk over a family's members in the room and the lists only a document holds.
#pragma once
#include <initializer_list>

#include "game_code.h"
#include "levels/level_families.h"

namespace levels {

inline bool IsOneOf(const tsl::Value& object, std::initializer_list<tsl::ObjectId> objects) {
    for (tsl::ObjectId o : objects)
        if (object == o.index) return true;
    return false;
}

// The caller's level-list variable, read while the walk runs as a part (the caller is `other`).
inline tsl::Value List(tsl::VarId var) { return tsl::target::other[var]; }

// Runs `record` as each instance of the family's parent that `recorded` keeps, in instance_find
// order, the count taken once.
template <class Recorded, class F>
void WalkFamily(Family family, Recorded recorded, F record) {
    using namespace tsl;
    ObjectId parent = KeysOf(family).parent;
    Value n = b::instance_number(parent);
    for (Value i = 0; i < n; ++i) {
        Value instance = b::instance_find(parent, i);
        if (!recorded(family, at(instance)[v::object_index])) continue;
        TSL_WITH(instance) { record(); }
    }
}

// The object name of the part the walk runs as.
inline tsl::Value Name() { return b::object_get_name(tsl::target::self[v::object_index]); }

// The three lists a document holds that no level-list variable does, made afresh for each save.
struct OwnLists {
    tsl::Value colours = s::qs_list_create();
    tsl::Value dynFlips = s::qs_list_create();
    tsl::Value specFlips = s::qs_list_create();
    tsl::Value Of(Family family, Column column) const {
        if (column == kColour) return colours;
        return family == kDyn ? dynFlips : specFlips;
    }
};

}  // namespace levels
