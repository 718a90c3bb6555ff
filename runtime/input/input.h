// Keyboard, mouse and touch state as the game sees it. Input exists twice: the window copy, written
// by the window's handlers whenever events are pumped, and the step copy, which builtins, builtin
// variables and input events read and which changes only when the frame's input update latches the
// window copy (or plays a recorded frame back). Pressed and released flags are latched, so a key
// that goes down and up between two frames is seen in the next one.
#pragma once
#include <cstdint>

class IBuffer;
class IniFile;

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_MOUSE_DEVICES = 10;
constexpr int IO_MOUSE_BUTTONS = 3;
constexpr int IO_STRING_UNITS = 1025;   // 1024 characters and the terminating 0
constexpr int IO_TOUCH_POINTS = 128;
constexpr int IO_RECORD_FRAME_SIZE = 5086;
constexpr int IO_VIRTUAL_KEY_SLOTS = 128;

// What the window handlers write.
struct IO_WindowInput {
    uint32_t lastChar;
    uint32_t keyboardString[IO_STRING_UNITS];
    int32_t previousKey, lastKey, currentKey;
    uint8_t keyDown[IO_KEY_COUNT], keyReleased[IO_KEY_COUNT], keyPressed[IO_KEY_COUNT];
    int32_t mouseLastButton, mouseCurrentButton;
    uint8_t mouseDown[IO_MOUSE_BUTTONS], mouseReleased[IO_MOUSE_BUTTONS], mousePressed[IO_MOUSE_BUTTONS];
    uint8_t wheelUp, wheelDown;
};

// What the game reads in a step. Plain data: a recorded frame is this record less the device
// positions.
struct IO_StepInput {
    uint32_t lastChar;
    uint32_t keyboardString[IO_STRING_UNITS];
    int32_t lastKey, currentKey;
    uint8_t keyDown[IO_KEY_COUNT], keyReleased[IO_KEY_COUNT], keyPressed[IO_KEY_COUNT];
    int32_t lastButton[IO_MOUSE_DEVICES], currentButton[IO_MOUSE_DEVICES];
    uint8_t down[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS], released[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS],
        pressed[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS];
    uint8_t wheelUp[IO_MOUSE_DEVICES], wheelDown[IO_MOUSE_DEVICES];
    int32_t x[IO_MOUSE_DEVICES], y[IO_MOUSE_DEVICES];
    int32_t windowMouseX, windowMouseY;
    int32_t cursorScreenX, cursorScreenY;
};

struct TouchPoint {
    int32_t state;   // top bit: touching
    int32_t x, y;
};

const IO_StepInput& IO_GetStepInput();
const IO_WindowInput& IO_GetWindowInput();
int32_t IO_InputStepCount();

// ---- Lifecycle ----
// Start-up ("IO Init"): handlers installed, state cleared, key map reset, the recording or playback
// file opened.
void IO_Init();
// Shut-down: pads freed, the recording file closed, the virtual keys dropped.
void IO_End();
// The frame's input update (before Begin Step).
void IO_Update();
// After the frame, before it is presented: the virtual keys and the in-window dialogs are drawn.
void IO_EndFrame();
// The window-side touch table copied whole to the step side (once a main step, before the frame).
void IO_CopyTouchPoints();
const TouchPoint* IO_StepTouchPoints();

// ---- Window handlers ----
void IO_KeyDown(int code, bool repeat);
void IO_KeyUp(int code);
void IO_AddChar(uint32_t character);
void IO_MouseDown(int button, int x, int y);
void IO_MouseUp(int button, int x, int y);
bool IO_MouseWheelUp();
bool IO_MouseWheelDown();

// ---- State operations ----
void IO_Clear();
void IO_ClearKeys();
void IO_ClearKey(int code);
void IO_ClearMouseButton(int button, int device);
void IO_ClearMouseDevice(int device);
void IO_ResetKeyMap();
int IO_GetKeyMap(int code);
void IO_SetKeyMap(int code, int newCode);
bool IO_KeyIsDown(int code);
bool IO_KeyIsPressed(int code);
bool IO_KeyIsReleased(int code);
bool IO_MouseButtonDown(int button, int device);
bool IO_MouseButtonPressed(int button, int device);
bool IO_MouseButtonReleased(int button, int device);
int IO_GetMouseButton(int device);
int IO_GetLastMouseButton(int device);
void IO_SetMouseButton(int button, int device);
void IO_SetLastMouseButton(int button, int device);
bool IO_WheelUp(int device);
bool IO_WheelDown(int device);
int IO_GetCurrentKey();
void IO_SetCurrentKey(int key);
int IO_GetLastKey();
// Sets the last key of both copies and clears the window's current key.
void IO_SetLastKey(int key);
// The step's keyboard string as UTF-8, valid until the next call.
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* utf8);
uint32_t IO_GetLastChar();
// The last character as a one-character UTF-8 text (empty for none), valid until the next call.
const char* IO_LastCharText();
void IO_SetLastChar(int32_t value);
// keyboard_check and its pressed and released forms: 0 no key, 1 any key, 2..255 one key.
enum IO_CheckKind : int { IO_CHECK_HELD = 0, IO_CHECK_PRESSED = 1, IO_CHECK_RELEASED = 2 };
bool IO_KeyCheck(int kind, int key);
// The mouse tests of the mouse and device builtins: 0 no button, -1 any, 1..3 one button.
bool IO_MouseCheckHeld(int device, int button);
bool IO_MouseCheckPressed(int device, int button);
bool IO_MouseCheckReleased(int device, int button);
// The any-key flags (only ever cleared): held, pressed, released.
void IO_AnyKeyFlags(bool* held, bool* pressed, bool* released);

// ---- Services for the device and gesture code ----
// The device's window position (0 for a device above 10).
int IO_GetDeviceMouseX(int device);
int IO_GetDeviceMouseY(int device);
// A window point through the window-to-GUI transform, unrounded.
void Matrix_TransformXY(float x, float y, float* outX, float* outY);

// ---- Recording and playback ----
// A step state as one recorded frame of IO_RECORD_FRAME_SIZE bytes, little-endian.
void IO_EncodeFrame(const IO_StepInput& step, uint8_t* out);
// Reads a frame into the step state (positions, length and the any-key flags untouched); false when
// fewer than IO_RECORD_FRAME_SIZE bytes are given. The keyboard string comes back terminated.
bool IO_DecodeFrame(const uint8_t* bytes, int64_t size, IO_StepInput* step);
void IO_RecordWrite();
void IO_PlaybackRead();
bool IO_Recording();
bool IO_PlayingBack();

// ---- Virtual keys ----
struct VirtualKey {
    uint16_t flags;   // 1 in use, 2 visible; 0 free
    int16_t index;
    int32_t x1, y1, x2, y2, w, h, u, v, key, button;
};
void IO_ReadVirtualButtonOptions(const IniFile* document);
// The first free slot or -1.
int IO_FindFreeVirtualKey();
// virtual_key_add: a hidden key; the script handle (slot + 1), or -1 when the table is full.
int IO_AddVirtualKey(int x, int y, int w, int h, int key);
const VirtualKey* IO_GetVirtualKey(int slot);
void IO_DeleteVirtualKey(int slot);
void IO_SetVirtualKeyVisible(int slot, bool visible);
void IO_DeleteAllVirtualKeys();
void IO_UpdateVirtualKeys();
void IO_DrawVirtualKeys();
// The table in a saved game state: s32 852, s32 slot count, then per slot s16 flags, s16 index and
// ten s32 fields. Loading refuses a block without 852 (false, nothing read).
void IO_SaveVirtualKeys(IBuffer* buffer);
bool IO_LoadVirtualKeys(IBuffer* buffer);

// ---- Builtin groups ----
void InitInteractionFunctions();
void InitGamepadFunctions();
// The entry points compiled code calls directly.
bool Direct_keyboard_check(int key);
bool Direct_keyboard_check_direct(int key);

// ---- The frame's input stages ----
// Mouse (6, subtype) for every instance that has it (the joystick and global mouse events).
void Event_PerformMouseEvent(int subtype);
// The gesture step of the mouse stage (version-2 game data).
void Gesture_Step();
void Gesture_Shutdown();
// The map of the gesture event running (event_data), -1 outside one.
int32_t Gesture_EventDataMap();
// The clock the recognisers measure with (microseconds); null restores the runtime's clock.
void Gesture_SetClock(int64_t (*clock)());
