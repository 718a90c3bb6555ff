// Start-up and shut-down of input, the handlers the window calls, and the end of each frame.
#include "core/run.h"
#include "input/dialogs.h"
#include "input/gamepad.h"
#include "input/input.h"
#include "input/input_private.h"
#include "platform/input_inject.h"
#include "platform/window.h"

namespace {
// While a dialog's text entry is on screen it takes the keyboard; key-ups still reach the game so
// that nothing stays held.
void KeyDown(int key, bool repeat) {
    // A key held from before the dialog opened repeats: only a fresh press answers it.
    if (Dialog_TakesKeyboard()) {
        if (!repeat) Dialog_KeyDown(key);
    } else {
        IO_KeyDown(key, repeat);
    }
}
void AddChar(uint32_t c) {
    if (Dialog_TakesKeyboard()) Dialog_AddChar(c);
    else IO_AddChar(c);
}
void MouseDown(int button, int x, int y) {
    if (Dialog_TakesPointer()) Dialog_MouseDown(button, x, y);
    else IO_MouseDown(button, x, y);
}
void WheelUp() { IO_MouseWheelUp(); }
void WheelDown() { IO_MouseWheelDown(); }
void ClearMouse(int device) { IO_ClearMouseDevice(device); }
void GameEnd() { Run_GameEnd(); }

const WindowInputHandlers kHandlers = {
    KeyDown, IO_KeyUp, AddChar, MouseDown, IO_MouseUp, WheelDown, WheelUp, IO_ClearKeys, ClearMouse,
    nullptr, Joystick_Detect, GameEnd,
};
}  // namespace

void IO_Init() {
    IO_ResetState();
    IO_Clear();
    Joystick_Reset();
    IO_OpenRecording();
    Window_SetInputHandlers(&kHandlers);
}

void IO_End() {
    Window_SetInputHandlers(nullptr);
    // Joysticks and injected pads belong to the controller subsystem: they go before it does.
    LegacyJoystick_Close();
    Platform_InjectReset();
    Gamepad_FreeAll();
    IO_CloseRecording();
    IO_ResetVirtualKeys();
    Dialog_Reset();
}

void IO_EndFrame() {
    IO_DrawVirtualKeys();
    Dialog_DrawOverlay();
}
