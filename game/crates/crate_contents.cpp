// A part crate's contents, written by the single-player fillers, and the crate that comes back
// from above with the same contents when one drifts out of the room sideways.
#include "crates/crates.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

}  // namespace

// (slot, category, part), with the crate as self. The category is the whole crate's.
TSL_SCRIPT(scr_crate_add_part_sp) {
    Value slot = b::floor(args[0]);
    self[v::cat_id] = args[1];
    self[v::part_id][slot] = args[2];
    self[v::partincrate][slot] = global[g::trackpart][self[v::cat_id]][self[v::part_id][slot]];
    return 0;
}

TSL_SCRIPT(scr_respawn_crate) {
    Value x = b::irandom(global[g::room_width]);
    Value y = b::irandom_range(-1500, -200);
    Value fresh = b::instance_create_layer(x, y, "foreground", o::obj_crate);
    TSL_WITH(fresh) {
        self[v::index] = other[v::index];
        self[v::cat_id] = other[v::cat_id];
        self[v::mp] = other[v::mp];
        for (Value i = 0; i < self[v::mp]; ++i) {
            // A place whose part draw failed keeps its undefined part and gets no object, so the
            // opening passes it here as on the old crate.
            Value number;
            if (!crates::Element(other[v::part_id], i, &number)) {
                self[v::part_id][i] = Value();
                continue;
            }
            self[v::part_id][i] = number;
            double object = crates::CatalogueObject(self[v::cat_id], number);
            if (object >= 0) self[v::partincrate][i] = object;
            else self[v::part_id][i] = Value();
        }
    }
    b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_lightexplosion);
    b::instance_destroy();
    return 0;
}
