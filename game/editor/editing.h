// Whether the level editor is editing its level: its controller stands and no test drive runs.
// The level in the editor is the player's work, kept as he placed it (the editor's saves record the
// loose parts at the point they were put down): a part's own rules of play that take it out of the
// level (falling out of the room, coming down on a checkpoint part, water run off, a trap's strike)
// wait for a test drive, which begins from the saved level and gives the level back as it was when
// it ends.
#pragma once

#include "game_code.h"

namespace editor {

inline bool EditingLevel() {
    using namespace tsl;
    if (!static_cast<bool>(Value(global[g::leveledit]))) return false;
    if (!b::instance_exists(o::obj_level_editor)) return false;
    return !static_cast<bool>(Value(o::obj_level_editor[v::testing]));
}

}  // namespace editor
