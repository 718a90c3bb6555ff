// What the window-state logic asks of the window-system backend (private to platform/).
#pragma once

void WindowBackend_Capture(bool on);
void WindowBackend_Minimise();
void WindowBackend_Restore();
void WindowBackend_SetTitle(const char* utf8);
void WindowBackend_SetCursorSlot(int slot);
void WindowBackend_ApplySizeLimits();
