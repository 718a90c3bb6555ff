// The ways players close a pause page over a play field: by the keys (Escape, or Return on the
// page's "continue") and by the pad (B, A on "continue", X). Each press is also a control of the
// play under the page (Return fires the keyboard tank, B is the car's self destruct, A and X put
// down and turn a part), so each is tried.
#pragma once
#include <SDL2/SDL_gamecontroller.h>

namespace pause_closes {

struct Close {
    const char* what;
    bool pad;
    int control;       // a key code, or the pad's button
    bool onContinue;   // walked to "continue" first
};

inline constexpr Close kCloses[] = {
    {"Escape", false, 27, false},
    {"Return on \"continue\"", false, 13, true},
    {"the pad's B", true, SDL_CONTROLLER_BUTTON_B, false},
    {"the pad's A on \"continue\"", true, SDL_CONTROLLER_BUTTON_A, true},
    {"the pad's X", true, SDL_CONTROLLER_BUTTON_X, false},
};

}  // namespace pause_closes
