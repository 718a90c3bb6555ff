// Message boxes over the game window, and the clipboard they copy to.
#pragma once

// Shows a modal box with the buttons (left to right); the first is the default. The index of the
// button pressed, or -1 when no box can be shown (no window or no display).
int Platform_MessageBox(const char* caption, const char* text, const char* const* buttons, int count, bool warning);
// Puts the text on the clipboard as plain text; false without a display.
bool Platform_SetClipboardText(const char* text);
