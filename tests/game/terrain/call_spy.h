// Records the calls of the drawing builtins the terrain tests watch, with their arguments, while
// they go on to the real ones.
#pragma once
#include "harness/call_recorder.h"

namespace terrain_test {

using Call = RecordedCall;

class CallSpy : public CallRecorder {
public:
    CallSpy() : CallRecorder({"draw_sprite", "draw_sprite_ext", "draw_surface", "draw_text", "draw_self"}) {}
};

}  // namespace terrain_test
