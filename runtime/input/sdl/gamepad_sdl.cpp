// The pads on SDL. Game controllers (the window system knows their layout) fill slots 0 to 3 and are
// read as XInput pads: buttons in the XInput bit order with the triggers as buttons 10 and 11, the
// vertical stick axes positive up. Every other joystick is a DirectInput-style device in slots 4
// to 11: raw buttons, axes and hats, or the standard layout when the mapping database knows its
// product GUID. Devices come and go through the window system's device events.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/game_data.h"
#include "core/runner.h"
#include "input/button_latch.h"
#include "input/gamepad.h"
#include "input/input_private.h"
#include "platform/window.h"

namespace {
constexpr int XINPUT_BUTTONS = 16, XINPUT_AXES = 4;
constexpr int JOYSTICK_MAX_BUTTONS = 128, JOYSTICK_MAX_AXES = 8, JOYSTICK_MAX_HATS = 4;

struct Controller {
    SDL_JoystickID id;
    SDL_GameController* controller;
    int slot;   // 0 to 3, or -1 when all four are taken
    // Each button's presses as the frames read them (button_latch.h).
    ButtonLatch latches[SDL_CONTROLLER_BUTTON_MAX];
};

// A joystick of the device list (newest first, as enumeration builds it).
struct JoystickRecord {
    SDL_JoystickID id;
    SDL_Joystick* joystick;
    GamepadDevice* pad;   // null when no pad was free
    uint8_t productGuid[16];
    char name[256];
    // As for controllers: each button's presses, and each hat direction's, as the frames read
    // them; the hats' bits as the last event left them.
    ButtonLatch latches[JOYSTICK_MAX_BUTTONS];
    ButtonLatch hatLatches[JOYSTICK_MAX_HATS][4];
    uint8_t hatBits[JOYSTICK_MAX_HATS];
};

bool g_started = false;
bool g_created = false;
std::vector<Controller> g_controllers;
std::vector<JoystickRecord> g_joysticks;             // index 0 is the newest
std::vector<GamepadDevice*> g_joystickPads;          // the eight, in creation order
std::vector<GamepadDevice*> g_freePads;              // the top (back) is taken first
GamepadDevice* g_controllerPads[GAMEPAD_CONTROLLER_SLOTS] = {};

bool NoDirectInput() { return g_Runner.noDirectInput; }

// The product GUID as DirectInput shows it: vendor and product (little-endian), then "PIDVID".
void ProductGuid(SDL_Joystick* js, uint8_t* out) {
    memset(out, 0, 16);
    uint16_t vendor = SDL_JoystickGetVendor(js), product = SDL_JoystickGetProduct(js);
    out[0] = (uint8_t)vendor;
    out[1] = (uint8_t)(vendor >> 8);
    out[2] = (uint8_t)product;
    out[3] = (uint8_t)(product >> 8);
    memcpy(out + 10, "PIDVID", 6);
}

bool KnownController(SDL_JoystickID id) {
    for (const Controller& c : g_controllers)
        if (c.id == id) return true;
    return false;
}

bool KnownJoystick(SDL_JoystickID id) {
    for (const JoystickRecord& r : g_joysticks)
        if (r.id == id) return true;
    return false;
}

Controller* ControllerInSlot(int slot) {
    for (Controller& c : g_controllers)
        if (c.slot == slot && c.controller && SDL_GameControllerGetAttached(c.controller)) return &c;
    return nullptr;
}

void GivePad(JoystickRecord& r) {
    r.pad = nullptr;
    if (g_freePads.empty()) return;
    r.pad = g_freePads.back();
    g_freePads.pop_back();
    r.pad->SetGuid(r.productGuid);
    r.pad->SetDescription(r.pad->Mapping() && r.pad->Mapping()->name ? r.pad->Mapping()->name : r.name);
}

// Controllers that went away leave their slot; new ones take the lowest free slot.
void ScanControllers() {
    for (Controller& c : g_controllers)
        if (c.controller && !SDL_GameControllerGetAttached(c.controller)) {
            SDL_GameControllerClose(c.controller);
            c.controller = nullptr;
        }
    g_controllers.erase(std::remove_if(g_controllers.begin(), g_controllers.end(),
                                       [](const Controller& c) { return !c.controller; }),
                        g_controllers.end());
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (KnownController(id)) continue;
        SDL_GameController* gc = SDL_GameControllerOpen(i);
        if (!gc) continue;
        int slot = -1;
        for (int s = 0; s < GAMEPAD_CONTROLLER_SLOTS && slot < 0; ++s) {
            bool taken = false;
            for (const Controller& c : g_controllers) taken = taken || c.slot == s;
            if (!taken) slot = s;
        }
        g_controllers.push_back(Controller{id, gc, slot, {}});
    }
}

// The non-controller joysticks attached now, newest first.
std::vector<JoystickRecord> EnumerateJoysticks() {
    std::vector<JoystickRecord> found;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (SDL_IsGameController(i)) continue;
        JoystickRecord r{};
        r.id = SDL_JoystickGetDeviceInstanceID(i);
        if (KnownJoystick(r.id)) {
            found.insert(found.begin(), r);   // kept below; nothing to open
            continue;
        }
        r.joystick = SDL_JoystickOpen(i);
        if (!r.joystick) continue;
        ProductGuid(r.joystick, r.productGuid);
        snprintf(r.name, sizeof r.name, "%s", SDL_JoystickName(r.joystick) ? SDL_JoystickName(r.joystick) : "");
        found.insert(found.begin(), r);
    }
    return found;
}

// Devices that stay keep their record, pad and state; new ones take the most recently freed pad;
// removed ones give their pad back, disconnected.
void ReenumerateJoysticks() {
    std::vector<JoystickRecord> found = EnumerateJoysticks();
    std::vector<JoystickRecord> old;
    old.swap(g_joysticks);
    for (JoystickRecord& r : found) {
        auto kept = std::find_if(old.begin(), old.end(), [&](const JoystickRecord& o) { return o.id == r.id; });
        if (kept != old.end()) {
            g_joysticks.insert(g_joysticks.begin(), *kept);
            old.erase(kept);
            continue;
        }
        GivePad(r);
        g_joysticks.insert(g_joysticks.begin(), r);
    }
    for (JoystickRecord& r : old) {
        if (r.pad) {
            r.pad->SetConnected(false);
            r.pad->SetDescription("");
            g_freePads.push_back(r.pad);
        }
        if (r.joystick) SDL_JoystickClose(r.joystick);
    }
}

// The XInput connection check: a controller in its slot connects, an empty slot loses its pad.
void CheckControllers() {
    if (!g_started || !Gamepad_ControllersEnabled()) return;
    for (int s = 0; s < GAMEPAD_CONTROLLER_SLOTS; ++s) {
        GamepadDevice* pad = g_controllerPads[s];
        if (!pad) continue;
        if (ControllerInSlot(s)) {
            if (!pad->Connected()) {
                pad->SetConnected(true);
                pad->SetDescription("XInput STANDARD GAMEPAD");
            }
        } else if (pad->Connected()) {
            pad->SetDescription("");
            pad->SetConnected(false);
        }
    }
}

float TriggerButton(SDL_GameController* gc, SDL_GameControllerAxis axis) {
    int v = SDL_GameControllerGetAxis(gc, axis);
    if (v < 0) v = 0;
    // The trigger as XInput's byte, then as the byte over 256: full travel reads 255/256.
    return (float)(v * 255 / 32767) / 256.0f;
}

void ReadController(GamepadDevice* pad, Controller& c) {
    SDL_GameController* gc = c.controller;
    static const SDL_GameControllerButton kBits[XINPUT_BUTTONS] = {
        SDL_CONTROLLER_BUTTON_DPAD_UP,       SDL_CONTROLLER_BUTTON_DPAD_DOWN,     SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT,    SDL_CONTROLLER_BUTTON_START,         SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,     SDL_CONTROLLER_BUTTON_RIGHTSTICK,    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_INVALID,       SDL_CONTROLLER_BUTTON_INVALID,
        SDL_CONTROLLER_BUTTON_A,             SDL_CONTROLLER_BUTTON_B,             SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
    };
    float buttons[XINPUT_BUTTONS], axes[XINPUT_AXES];
    for (int i = 0; i < XINPUT_BUTTONS; ++i)
        buttons[i] = kBits[i] != SDL_CONTROLLER_BUTTON_INVALID &&
                             c.latches[kBits[i]].Read(SDL_GameControllerGetButton(gc, kBits[i]) != 0)
                         ? 1.0f
                         : 0.0f;
    buttons[10] = TriggerButton(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    buttons[11] = TriggerButton(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // XInput's sticks count up as positive: the window system's y is the other way round.
    int16_t lx = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
    int16_t ly = (int16_t)~SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY);
    int16_t rx = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX);
    int16_t ry = (int16_t)~SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY);
    axes[0] = lx / 32768.0f;
    axes[1] = ly / 32768.0f;
    axes[2] = rx / 32768.0f;
    axes[3] = ry / 32768.0f;
    pad->SetState(buttons, axes);
    SDL_GameControllerRumble(gc, (Uint16)(pad->vibrationLeft * 65535.0f), (Uint16)(pad->vibrationRight * 65535.0f), 1000);
}

void PollJoysticks() {
    for (JoystickRecord& r : g_joysticks) {
        if (!r.joystick || !SDL_JoystickGetAttached(r.joystick)) {
            if (r.pad) r.pad->SetConnected(false);
            Console_Debug("Lost device -> %s - %08x\n", r.name, 0x8007001Eu);
            continue;
        }
        if (!r.pad) continue;
        int nb = std::min(SDL_JoystickNumButtons(r.joystick), JOYSTICK_MAX_BUTTONS);
        int na = std::min(SDL_JoystickNumAxes(r.joystick), JOYSTICK_MAX_AXES);
        int nh = std::min(SDL_JoystickNumHats(r.joystick), JOYSTICK_MAX_HATS);
        nb = std::max(nb, 0);
        na = std::max(na, 0);
        nh = std::max(nh, 0);
        float buttons[JOYSTICK_MAX_BUTTONS], axes[JOYSTICK_MAX_AXES];
        int32_t hats[JOYSTICK_MAX_HATS];
        for (int i = 0; i < nb; ++i) buttons[i] = r.latches[i].Read(SDL_JoystickGetButton(r.joystick, i) != 0) ? 1.0f : 0.0f;
        for (int i = 0; i < na; ++i) axes[i] = std::max(-1.0f, SDL_JoystickGetAxis(r.joystick, i) / 32767.0f);
        // The window system's hat bits are the pads' own: 1 up, 2 right, 4 down, 8 left.
        for (int i = 0; i < nh; ++i) {
            int now = SDL_JoystickGetHat(r.joystick, i) & 15;
            hats[i] = 0;
            for (int d = 0; d < 4; ++d)
                if (r.hatLatches[i][d].Read((now >> d & 1) != 0)) hats[i] |= 1 << d;
        }
        if (r.pad->Mapping()) {
            Gamepad_ApplyMapping(r.pad, buttons, nb, axes, na, hats, nh);
        } else {
            r.pad->ResizeWithHats(nb, na, nh);
            r.pad->SetStateWithHats(buttons, axes, hats);
        }
        r.pad->SetConnected(true);
    }
}

// Every button change reaches the pad's record at once, so that the next read sees each press,
// however short, and its release.
void NoteJoystickButton(SDL_JoystickID id, int button, bool down) {
    if (button < 0 || button >= JOYSTICK_MAX_BUTTONS) return;
    for (JoystickRecord& r : g_joysticks)
        if (r.id == id) down ? r.latches[button].Down() : r.latches[button].Up();
}

// A hat event gives all its bits: each direction that changed is a press or a release.
void NoteJoystickHat(SDL_JoystickID id, int hat, int bits) {
    if (hat < 0 || hat >= JOYSTICK_MAX_HATS) return;
    for (JoystickRecord& r : g_joysticks) {
        if (r.id != id) continue;
        int changed = (r.hatBits[hat] ^ bits) & 15;
        for (int d = 0; d < 4; ++d)
            if (changed >> d & 1) (bits >> d & 1) ? r.hatLatches[hat][d].Down() : r.hatLatches[hat][d].Up();
        r.hatBits[hat] = (uint8_t)(bits & 15);
    }
}

void NoteControllerButton(SDL_JoystickID id, int button, bool down) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
    for (Controller& c : g_controllers)
        if (c.id == id) down ? c.latches[button].Down() : c.latches[button].Up();
}

void EventHook(const void* event) {
    const SDL_Event* e = (const SDL_Event*)event;
    switch (e->type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            NoteControllerButton(e->cbutton.which, e->cbutton.button, e->type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            NoteJoystickButton(e->jbutton.which, e->jbutton.button, e->type == SDL_JOYBUTTONDOWN);
            break;
        case SDL_JOYHATMOTION:
            NoteJoystickHat(e->jhat.which, e->jhat.hat, e->jhat.value);
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            Gamepad_DevicesChanged();
            break;
        default:
            break;
    }
}
}  // namespace

bool Gamepad_IsSupported() { return g_started && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }

bool Gamepad_ControllersEnabled() { return ((uint64_t)g_Header.optionMask & 4u) != 0; }

void Gamepad_CreateAll() {
    if (g_created) Gamepad_FreeAll();
    g_created = true;
    g_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!g_started) Console_Debug("Game controllers are not available: %s\n", SDL_GetError());
    Window_SetEventHook(EventHook);
    for (int i = 0; i < GAMEPAD_JOYSTICK_SLOTS; ++i) g_joystickPads.push_back(new GamepadDevice(128, 40));
    // The first pad made is the first taken.
    for (int i = GAMEPAD_JOYSTICK_SLOTS - 1; i >= 0; --i) g_freePads.push_back(g_joystickPads[(size_t)i]);

    int devices = NoDirectInput() ? 0 : GAMEPAD_JOYSTICK_SLOTS;
    Gamepad_SetCount(GAMEPAD_CONTROLLER_SLOTS + devices);
    for (int s = 0; s < GAMEPAD_CONTROLLER_SLOTS; ++s) {
        g_controllerPads[s] = new GamepadDevice(XINPUT_BUTTONS, XINPUT_AXES);
        Gamepad_SetSlot(s, g_controllerPads[s]);
    }
    if (g_started) ScanControllers();
    if (devices) {
        if (g_started) {
            g_joysticks = EnumerateJoysticks();
            for (JoystickRecord& r : g_joysticks) GivePad(r);
        }
        for (int i = 0; i < GAMEPAD_JOYSTICK_SLOTS; ++i)
            Gamepad_SetSlot(GAMEPAD_CONTROLLER_SLOTS + i, g_joystickPads[(size_t)i]);
    }
    CheckControllers();
}

void Gamepad_DevicesChanged() {
    if (!g_started) return;
    ScanControllers();
    CheckControllers();
    if (!NoDirectInput()) ReenumerateJoysticks();
}

void Gamepad_Update() {
    if (!g_started) return;
    if (!NoDirectInput()) PollJoysticks();
    // Controllers are read only while the game window is the active one; a press meanwhile is
    // not kept for later.
    if (!Gamepad_ControllersEnabled() || !g_MainWindow.active) {
        for (Controller& c : g_controllers)
            for (ButtonLatch& l : c.latches) l.Forget();
        return;
    }
    for (int s = 0; s < GAMEPAD_CONTROLLER_SLOTS; ++s) {
        GamepadDevice* pad = g_controllerPads[s];
        if (!pad || !pad->Connected()) continue;
        Controller* c = ControllerInSlot(s);
        if (c) {
            ReadController(pad, *c);
        } else {
            pad->SetDescription("");
            pad->SetConnected(false);
        }
    }
}

void Gamepad_FreeAll() {
    if (!g_created) return;
    g_created = false;
    Window_SetEventHook(nullptr);
    for (Controller& c : g_controllers)
        if (c.controller) SDL_GameControllerClose(c.controller);
    g_controllers.clear();
    for (JoystickRecord& r : g_joysticks)
        if (r.joystick) SDL_JoystickClose(r.joystick);
    g_joysticks.clear();
    for (int i = 0; i < Gamepad_Count(); ++i) Gamepad_SetSlot(i, nullptr);
    for (GamepadDevice*& pad : g_controllerPads) {
        delete pad;
        pad = nullptr;
    }
    for (GamepadDevice* pad : g_joystickPads) delete pad;
    g_joystickPads.clear();
    g_freePads.clear();
    Gamepad_SetCount(0);
    if (g_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_started = false;
}
