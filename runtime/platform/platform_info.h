// What the builtins ask of the machine and the operating system: language and region from the
// locale settings, the kernel's version, the network state, the window and its GL context, the
// clipboard, the process priority, and opening a URL with the desktop's opener.
#pragma once
#include <string>

// Two- or three-letter language code of LC_ALL, LC_MESSAGES or LANG (the first set), "--" for "C",
// none, or a language the table does not hold.
std::string Platform_GetLanguage();
// The country part of the same setting ("da_DK.UTF-8" gives "DK"), "--" without one.
std::string Platform_GetRegion();
// The kernel's release as major x 65536 + minor; -1 when it cannot be read.
double Platform_GetOSVersion();
// An interface other than loopback that is up and has an address.
bool Platform_IsNetworkConnected();
// Always "player": names the achievement cache file.
const char* Platform_GetUserName();
int Platform_GetDeviceType();

// Backslashes become slashes and every "//" not after ":" one slash; then the opener is started
// with the URL as one argument (no shell). 0 when handed over, 1 on failure (reported).
int Platform_OpenURL(const char* url);
std::string Platform_NormaliseURL(const std::string& url);

// The SDL window, its GL context, and the renderer text of the GL context ("" without one).
void* Platform_WindowHandle();
void* Platform_GLContext();
std::string Platform_GLRenderer();
bool Window_HasFocus();

// The clipboard: SDL's while video runs, else one kept in this process.
bool Clipboard_HasText();
std::string Clipboard_GetText();
void Clipboard_SetText(const char* text);

// set_program_priority levels -3 .. 3 as nice values 19, 10, 5, 0, -5, -10, -15 (others 0); a raise
// the system refuses is dropped.
int Platform_PriorityNice(int level);
void Platform_SetProgramPriority(int level);
