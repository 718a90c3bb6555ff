// What the window-state logic asks of the window-system backend (private to platform/).
#pragma once
#include <cstdint>

void WindowBackend_Capture(bool on);
void WindowBackend_Minimise();
void WindowBackend_Restore();
void WindowBackend_SetTitle(const char* utf8);
void WindowBackend_SetCursorSlot(int slot);
void WindowBackend_ApplySizeLimits();
// Whether something acts on the window's full-screen and size requests: a window manager of the
// X window system (true on the others, and when it cannot be told).
bool WindowBackend_HasWindowManager(void* sdlWindow);

// The code point at p (UTF-8); p moves past it.
uint32_t WindowBackend_DecodeUtf8(const char*& p);
// Injected events handed to the window's event handling (at every pump).
void Inject_Drain();
// The desktop pointer's place that input injection set, if it set one.
bool Inject_DesktopPointer(int* x, int* y);
// The keyboard's present state: a key seen going down or up (generic code and, for the modifiers,
// the side code 160 to 165, else 0).
void PlatformKeys_Note(int generic, int side, bool down, bool repeat);
void PlatformKeys_SetNumLock(bool on);
