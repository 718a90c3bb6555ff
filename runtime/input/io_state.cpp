// The keyboard and mouse state: the window handlers, the frame's input update that latches the
// window copy into the step copy, and the operations builtins and builtin variables use.
#include <cstring>
#include <string>

#include "assets/room_draw.h"
#include "input/input.h"
#include "input/input_private.h"
#include "library/utf8.h"
#include "platform/input_inject.h"
#include "platform/window.h"

namespace {
// Written by the window handlers as events arrive. The game's reads go to g_step, which changes
// from this copy only when CopyWindowInput latches it, so input stays constant within a frame.
IO_WindowInput g_window;
IO_StepInput g_step;
int32_t g_keyMap[IO_KEY_COUNT];
// Counts the units before the terminating zero; whatever changes the string must keep the two in
// step.
int32_t g_stringLength = 0;   // one counter serves both copies of the keyboard string
bool g_anyHeld = false, g_anyPressed = false, g_anyReleased = false;
int32_t g_stepCount = 0;
// CopyWindowInput alone clears this, so it stays set for as long as frames come from playback.
bool g_firstUpdatePending = true;
TouchPoint g_windowTouch[IO_TOUCH_POINTS];
TouchPoint g_stepTouch[IO_TOUCH_POINTS];
// Backs the pointer IO_GetKeyboardString returns, so that text lasts only until the next call.
std::string g_stringText;
// Releases held back to the update after the one that latches their press: a key or button that
// goes down and up between two frames (a quick tap: 12 ms apart from an input tool) is then held
// and pressed in one frame and released in the next, as a press that spans a frame boundary is,
// so that keyboard_key, the held state and the pressed edge all see it.
uint8_t g_keyUpDeferred[IO_KEY_COUNT];
// The position is kept with the release because ReleaseButton stores it in touch point 0 one
// update later.
struct DeferredMouseUp {
    bool pending;
    int32_t x, y;
};
DeferredMouseUp g_mouseUpDeferred[IO_MOUSE_BUTTONS];

// Whatever clears key state wholesale must also call this: a release left waiting would otherwise
// raise a released edge for a key that has already been cleared.
void ForgetDeferredKeys() { memset(g_keyUpDeferred, 0, sizeof g_keyUpDeferred); }
void ForgetDeferredButtons() {
    for (DeferredMouseUp& d : g_mouseUpDeferred) d.pending = false;
}

constexpr int VK_LSHIFT = 160, VK_RSHIFT = 161;

bool KeyInRange(int code) { return code >= 0 && code < IO_KEY_COUNT; }
// Buttons count from 1 while the flag arrays count from 0, hence the button - 1 in the indexing
// elsewhere.
bool ButtonInRange(int button) { return button >= 1 && button <= IO_MOUSE_BUTTONS; }
bool DeviceInRange(int device) { return device >= 0 && device < IO_MOUSE_DEVICES; }

// A code the key map sends outside the key table is dropped, never used as an index.
int MapKey(int code) {
    if (!KeyInRange(code)) return -1;
    // The map is applied once, not followed: with 65 sent to 66 and 66 sent to 67, code 65 gives
    // 66.
    int mapped = g_keyMap[code];
    return KeyInRange(mapped) ? mapped : -1;
}

// Touches the step copy only. For device 0 the caller must clear the window copy too, or the next
// update latches a held button again.
void ClearDeviceFlags(int d) {
    for (int b = 0; b < IO_MOUSE_BUTTONS; ++b) g_step.down[d][b] = g_step.pressed[d][b] = g_step.released[d][b] = 0;
    g_step.wheelUp[d] = g_step.wheelDown[d] = 0;
}

void ClearWindowMouse() {
    ForgetDeferredButtons();
    g_window.mouseLastButton = g_window.mouseCurrentButton = 0;
    memset(g_window.mouseDown, 0, sizeof g_window.mouseDown);
    memset(g_window.mousePressed, 0, sizeof g_window.mousePressed);
    memset(g_window.mouseReleased, 0, sizeof g_window.mouseReleased);
    g_window.wheelUp = g_window.wheelDown = 0;
}

// Input that reached the window before the first frame is dropped: the window copy starts as the
// step copy.
void AdoptStepState() {
    g_window.lastChar = g_step.lastChar;
    memcpy(g_window.keyboardString, g_step.keyboardString, sizeof g_window.keyboardString);
    g_window.lastKey = g_step.lastKey;
    g_window.currentKey = g_step.currentKey;
    g_window.mouseLastButton = g_step.lastButton[0];
    g_window.mouseCurrentButton = g_step.currentButton[0];
    memcpy(g_window.mouseDown, g_step.down[0], IO_MOUSE_BUTTONS);
    // IO_Update has already zeroed the step's pressed and released flags, so these copies wipe the
    // edges the window gathered before the first frame.
    memcpy(g_window.mousePressed, g_step.pressed[0], IO_MOUSE_BUTTONS);
    memcpy(g_window.mouseReleased, g_step.released[0], IO_MOUSE_BUTTONS);
    memcpy(g_window.keyDown, g_step.keyDown, IO_KEY_COUNT);
    memcpy(g_window.keyPressed, g_step.keyPressed, IO_KEY_COUNT);
    memcpy(g_window.keyReleased, g_step.keyReleased, IO_KEY_COUNT);
    g_window.wheelUp = g_step.wheelUp[0];
    g_window.wheelDown = g_step.wheelDown[0];
    ForgetDeferredKeys();
    ForgetDeferredButtons();
    // The results are dropped on purpose: a Shift tap from before the first frame must not reach
    // PollShift.
    Platform_TakeKeyPress(VK_LSHIFT);
    Platform_TakeKeyPress(VK_RSHIFT);
}

// The window does not tell left from right Shift: both are asked of the keyboard itself. A Shift
// that went down and up since the last poll counts as down for this one, so that the next poll
// releases it.
void PollShift(int code) {
    // Taken before the test, not inside it after the ||, so that a press is used up even while the
    // key is still down.
    bool tapped = Platform_TakeKeyPress(code);
    if (Platform_KeyIsDown(code) || tapped) {
        g_window.keyDown[code] = 1;
        g_window.keyReleased[code] = 0;
        // g_step.keyDown still holds the previous frame here, which is what turns a level into an
        // edge. For a tap, the previous frame has 0, so this poll gives down and pressed; the next
        // finds the key up with the previous frame at 1 and gives released.
        g_window.keyPressed[code] = g_step.keyDown[code] == 0;
    } else {
        g_window.keyDown[code] = 0;
        g_window.keyPressed[code] = 0;
        g_window.keyReleased[code] = g_step.keyDown[code] == 1;
    }
}

void ReleaseKey(int k) {
    if (g_window.currentKey == k) {
        int previous = g_window.previousKey;
        // The key held before this one becomes current again if it is still down: hold 65, press
        // 66, release 66, and 65 is current. Only one earlier key is remembered. The previous != k
        // test matters because a repeat stores k as its own previous key, and keyDown[k] is not
        // cleared until below.
        g_window.currentKey = KeyInRange(previous) && g_window.keyDown[previous] && previous != k ? previous : 0;
    }
    g_window.keyDown[k] = 0;
    g_window.keyReleased[k] = 1;
}

// Expects a button already checked to be in range. The current button drops to 0 even when another
// button is still held.
void ReleaseButton(int button, int x, int y) {
    g_window.mouseCurrentButton = 0;
    g_window.mouseDown[button - 1] = 0;
    g_window.mousePressed[button - 1] = 0;
    g_window.mouseReleased[button - 1] = 1;
    if (button == 1) g_windowTouch[0] = TouchPoint{0, x, y};
}

// The releases held back from the frame just latched reach the window copy, for the next update.
void ApplyDeferredReleases() {
    for (int k = 0; k < IO_KEY_COUNT; ++k)
        if (g_keyUpDeferred[k]) {
            g_keyUpDeferred[k] = 0;
            ReleaseKey(k);
        }
    for (int b = 0; b < IO_MOUSE_BUTTONS; ++b)
        if (g_mouseUpDeferred[b].pending) {
            g_mouseUpDeferred[b].pending = false;
            ReleaseButton(b + 1, g_mouseUpDeferred[b].x, g_mouseUpDeferred[b].y);
        }
}

// Latches the window copy into the step copy in three stages: poll what has no events (cursor,
// Shift), copy levels and edges, then empty the window's edges for the next frame. The stages
// depend on this order.
void CopyWindowInput() {
    if (g_firstUpdatePending) {
        g_firstUpdatePending = false;
        AdoptStepState();
    }
    Platform_GetGlobalMouse(&g_step.cursorScreenX, &g_step.cursorScreenY);
    int mx = Window_GetMouseX(), my = Window_GetMouseY();
    g_step.x[0] = mx;
    g_step.y[0] = my;
    g_step.windowMouseX = mx;
    g_step.windowMouseY = my;
    g_windowTouch[0].x = mx;
    g_windowTouch[0].y = my;
    // Must come before keyDown is copied below, since PollShift compares against the previous
    // frame's step state.
    PollShift(VK_LSHIFT);
    PollShift(VK_RSHIFT);
    g_step.lastChar = g_window.lastChar;
    memcpy(g_step.keyboardString, g_window.keyboardString, sizeof g_step.keyboardString);
    g_step.lastKey = g_window.lastKey;
    g_step.currentKey = g_window.currentKey;
    memcpy(g_step.keyDown, g_window.keyDown, IO_KEY_COUNT);
    for (int k = 0; k < IO_KEY_COUNT; ++k) {
        // Only set flags are carried over; the zeros come from IO_Update, which clears the step's
        // edges beforehand.
        if (g_window.keyPressed[k]) g_step.keyPressed[k] = 1;
        if (g_window.keyReleased[k]) g_step.keyReleased[k] = 1;
    }
    g_step.lastButton[0] = g_window.mouseLastButton;
    g_step.currentButton[0] = g_window.mouseCurrentButton;
    memcpy(g_step.down[0], g_window.mouseDown, IO_MOUSE_BUTTONS);
    g_step.wheelUp[0] = g_window.wheelUp;
    g_step.wheelDown[0] = g_window.wheelDown;
    for (int b = 0; b < IO_MOUSE_BUTTONS; ++b) {
        if (g_window.mousePressed[b]) g_step.pressed[0][b] = 1;
        if (g_window.mouseReleased[b]) g_step.released[0][b] = 1;
    }
    // Edges last one update, so they are emptied once latched; the down flags stay, and a key held
    // for ten frames is pressed in the first alone.
    memset(g_window.keyPressed, 0, IO_KEY_COUNT);
    memset(g_window.keyReleased, 0, IO_KEY_COUNT);
    memset(g_window.mousePressed, 0, sizeof g_window.mousePressed);
    memset(g_window.mouseReleased, 0, sizeof g_window.mouseReleased);
    g_window.wheelUp = g_window.wheelDown = 0;
    // Has to be last: the released flags it sets would be wiped by the clearing above, and the
    // game would see the key go up without a released edge.
    ApplyDeferredReleases();
}

bool AnyFlag(const uint8_t* flags) {
    for (int k = 0; k < IO_KEY_COUNT; ++k)
        if (flags[k]) return true;
    return false;
}

const uint8_t* StepFlags(int kind) {
    // Any kind other than pressed or released reads the held flags.
    return kind == IO_CHECK_PRESSED ? g_step.keyPressed : kind == IO_CHECK_RELEASED ? g_step.keyReleased : g_step.keyDown;
}

// Button 0 asks for none of the first three buttons, -1 for any of them, and other numbers for
// that button alone. A device out of range answers false even to button 0.
bool MouseCheck(const uint8_t (*flags)[IO_MOUSE_BUTTONS], int device, int button) {
    if (!DeviceInRange(device)) return false;
    const uint8_t* f = flags[device];
    if (button == 0) return !f[0] && !f[1] && !f[2];
    if (button == -1) return f[0] || f[1] || f[2];
    if (ButtonInRange(button)) return f[button - 1] != 0;
    return false;
}
}  // namespace

const IO_StepInput& IO_GetStepInput() { return g_step; }
const IO_WindowInput& IO_GetWindowInput() { return g_window; }
// Playback decodes a recorded frame straight into this, bypassing the window copy.
IO_StepInput& IO_MutableStepInput() { return g_step; }
int32_t IO_InputStepCount() { return g_stepCount; }

void IO_ResetState() {
    memset(&g_window, 0, sizeof g_window);
    memset(&g_step, 0, sizeof g_step);
    memset(g_windowTouch, 0, sizeof g_windowTouch);
    memset(g_stepTouch, 0, sizeof g_stepTouch);
    g_stringLength = 0;
    g_anyHeld = g_anyPressed = g_anyReleased = false;
    g_stepCount = 0;
    g_firstUpdatePending = true;
    ForgetDeferredKeys();
    ForgetDeferredButtons();
    // A zeroed map would send every key to code 0, so the identity map has to be in place before
    // the first key event.
    IO_ResetKeyMap();
}

// Touch points are latched by this call, not by IO_Update; until it runs, the step copy keeps its
// old points.
void IO_CopyTouchPoints() { memcpy(g_stepTouch, g_windowTouch, sizeof g_stepTouch); }
const TouchPoint* IO_StepTouchPoints() { return g_stepTouch; }
TouchPoint* IO_MutableStepTouchPoints() { return g_stepTouch; }

// ---- Window handlers ----

void IO_KeyDown(int code, bool repeat) {
    int k = MapKey(code);
    if (k < 0) return;
    g_window.previousKey = g_window.currentKey;
    g_window.lastKey = k;
    g_window.currentKey = k;
    // A repeat gives no pressed edge, even when the key's state was cleared while it was held: it
    // then becomes held again, but not pressed.
    if (!g_window.keyDown[k] && !repeat) g_window.keyPressed[k] = 1;
    g_window.keyDown[k] = 1;
    // Down again before the frame: the release in between is no part of what the frame sees.
    g_keyUpDeferred[k] = 0;
}

void IO_KeyUp(int code) {
    int k = MapKey(code);
    if (k < 0) return;
    // A press no frame has latched yet keeps the key down until the next update has seen it.
    if (g_window.keyPressed[k] && g_window.keyDown[k]) {
        g_keyUpDeferred[k] = 1;
        return;
    }
    ReleaseKey(k);
}

void IO_AddChar(uint32_t c) {
    g_window.lastChar = c;
    // The test is >= and not == because IO_SetKeyboardString can leave a length of IO_STRING_UNITS
    // - 1. Stopping here leaves room for one more unit and the terminator.
    if (g_stringLength >= IO_STRING_UNITS - 2) {
        // A full string keeps only its last character, then takes the new one.
        g_window.keyboardString[0] = g_window.keyboardString[g_stringLength - 1];
        g_stringLength = 1;
    }
    // Code 8 is backspace. On an empty string it falls through and only rewrites the terminator.
    // Other codes below 32 change lastChar but do not enter the string.
    if (c == 8) {
        if (g_stringLength > 0) {
            --g_stringLength;
            g_window.keyboardString[g_stringLength] = 0;
            return;
        }
    } else if (c >= 32) {
        g_window.keyboardString[g_stringLength++] = c;
    }
    g_window.keyboardString[g_stringLength] = 0;
}

void IO_MouseDown(int button, int x, int y) {
    if (!ButtonInRange(button)) return;
    g_window.mouseLastButton = button;
    g_window.mouseCurrentButton = button;
    if (!g_window.mouseDown[button - 1]) g_window.mousePressed[button - 1] = 1;
    g_window.mouseDown[button - 1] = 1;
    // A new press cancels the waiting release, so the button stays held across the frame.
    g_mouseUpDeferred[button - 1].pending = false;
    if (button == 1) g_windowTouch[0] = TouchPoint{(int32_t)0x80000003u, x, y};
}

void IO_MouseUp(int button, int x, int y) {
    // A button number outside the range still ends the current button, but raises no released
    // flag.
    if (!ButtonInRange(button)) {
        g_window.mouseCurrentButton = 0;
        return;
    }
    // As for keys: a click inside one frame is pressed in that frame and released in the next.
    if (g_window.mousePressed[button - 1] && g_window.mouseDown[button - 1]) {
        g_mouseUpDeferred[button - 1] = DeferredMouseUp{true, x, y};
        return;
    }
    ReleaseButton(button, x, y);
}

bool IO_MouseWheelUp() {
    // A flag, not a count: several notches between two updates read as one.
    g_window.wheelUp = 1;
    return true;
}

bool IO_MouseWheelDown() {
    g_window.wheelDown = 1;
    return true;
}

// ---- The update ----

void IO_Update() {
    ++g_stepCount;
    memset(g_step.keyPressed, 0, IO_KEY_COUNT);
    memset(g_step.keyReleased, 0, IO_KEY_COUNT);
    // Every device is cleared here because CopyWindowInput fills in device 0 alone; edges on the
    // others would otherwise stay set.
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
        for (int b = 0; b < IO_MOUSE_BUTTONS; ++b) g_step.pressed[d][b] = g_step.released[d][b] = 0;
        g_step.wheelUp[d] = g_step.wheelDown[d] = 0;
    }
    if (IO_PlayingBack()) {
        // Nothing of the window, the pads or the virtual keys reaches a replayed frame.
        IO_PlaybackRead();
    } else {
        CopyWindowInput();
        Gamepad_Update();
        IO_UpdateVirtualKeys();
    }
    // Written last, so the frame holds the state the game will read. Playback turns recording off,
    // so a replay is not written back.
    if (IO_Recording()) IO_RecordWrite();
}

// ---- State operations ----

void IO_ClearKeys() {
    ForgetDeferredKeys();
    g_window.lastKey = g_window.currentKey = 0;
    g_window.lastChar = 0;
    g_step.lastKey = g_step.currentKey = 0;
    g_step.lastChar = 0;
    g_anyHeld = g_anyPressed = g_anyReleased = false;
    memset(g_window.keyDown, 0, IO_KEY_COUNT);
    memset(g_window.keyPressed, 0, IO_KEY_COUNT);
    memset(g_window.keyReleased, 0, IO_KEY_COUNT);
    memset(g_step.keyDown, 0, IO_KEY_COUNT);
    memset(g_step.keyPressed, 0, IO_KEY_COUNT);
    memset(g_step.keyReleased, 0, IO_KEY_COUNT);
}

void IO_Clear() {
    IO_ClearKeys();
    // Readers stop at the first zero unit, so one zero empties the whole string.
    g_window.keyboardString[0] = 0;
    g_step.keyboardString[0] = 0;
    g_stringLength = 0;
    g_step.lastButton[0] = g_step.currentButton[0] = 0;
    ClearDeviceFlags(0);
    ClearWindowMouse();
}

// The code is the key itself and does not pass through the key map.
void IO_ClearKey(int code) {
    if (!KeyInRange(code)) return;
    g_keyUpDeferred[code] = 0;
    g_window.keyDown[code] = g_window.keyPressed[code] = g_window.keyReleased[code] = 0;
    g_step.keyDown[code] = g_step.keyPressed[code] = g_step.keyReleased[code] = 0;
}

void IO_ClearMouseButton(int button, int device) {
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    g_step.down[device][button - 1] = g_step.pressed[device][button - 1] = g_step.released[device][button - 1] = 0;
    if (device == 0) {
        g_window.mouseDown[button - 1] = g_window.mousePressed[button - 1] = g_window.mouseReleased[button - 1] = 0;
        g_mouseUpDeferred[button - 1].pending = false;
    }
}

void IO_ClearMouseDevice(int device) {
    if (!DeviceInRange(device)) return;
    g_step.lastButton[device] = g_step.currentButton[device] = 0;
    ClearDeviceFlags(device);
    // The window copy describes a single mouse, which is device 0.
    if (device == 0) ClearWindowMouse();
}

void IO_ResetKeyMap() {
    for (int k = 0; k < IO_KEY_COUNT; ++k) g_keyMap[k] = k;
}

// A code outside the table comes back unchanged, as an unmapped key does.
int IO_GetKeyMap(int code) { return KeyInRange(code) ? g_keyMap[code] : code; }

void IO_SetKeyMap(int code, int newCode) {
    // newCode is stored unchecked and MapKey tests it on use, so mapping a key to -1 makes its
    // events be ignored.
    if (KeyInRange(code)) g_keyMap[code] = newCode;
}

// Codes 0 and 1 are plain table entries here, unlike in IO_KeyCheck, where they ask for no key and
// any key.
bool IO_KeyIsDown(int code) { return KeyInRange(code) && g_step.keyDown[code]; }
bool IO_KeyIsPressed(int code) { return KeyInRange(code) && g_step.keyPressed[code]; }
bool IO_KeyIsReleased(int code) { return KeyInRange(code) && g_step.keyReleased[code]; }

bool IO_MouseButtonDown(int button, int device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_step.down[device][button - 1];
}
bool IO_MouseButtonPressed(int button, int device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_step.pressed[device][button - 1];
}
bool IO_MouseButtonReleased(int button, int device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_step.released[device][button - 1];
}

int IO_GetMouseButton(int device) { return DeviceInRange(device) ? g_step.currentButton[device] : 0; }
int IO_GetLastMouseButton(int device) { return DeviceInRange(device) ? g_step.lastButton[device] : 0; }

void IO_SetMouseButton(int button, int device) {
    // Changes the step copy only: for device 0 the next live update replaces it with the window's
    // current button. Button 0 is out of range, so this cannot clear the value.
    if (ButtonInRange(button) && DeviceInRange(device)) g_step.currentButton[device] = button;
}

void IO_SetLastMouseButton(int button, int device) {
    if (ButtonInRange(button) && DeviceInRange(device)) g_step.lastButton[device] = button;
}

// Takes effect for the game at the next live update, which copies it to device 0.
void IO_SetWindowLastMouseButton(int button) { g_window.mouseLastButton = button; }
int IO_GetWindowLastMouseButton() { return g_window.mouseLastButton; }
int IO_GetWindowLastKey() { return g_window.lastKey; }

bool IO_WheelUp(int device) { return DeviceInRange(device) && g_step.wheelUp[device]; }
bool IO_WheelDown(int device) { return DeviceInRange(device) && g_step.wheelDown[device]; }

int IO_GetCurrentKey() { return g_step.currentKey; }

void IO_SetCurrentKey(int key) {
    if (KeyInRange(key)) g_step.currentKey = key;
}

int IO_GetLastKey() { return g_step.lastKey; }

void IO_SetLastKey(int key) {
    // Set in both copies so that the next update does not undo it. The current key is cleared in
    // the window copy alone, so the step's current key becomes 0 at that update.
    g_step.lastKey = g_window.lastKey = key;
    g_window.currentKey = 0;
}

const char* IO_GetKeyboardString() {
    IO_StringUnitsToText(g_step.keyboardString, &g_stringText);
    return g_stringText.c_str();
}

void IO_SetKeyboardString(const char* utf8) {
    // Null and empty text both leave count at 0 and so empty the string. Longer text is cut at
    // IO_STRING_UNITS - 1 characters, which keeps the last unit for the terminator.
    int count = 0;
    if (utf8) {
        const char* p = utf8;
        while (count < IO_STRING_UNITS - 1 && *p) g_step.keyboardString[count++] = UTF8_GetChar(&p);
    }
    g_step.keyboardString[count] = 0;
    g_stringLength = count;
    // Without this copy the next update would overwrite the new string with the window's old one.
    memcpy(g_window.keyboardString, g_step.keyboardString, sizeof g_window.keyboardString);
}

uint32_t IO_GetLastChar() { return g_step.lastChar; }
const char* IO_LastCharText() {
    // One buffer serves all calls, so the returned text changes with the next call; a last
    // character of 0 gives empty text.
    static std::string text;
    text.clear();
    if (g_step.lastChar) IO_AppendCharacter(&text, g_step.lastChar);
    return text.c_str();
}

// A negative value wraps: -1 is stored as 4294967295, which IO_LastCharText shows as U+FFFD.
void IO_SetLastChar(int32_t value) { g_step.lastChar = g_window.lastChar = (uint32_t)value; }

bool IO_KeyCheck(int kind, int key) {
    const uint8_t* flags = StepFlags(kind);
    // Keys 0 and 1 mean no key and any key, so the flags at those two indices count towards the
    // answer but cannot be asked for singly.
    if (key == 0) return !AnyFlag(flags);
    if (key == 1) return AnyFlag(flags);
    if (key >= 2 && key < IO_KEY_COUNT) return flags[key] != 0;
    return false;
}

// The device comes first here, while IO_MouseButtonDown and its siblings take the button first;
// both are ints, so a swap compiles.
bool IO_MouseCheckHeld(int device, int button) { return MouseCheck(g_step.down, device, button); }
bool IO_MouseCheckPressed(int device, int button) { return MouseCheck(g_step.pressed, device, button); }
bool IO_MouseCheckReleased(int device, int button) { return MouseCheck(g_step.released, device, button); }

void IO_AnyKeyFlags(bool* held, bool* pressed, bool* released) {
    *held = g_anyHeld;
    *pressed = g_anyPressed;
    *released = g_anyReleased;
}

int IO_GetDeviceMouseX(int device) {
    // The lower bound has to be tested here, since the next line checks only the upper one.
    if (device < 0 || device > 10) return 0;
    return device < IO_MOUSE_DEVICES ? g_step.x[device] : 0;
}

int IO_GetDeviceMouseY(int device) {
    if (device < 0 || device > 10) return 0;
    return device < IO_MOUSE_DEVICES ? g_step.y[device] : 0;
}

void Matrix_TransformXY(float x, float y, float* outX, float* outY) {
    // The matrix is column-major and the point is taken at z 0 with no perspective divide; m[12]
    // and m[13] are the translation. With m[0] 0.5, m[4] 0 and m[12] 10, an x of 100 gives 60.
    const float* m = GUI_InverseMatrix();
    *outX = m[0] * x + m[4] * y + m[12];
    *outY = m[1] * x + m[5] * y + m[13];
}
