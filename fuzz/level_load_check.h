// What the level fuzz targets look at after each load: a refused level left the room as it was, and
// an accepted one made instances only of the level families and of what their parts make.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "game_code.h"

namespace fuzz_levels {

inline bool MayAppear(double object) {
    using namespace tsl;
    const ObjectId parents[] = {o::obj_destruct_parent, o::obj_indestructible_parent, o::obj_static_parent,
                                o::obj_dynamic_parent,  o::obj_goocanon_mount,        o::obj_special_parent,
                                o::obj_particle_parent};
    // What the families' parts make of their own when they are created: signs, masks, the start
    // marker and the funnel of the course's platforms.
    const ObjectId companions[] = {o::obj_cp_bg, o::obj_cp_mask, o::obj_start_mask, o::obj_start1, o::obj_startfunnel};
    for (ObjectId parent : parents)
        if (object == parent.index || b::object_is_ancestor(object, parent.index)) return true;
    for (ObjectId companion : companions)
        if (object == companion.index) return true;
    return false;
}

using Snapshot = std::vector<std::pair<double, double>>;   // (id, object) of every instance

inline Snapshot Take() {
    using namespace tsl;
    Snapshot out;
    TSL_WITH(all) { out.emplace_back(Value(target::self[v::id]).Real(), Value(target::self[v::object_index]).Real()); }
    return out;
}

// After the load `how`: stops the run of the target `name` when a refused load changed the room or
// an accepted one made what no level makes.
inline void CheckLoad(const char* name, const Snapshot& before, bool refused, const char* how) {
    using namespace tsl;
    Snapshot after = Take();
    if (refused) {
        if (after != before) {
            fprintf(stderr, "%s: %s: refused, yet the room changed\n", name, how);
            abort();
        }
        return;
    }
    double newest = 0;
    for (const auto& [id, object] : before) newest = id > newest ? id : newest;
    for (const auto& [id, object] : after) {
        if (id <= newest || MayAppear(object)) continue;
        fprintf(stderr, "%s: %s: made an instance of %s\n", name, how, Value(b::object_get_name(object)).Text());
        abort();
    }
}

}  // namespace fuzz_levels
