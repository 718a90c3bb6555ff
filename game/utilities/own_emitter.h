// The running instance's own sound emitter, for the objects whose destroy event and Clean Up event
// both give it back (a room that ends takes an instance without its destroy event).
#pragma once

#include "game_code.h"

namespace utilities {

// Frees the running instance's `emitter`, when it has one and it is still there, and forgets the
// id: the Clean Up after a destroy event must not free an emitter made since under the same id.
// An instance whose create event ended before making one has none.
inline void FreeEmitter() {
    using namespace tsl;
    using target::self;
    if (!b::variable_instance_exists(self[v::id], "emitter")) return;
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_free(self[v::emitter]);
    self[v::emitter] = -1;
}

}  // namespace utilities
