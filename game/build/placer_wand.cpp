/*
 * Each test keeps at most one placed part marked, held in `prt` with -4 for none; the previous
 * part gets its plain white blend back before another takes the mark.
 */
#include "build/placer_wand.h"

#include "game_code.h"

using namespace tsl;

namespace build {
namespace {

using target::self;

void ClearWandTarget() {
    Value target = self[v::prt];
    if (target == -4) return;
    TSL_WITH(target) { self[v::image_blend] = 16777215; }
    self[v::prt] = -4;
}

}  // namespace

void PlacerTint(bool free) {
    self[v::free] = free ? 1 : 0;
    self[v::col] = global[g::colour][free ? 3 : 2];
}

void PlacerWandTest() {
    Value x = self[v::x], y = self[v::y];
    // The order settles overlaps: a static part wins over a dynamic one, and either over a special
    // one.
    for (ObjectId kind : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent}) {
        Value found = b::instance_place(x, y, kind);
        if (found == -4) continue;
        PlacerTint(true);
        if (self[v::prt] != -4 && found != self[v::prt]) ClearWandTarget();
        self[v::prt] = found;
        Value blocked = global[g::colour][2];
        TSL_WITH(found) { self[v::image_blend] = blocked; }
        return;
    }
    PlacerTint(false);
    ClearWandTarget();
}

}  // namespace build
