// How the terrain scripts reach the terrain they are given.
#pragma once

#include "game_code.h"

namespace terrain {

// The terrain's variables through the instance in hand when the terrain is self (a tool's cut and
// the terrain's own draw run as the terrain), else through its id, which is looked up at every
// access.
template <class Body>
auto OnTerrain(const tsl::Inst& self, const tsl::Value& inst, Body body) {
    if (self.p && tsl::IndexOf(inst) == self.p->id) return body(self);
    return body(tsl::at(inst));
}

}  // namespace terrain
