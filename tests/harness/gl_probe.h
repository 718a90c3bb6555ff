// Whether an OpenGL 3.3 core context can be made here, asked by making one. Tests that draw on the
// real device skip only when it says no; where it says yes, a game that does not start fails.
#pragma once
#include "graphics/graphics.h"

inline bool GlContextAvailable() {
    static const bool available = [] {
        if (!Graphics_Init(16, 16, 0, false)) return false;
        Graphics_Shutdown();
        return true;
    }();
    return available;
}
