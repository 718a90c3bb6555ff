// The two legacy joysticks read from the window system's joysticks 0 and 1, in the ranges the
// legacy builtins were written for: axes 0 to 65535 (centre 32767), the point of view in hundredths
// of a degree clockwise from up (65535 centred), the buttons as a bit mask.
#include <SDL.h>

#include <cstdio>

#include "input/input_private.h"

namespace {
SDL_Joystick* g_open[2] = {};

SDL_Joystick* Device(int device) {
    if (device < 0 || device > 1 || !SDL_WasInit(SDL_INIT_JOYSTICK)) return nullptr;
    SDL_Joystick*& js = g_open[device];
    if (js && !SDL_JoystickGetAttached(js)) {
        SDL_JoystickClose(js);
        js = nullptr;
    }
    if (!js && device < SDL_NumJoysticks()) js = SDL_JoystickOpen(device);
    return js;
}

uint32_t PovOf(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 65535;
    }
}
}  // namespace

bool LegacyJoystick_Read(int device, LegacyJoystickState* out) {
    SDL_Joystick* js = Device(device);
    if (!js) return false;
    int axes = SDL_JoystickNumAxes(js);
    for (int i = 0; i < 6; ++i) out->axes[i] = i < axes ? (uint32_t)(SDL_JoystickGetAxis(js, i) + 32768) : 32767u;
    out->buttons = 0;
    int buttons = SDL_JoystickNumButtons(js);
    for (int i = 0; i < buttons && i < 32; ++i)
        if (SDL_JoystickGetButton(js, i)) out->buttons |= 1u << i;
    out->pov = SDL_JoystickNumHats(js) > 0 ? PovOf(SDL_JoystickGetHat(js, 0)) : 65535u;
    return true;
}

bool LegacyJoystick_Caps(int device, LegacyJoystickCaps* out) {
    SDL_Joystick* js = Device(device);
    if (!js) return false;
    snprintf(out->name, sizeof out->name, "%s", SDL_JoystickName(js) ? SDL_JoystickName(js) : "");
    out->axes = SDL_JoystickNumAxes(js);
    out->buttons = SDL_JoystickNumButtons(js);
    // The capability word holds a bit for each of the z, r, u and v axes and for a hat.
    out->caps = 0;
    for (int i = 2; i < out->axes && i < 6; ++i) out->caps |= 1u << (i - 2);
    if (SDL_JoystickNumHats(js) > 0) out->caps |= 16;
    return true;
}

void LegacyJoystick_Close() {
    for (SDL_Joystick*& js : g_open) {
        if (js && SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickClose(js);
        js = nullptr;
    }
}
