// Input from outside the window system, as if a player gave it: keys, text, the mouse, focus,
// dialog answers and game pads. Tests and the game harness drive the game through it. Keyboard,
// text, mouse and focus input is queued and reaches the window's event handling at the next
// message pump, with or without a window; pads are virtual joysticks of the window system, so they
// take the same road as real ones. Also the keyboard's state at this moment, which real and
// injected keys both set.
#pragma once
#include <cstdint>

// Whether the key (a virtual-key code) is down on the keyboard now, before any frame sees it.
bool Platform_KeyIsDown(int virtualKey);
// Whether the key went down (not a repeat) since the last call for it; the call forgets it.
bool Platform_TakeKeyPress(int virtualKey);
// Whether Num Lock is toggled on.
bool Platform_NumLockOn();

// A key going down or up. The window reports Shift, Control and Alt by their generic codes; the
// side codes (160 to 165) and the generic codes are both accepted here.
void Platform_InjectKey(int virtualKey, bool down, bool repeat = false);
// Typed characters (UTF-8), one character event each.
void Platform_InjectText(const char* utf8);
// The mouse moved to (x, y) of the window's client area: the desktop pointer (what
// display_mouse_get_x reads) moves with it, from then on taken from here, not the window system.
void Platform_InjectMouseMove(int x, int y);
// The desktop pointer put at (x, y) of the screen without a word to the window, as a mouse resting
// where the window will open lies; kept (not queued) until reset, and set before a game starts.
void Platform_InjectDesktopPointer(int x, int y);
// The window system telling the window where a pointer lies that did not move: the window opened
// or moved under it. The window's mouse place changes, the desktop pointer does not.
void Platform_InjectPointerReport(int x, int y);
// Button 1 left, 2 right, 3 middle, at the last position moved to.
void Platform_InjectMouseButton(int button, bool down);
// Positive: away from the player.
void Platform_InjectWheel(int delta);
void Platform_InjectFocus(bool gained);

// The answer the next dialog takes instead of asking: confirm is OK, Yes or Abort; otherwise
// Cancel, No or Ignore. text is what an input dialog returns (the user name of a login).
void Platform_InjectDialogAnswer(bool confirm, const char* text = "", const char* password = "");
struct InjectedDialogAnswer {
    bool confirm;
    char text[8194];
    char password[8194];
};
// Takes the oldest answer; false when none is waiting.
bool Platform_TakeDialogAnswer(InjectedDialogAnswer* out);
int Platform_PendingDialogAnswers();

// Forgets queued input, the keyboard state, dialog answers and injected pads.
void Platform_InjectReset();

// A pad: a game controller with the standard layout (15 buttons in the window system's controller
// order, 6 axes: left x, left y, right x, right y, left trigger, right trigger), or a plain joystick
// with the given counts, vendor and product.
enum InjectPadKind : int { INJECT_PAD_CONTROLLER = 0, INJECT_PAD_JOYSTICK = 1 };
struct InjectPadDesc {
    int kind = INJECT_PAD_CONTROLLER;
    uint16_t vendor = 0, product = 0;
    const char* name = nullptr;
    int axes = 0, buttons = 0, hats = 0;   // joysticks only
};
// A handle for the pad, or -1 (the pad subsystem is not running). The pad is seen at the next pump.
int Platform_InjectPadAttach(const InjectPadDesc& desc);
enum InjectPadPart : int { INJECT_PAD_BUTTON = 0, INJECT_PAD_AXIS = 1, INJECT_PAD_HAT = 2 };
// Buttons 0 or 1, axes -32768 to 32767, hats 1 up, 2 right, 4 down, 8 left. Seen at the next pump.
bool Platform_InjectPadSet(int pad, int part, int index, int value);
void Platform_InjectPadDetach(int pad);
