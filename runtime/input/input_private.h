// What the input folder's files share among themselves.
#pragma once
#include <cstdint>
#include <string>

#include "input/input.h"

struct DeviceTexture;
struct VertexTextured;

IO_StepInput& IO_MutableStepInput();
TouchPoint* IO_MutableStepTouchPoints();
// Everything back to the start of a run: both copies, the touch tables, the key map.
void IO_ResetState();
void IO_ResetVirtualKeys();
// A character code as UTF-8 (codes that are no character as U+FFFD), and a keyboard string to its
// terminator as text.
void IO_AppendCharacter(std::string* out, uint32_t c);
void IO_StringUnitsToText(const uint32_t* units, std::string* out);
void IO_OpenRecording();
void IO_CloseRecording();
// The window copy's last button and last key, which the wait builtins watch.
void IO_SetWindowLastMouseButton(int button);
int IO_GetWindowLastMouseButton();
int IO_GetWindowLastKey();

// The per-frame pad poll (gamepad.cpp).
void Gamepad_Update();

// Drawing in window pixels after the frame.
void WindowPixels_Begin();
void WindowPixels_End();
DeviceTexture* WindowPixels_WhiteTexture();
// Two triangles (six vertices) of one colour at depth 0.5.
void WindowPixels_Quad(VertexTextured* v, float x1, float y1, float x2, float y2, uint32_t colour);

// The in-window dialogs: drawn over the frame while open, and given the keyboard meanwhile.
void Dialog_DrawOverlay();
bool Dialog_TakesKeyboard();
void Dialog_KeyDown(int code);
// While a modal message box is up the mouse answers it: a press on its OK closes it.
bool Dialog_TakesPointer();
void Dialog_MouseDown(int button, int x, int y);
void Dialog_AddChar(uint32_t character);

// The legacy joysticks (devices 0 and 1), read at the moment of the call; false when the device
// does not answer.
struct LegacyJoystickState {
    uint32_t axes[6];   // x, y, z, r, u, v: 0 to 65535
    uint32_t buttons;   // bit n: button n + 1
    uint32_t pov;       // hundredths of a degree, 65535 centred
};
struct LegacyJoystickCaps {
    char name[256];
    int axes, buttons;
    uint32_t caps;   // non-zero: more than x and y, or a hat
};
bool LegacyJoystick_Read(int device, LegacyJoystickState* out);
bool LegacyJoystick_Caps(int device, LegacyJoystickCaps* out);
void LegacyJoystick_Close();
// The presence word: bit 0 joystick 1, bit 1 joystick 2, bit 16 detection pending.
void Joystick_Detect();
void Joystick_Reset();
