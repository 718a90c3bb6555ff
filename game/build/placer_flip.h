// The mirrored forms of the held part, as the editor's pick-up needs them: a placed part of a kind
// with a mirrored object of its own tells its form by its object, whatever its `flip` says (a level
// loaded from its file, or put back after a test drive, makes its parts again without one).
#pragma once

#include "game_code.h"

namespace build {

// 1 for the mirrored object of a part with two objects, -1 for its plain object, 0 for any other
// object (the apple is one object in both forms). The hatch's doors count as their bases.
double ObjectMirror(const tsl::Value& object);

}  // namespace build
