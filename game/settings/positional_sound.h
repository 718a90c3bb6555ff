// The listener that positional sources are heard by, found once for both of its coordinates.
#pragma once

namespace tsl {
struct ObjectId;
class Value;
}

namespace settings {

// What `sound_listener_xpos(object)` and `sound_listener_ypos(object)` give the running instance,
// from one search for the listener: a source that needs both (every distance gain) would search
// twice for the same nearest player.
void ListenerPosition(tsl::ObjectId object, tsl::Value* x, tsl::Value* y);

}  // namespace settings
