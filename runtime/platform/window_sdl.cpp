// The main window on SDL2: creation with an OpenGL 3.3 core pixel format, the event
// pump and the window-system side of the window-state operations.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "platform/window.h"
#include "platform/window_backend.h"

namespace {
// Owns the one SDL window, its cursors and the video subsystem, and carries out what the
// window-state code and the display ask for. Platform_ProcessMessages takes each SDL event, shows
// it to the hook, and Dispatch translates it into a WindowEvent for Window_HandleEvent. Size
// changes made here are noted in g_MainWindow first, so that their echo is told apart from a
// resize by the user. Video must be started before screens, modes or windows can be queried;
// Window_NoDisplayReason and Window_Create both start it, and Window_Destroy stops it.
SDL_Window* g_SdlWindow = nullptr;
void (*g_EventHook)(const void*) = nullptr;
// Indexed by the slot that Window_SetCursor chooses. A null entry means the pointer is hidden for
// that slot.
SDL_Cursor* g_Cursors[16] = {};
bool g_VideoStarted = false;

// Full screen where no window manager would act on the request: the window itself covers the
// display, and gets back the place and size it had when it leaves.
struct OwnFullscreen {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
};
OwnFullscreen g_OwnFullscreen;

// Full screen on or off. With a window manager SDL asks it for a full-screen window of the
// desktop's mode; without one that request changes nothing but SDL's idea of the window's size,
// so the drawing would be made for the display while the window kept its size.
void SetFullscreen(bool on) {
    if (on) {
        // A second request would otherwise save the display-sized rectangle over the windowed one,
        // and leaving could no longer restore it.
        if (g_OwnFullscreen.on) return;
        if (WindowBackend_HasWindowManager(g_SdlWindow)) {
            SDL_SetWindowFullscreen(g_SdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        OwnFullscreen& f = g_OwnFullscreen;
        // Read before the window is moved, as this is the rectangle that leaving restores.
        SDL_GetWindowPosition(g_SdlWindow, &f.x, &f.y);
        SDL_GetWindowSize(g_SdlWindow, &f.w, &f.h);
        int display = SDL_GetWindowDisplayIndex(g_SdlWindow);
        SDL_Rect bounds{};
        // Without the display's bounds the window stays as it is, and the mode is not marked as
        // entered.
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
        f.on = true;
        SDL_SetWindowPosition(g_SdlWindow, bounds.x, bounds.y);
        SDL_SetWindowSize(g_SdlWindow, bounds.w, bounds.h);
        SDL_RaiseWindow(g_SdlWindow);
        return;
    }
    // The flag decides how to leave, not a new look for a window manager, so the window leaves the
    // same way it entered even if a manager has started since.
    if (g_OwnFullscreen.on) {
        OwnFullscreen& f = g_OwnFullscreen;
        f.on = false;
        // The window system's answer is the display's own change, not a resize by the user.
        g_MainWindow.expectedWidth = f.w;
        g_MainWindow.expectedHeight = f.h;
        SDL_SetWindowSize(g_SdlWindow, f.w, f.h);
        SDL_SetWindowPosition(g_SdlWindow, f.x, f.y);
        return;
    }
    SDL_SetWindowFullscreen(g_SdlWindow, 0);
}

bool StartVideo() {
    // SDL counts the starts of a subsystem. The flag keeps it to one start, which the single quit
    // in Window_Destroy balances.
    if (g_VideoStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "Unable to start the window system: %s\n", SDL_GetError());
        return false;
    }
    g_VideoStarted = true;
    // Num Lock may have been on before the game ran, and no key event would tell of that.
    PlatformKeys_SetNumLock((SDL_GetModState() & KMOD_NUM) != 0);
    return true;
}

bool Given(const char* variable) {
    const char* value = getenv(variable);
    // A variable that is set but empty counts as not given.
    return value && *value;
}

// Drivers that draw nowhere a player could see.
bool DrawsNowhere(const char* driver) {
    return driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy") || !strcmp(driver, "evdev"));
}

// Windows virtual-key codes: the numbers the game's keyboard code is written against.
int VirtualKeyOf(const SDL_Keysym& k) {
    // The layout's own letter or digit comes first, so the key that types "a" gives 65 wherever it
    // sits. If the layout puts something else there, the position decides: the first key of the
    // French digit row types "&" but still gives '1'.
    SDL_Keycode c = k.sym;
    if (c >= 'a' && c <= 'z') return (int)(c - 'a' + 'A');
    if (c >= '0' && c <= '9') return (int)c;
    switch (k.scancode) {
        // The ranges rely on SDL numbering these scancodes in a row. Zero follows nine in SDL's
        // order, both in the digit row and on the keypad, so it needs its own case.
        case SDL_SCANCODE_A ... SDL_SCANCODE_Z: return 'A' + (k.scancode - SDL_SCANCODE_A);
        case SDL_SCANCODE_1 ... SDL_SCANCODE_9: return '1' + (k.scancode - SDL_SCANCODE_1);
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        // Both Enter keys share a code, as do the left and right modifiers below. IsRightHand and
        // SideCodeOf keep the difference.
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 16;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 17;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 18;
        case SDL_SCANCODE_PAUSE: return 19;
        case SDL_SCANCODE_CAPSLOCK: return 20;
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_PAGEUP: return 33;
        case SDL_SCANCODE_PAGEDOWN: return 34;
        case SDL_SCANCODE_END: return 35;
        case SDL_SCANCODE_HOME: return 36;
        case SDL_SCANCODE_LEFT: return 37;
        case SDL_SCANCODE_UP: return 38;
        case SDL_SCANCODE_RIGHT: return 39;
        case SDL_SCANCODE_DOWN: return 40;
        case SDL_SCANCODE_PRINTSCREEN: return 44;
        case SDL_SCANCODE_INSERT: return 45;
        case SDL_SCANCODE_DELETE: return 46;
        case SDL_SCANCODE_LGUI: return 91;
        case SDL_SCANCODE_RGUI: return 92;
        case SDL_SCANCODE_APPLICATION: return 93;
        case SDL_SCANCODE_KP_0: return 96;
        case SDL_SCANCODE_KP_1 ... SDL_SCANCODE_KP_9: return 97 + (k.scancode - SDL_SCANCODE_KP_1);
        case SDL_SCANCODE_KP_MULTIPLY: return 106;
        case SDL_SCANCODE_KP_PLUS: return 107;
        case SDL_SCANCODE_KP_MINUS: return 109;
        case SDL_SCANCODE_KP_PERIOD: return 110;
        case SDL_SCANCODE_KP_DIVIDE: return 111;
        // F4 gives 112 + 3 = 115, the value the Alt+F4 test compares with.
        case SDL_SCANCODE_F1 ... SDL_SCANCODE_F12: return 112 + (k.scancode - SDL_SCANCODE_F1);
        case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
        case SDL_SCANCODE_SCROLLLOCK: return 145;
        case SDL_SCANCODE_SEMICOLON: return 186;
        case SDL_SCANCODE_EQUALS: return 187;
        case SDL_SCANCODE_COMMA: return 188;
        case SDL_SCANCODE_MINUS: return 189;
        case SDL_SCANCODE_PERIOD: return 190;
        case SDL_SCANCODE_SLASH: return 191;
        case SDL_SCANCODE_GRAVE: return 192;
        case SDL_SCANCODE_LEFTBRACKET: return 219;
        case SDL_SCANCODE_BACKSLASH: return 220;
        case SDL_SCANCODE_RIGHTBRACKET: return 221;
        case SDL_SCANCODE_APOSTROPHE: return 222;
        // Zero marks a key without a code, and Dispatch drops it.
        default: return 0;
    }
}

// Right Shift is left out because ReportKey sends no side code for Shift; SideCodeOf still tells
// it apart for the key state.
bool IsRightHand(const SDL_Keysym& k) {
    return k.scancode == SDL_SCANCODE_RALT || k.scancode == SDL_SCANCODE_RCTRL ||
           k.scancode == SDL_SCANCODE_KP_ENTER;
}

// Control characters arrive as characters on the desktop the game was written for.
int ControlCharOf(int virtualKey) {
    // SDL sends no text input for Backspace, Tab, Enter and Escape, so Dispatch makes their
    // characters from the key press. The codes are the same as the virtual keys, so the value
    // passes through.
    switch (virtualKey) {
        case 8: case 9: case 13: case 27: return virtualKey;
        default: return 0;
    }
}

int MouseButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        // Further buttons, such as those on the side of a mouse, give 0 and are dropped by
        // Dispatch, on press and release alike, so the capture count stays even.
        default: return 0;
    }
}

// The side code of a modifier key (160 to 165), 0 for other keys.
int SideCodeOf(const SDL_Keysym& k) {
    switch (k.scancode) {
        case SDL_SCANCODE_LSHIFT: return 160;
        case SDL_SCANCODE_RSHIFT: return 161;
        case SDL_SCANCODE_LCTRL: return 162;
        case SDL_SCANCODE_RCTRL: return 163;
        case SDL_SCANCODE_LALT: return 164;
        case SDL_SCANCODE_RALT: return 165;
        default: return 0;
    }
}

void Dispatch(const SDL_Event& ev) {
    // Cases that end in break share the one call at the bottom. Keys and text return early, since
    // one SDL event of theirs can become several window events.
    WindowEvent e{};
    switch (ev.type) {
        case SDL_QUIT:
            e.kind = WINDOW_EVENT_CLOSE;
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                // SDL follows the close of its last window with SDL_QUIT as well. Both lead to the
                // same flag, so the second changes nothing.
                case SDL_WINDOWEVENT_CLOSE: e.kind = WINDOW_EVENT_CLOSE; break;
                // This event comes for changes made by the program as well as by the user, which
                // is why Window_HandleEvent compares it with the expected size.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // A size reported while minimised must not become the game's pending size.
                    if (SDL_GetWindowFlags(g_SdlWindow) & SDL_WINDOW_MINIMIZED) return;
                    e.kind = WINDOW_EVENT_SIZE;
                    e.a = ev.window.data1;
                    e.b = ev.window.data2;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: e.kind = WINDOW_EVENT_MINIMISED; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: e.kind = WINDOW_EVENT_FOCUS; e.flag = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: e.kind = WINDOW_EVENT_FOCUS; e.flag = false; break;
                default: return;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKeyOf(ev.key.keysym);
            if (vk == 0) return;
            // The key state is updated before the handlers run, so a handler that asks for it
            // finds this key already counted.
            PlatformKeys_Note(vk, SideCodeOf(ev.key.keysym), ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
            e.kind = ev.type == SDL_KEYDOWN ? WINDOW_EVENT_KEY_DOWN : WINDOW_EVENT_KEY_UP;
            e.a = vk;
            e.flag = IsRightHand(ev.key.keysym);
            e.repeat = ev.key.repeat != 0;
            e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
            Window_HandleEvent(e);
            // The character follows its key press, and auto-repeat repeats it, so a held Backspace
            // keeps deleting.
            if (ev.type == SDL_KEYDOWN && ControlCharOf(vk)) {
                WindowEvent c{};
                c.kind = WINDOW_EVENT_CHAR;
                c.a = ControlCharOf(vk);
                Window_HandleEvent(c);
            }
            return;
        }
        case SDL_TEXTINPUT: {
            // One event can hold several characters. The decoder moves p on by at least one byte
            // each time, so the loop reaches the terminating zero.
            for (const char* p = ev.text.text; *p;) {
                WindowEvent c{};
                c.kind = WINDOW_EVENT_CHAR;
                c.a = (int)WindowBackend_DecodeUtf8(p);
                Window_HandleEvent(c);
            }
            return;
        }
        case SDL_MOUSEMOTION:
            e.kind = WINDOW_EVENT_MOUSE_MOVE;
            e.x = ev.motion.x;
            e.y = ev.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? WINDOW_EVENT_MOUSE_DOWN : WINDOW_EVENT_MOUSE_UP;
            e.a = MouseButtonOf(ev.button.button);
            if (e.a == 0) return;
            e.x = ev.button.x;
            e.y = ev.button.y;
            break;
        case SDL_MOUSEWHEEL:
            e.kind = WINDOW_EVENT_WHEEL;
            // With reversed scrolling SDL gives the opposite sign. Turning it back keeps negative
            // as towards the user.
            e.a = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            e.kind = WINDOW_EVENT_DEVICE_CHANGE;
            break;
        default:
            return;
    }
    Window_HandleEvent(e);
}

void LoadCursors() {
    // The position is the slot number. Constant -4, for example, is mapped to slot 3 by
    // Window_SetCursor and so shows the I-beam.
    const SDL_SystemCursor kinds[16] = {
        SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_ARROW,
    };
    for (int i = 0; i < 16; ++i) {
        // Slots 1 and 15 are "no cursor": the cursor is hidden instead.
        if (i == 1 || i == 15) continue;
        // A cursor the system cannot make stays null, and choosing it later hides the pointer.
        g_Cursors[i] = SDL_CreateSystemCursor(kinds[i]);
    }
}
}  // namespace

// The first byte tells how many more follow, and each adds six bits. E2 82 AC has two more: E2
// keeps its low four bits, 2, then comes 0x82 and at last 0x20AC, the euro sign. A byte that is no
// continuation ends the character early, so a cut-off sequence does not run past the terminating
// zero. The caller must check that p is not already at that zero, since one byte is consumed
// regardless.
uint32_t WindowBackend_DecodeUtf8(const char*& p) {
    const unsigned char* s = (const unsigned char*)p;
    uint32_t c = s[0];
    int extra = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
    if (extra) c &= 0x3f >> extra;
    int i = 1;
    for (; i <= extra && (s[i] & 0xc0) == 0x80; ++i) c = (c << 6) | (s[i] & 0x3f);
    p += i;
    return c;
}

const char* Window_NoDisplayReason() {
    // Static, so the returned pointer outlives the call. The next call that finds a reason
    // overwrites the text.
    static std::string reason;
    if (Given("SDL_VIDEODRIVER")) return nullptr;
    if (!Given("DISPLAY") && !Given("WAYLAND_DISPLAY")) {
        reason = "No display: DISPLAY is not set, so the game has no screen to open its window on "
                 "(start it with -headless to run it without a window)";
        return reason.c_str();
    }
    // Only starting the video tells whether the display can be opened. On success it is left
    // running, and StartVideo finds it ready when the window is made.
    if (!g_VideoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            reason = std::string("No display: the window system could not start (") + SDL_GetError() + ")";
            return reason.c_str();
        }
        g_VideoStarted = true;
        PlatformKeys_SetNumLock((SDL_GetModState() & KMOD_NUM) != 0);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!DrawsNowhere(driver)) return nullptr;
    // The display named could not be opened, and the window system fell back to a driver that
    // shows nothing.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Cleared together with the quit, so that a later StartVideo tries again instead of trusting a
    // subsystem that is gone.
    g_VideoStarted = false;
    const char* display = getenv(Given("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
    reason = std::string("No display: ") + display + " cannot be opened, so the game has no screen to open its "
             "window on (start it with -headless to run it without a window)";
    return reason.c_str();
}

bool Window_Create(int width, int height, uint32_t flags) {
    MainWindowState& s = g_MainWindow;
    s.flags = flags;
    // Has to come before the screen size is read, which is 0x0 until the video runs.
    if (!StartVideo()) {
        Console_Debug("Failed to create mainwindow\n");
        return false;
    }
    int screenW = 0, screenH = 0;
    Window_GetScreenSize(&screenW, &screenH);
    bool borderless = (flags & 0x4000) != 0;
    // The usable height leaves room for a title bar and frame, as the desktop draws them.
    const int decorations = 23 + 2 * 4;
    // An unknown screen size skips the fitting, which would otherwise shrink the window to
    // nothing.
    if (screenW > 0 && screenH > 0)
        Window_FitToScreen(&width, &height, screenW, screenH, decorations, (flags & 0x10) != 0, borderless);

    // SDL picks the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    uint32_t sdlFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // Borderless wins: such a window is not made resizable even when both flags are set.
    if (borderless) sdlFlags |= SDL_WINDOW_BORDERLESS;
    else if (flags & 0x40) sdlFlags |= SDL_WINDOW_RESIZABLE;
    // Noted after the fitting, so a game that starts in full screen returns to a size that fits
    // the desktop.
    if (flags & 0x1) {
        s.startWidth = width;
        s.startHeight = height;
    }
    g_SdlWindow = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, sdlFlags);
    if (!g_SdlWindow) {
        Console_Debug("Failed to create mainwindow\n");
        fprintf(stderr, "Failed to create the main window: %s\n", SDL_GetError());
        return false;
    }
    // A mark left over from an earlier window would make SetFullscreen return at once for the new
    // one.
    g_OwnFullscreen = OwnFullscreen{};
    // Made at its windowed size first, so that leaving a full-screen start gives that size back.
    if (flags & 0x1) SetFullscreen(true);
    s.exists = true;
    // A caption set before there was a window was only stored, and reaches the title bar here.
    WindowBackend_SetTitle(Window_GetCaption());
    LoadCursors();
    // The kind is set to match what is shown, so Window_GetCursor answers correctly before the
    // game has chosen a cursor.
    if ((flags & 0x20) && s.showCursorOption) {
        SDL_ShowCursor(SDL_ENABLE);
        if (g_Cursors[0]) SDL_SetCursor(g_Cursors[0]);
        s.cursorKind = 0;
    } else {
        SDL_ShowCursor(SDL_DISABLE);
        s.cursorKind = -1;
    }
    return true;
}

void Window_Destroy() {
    if (g_SdlWindow) SDL_DestroyWindow(g_SdlWindow);
    g_SdlWindow = nullptr;
    g_OwnFullscreen = OwnFullscreen{};
    // By reference, so the table itself is cleared and the next window does not use freed cursors.
    // They are freed while the video still runs.
    for (SDL_Cursor*& c : g_Cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    // The rest of the shared state is kept; Window_ResetState clears it.
    g_MainWindow.exists = false;
    if (g_VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_VideoStarted = false;
}

bool Window_Exists() { return g_SdlWindow != nullptr; }

bool Window_IsVisible() {
    if (!g_SdlWindow) return true;
    uint32_t flags = SDL_GetWindowFlags(g_SdlWindow);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}
void Window_SetEventHook(void (*hook)(const void*)) { g_EventHook = hook; }
void* Window_GetNativeHandle() { return g_SdlWindow; }

void Platform_ProcessMessages() {
    // Comes before the SDL check, so injected events are handled even when no part of SDL is
    // running.
    Inject_Drain();
    // Pads and timers run without a window: the pump serves whatever part of SDL is up.
    if (SDL_WasInit(0) == 0) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // The hook gets each event first, including the kinds Dispatch ignores.
        if (g_EventHook) g_EventHook(&ev);
        Dispatch(ev);
    }
}

void Window_Show() {
    if (!g_SdlWindow) return;
    SDL_ShowWindow(g_SdlWindow);
    // Pumped at once, so the size and focus events that showing causes are handled before the
    // caller goes on.
    Platform_ProcessMessages();
}

void Window_ForceForeground() {
    if (!g_SdlWindow) return;
    SDL_ShowWindow(g_SdlWindow);
    SDL_RaiseWindow(g_SdlWindow);
}

int Window_GetClientWidth() {
    // Without a window the size reads as 0, so a positive size given to Window_SetSize counts as a
    // change.
    if (!g_SdlWindow) return 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_SdlWindow, &w, &h);
    return w;
}

int Window_GetClientHeight() {
    if (!g_SdlWindow) return 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_SdlWindow, &w, &h);
    return h;
}

int Window_GetClientX() {
    int x = 0, y = 0;
    if (g_SdlWindow) SDL_GetWindowPosition(g_SdlWindow, &x, &y);
    return x;
}

int Window_GetClientY() {
    int x = 0, y = 0;
    if (g_SdlWindow) SDL_GetWindowPosition(g_SdlWindow, &x, &y);
    return y;
}

void Window_GetScreenSize(int* w, int* h) {
    *w = *h = 0;
    // Callers can take 0x0 as "not known"; Window_Create does so.
    if (!g_VideoStarted) return;
    int display = g_SdlWindow ? SDL_GetWindowDisplayIndex(g_SdlWindow) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
        *w = mode.w;
        *h = mode.h;
    }
}

void Window_Center() {
    // In full screen a move would pull the window off the display it covers.
    if (!g_SdlWindow || g_MainWindow.fullscreenRequested) return;
    int sw, sh;
    Window_GetScreenSize(&sw, &sh);
    SDL_SetWindowPosition(g_SdlWindow, (sw - Window_GetClientWidth()) / 2, (sh - Window_GetClientHeight()) / 2);
}

void Window_SetPosition(int x, int y) {
    // SDL places the client area, so no border arithmetic is needed.
    if (!g_SdlWindow || g_MainWindow.fullscreenRequested) return;
    SDL_SetWindowPosition(g_SdlWindow, x, y);
}

void Window_SetMousePosition(int x, int y) {
    // While another program has the focus, the game must not pull the pointer away from it.
    if (!g_SdlWindow || !g_MainWindow.active) return;
    SDL_WarpMouseInWindow(g_SdlWindow, x, y);
}

// Take two 1920x1080 displays side by side and the area from 1800,100 to 2200,500. The first
// record is 1800, 100, 1920, 500 and then 0, 0, 1920, 1080; the second is 1920, 100, 2200, 500 and
// then 1920, 0, 3840, 1080. With more displays than maxOutputs the rest are left out, and the
// count says how many records were written.
int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out, int maxOutputs) {
    if (!g_VideoStarted) return 0;
    int n = SDL_GetNumVideoDisplays();
    if (n < 0) return 0;
    n = std::min(n, maxOutputs);
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        SDL_GetDisplayBounds(i, &r);
        double left = r.x, top = r.y, right = r.x + r.w, bottom = r.y + r.h;
        double* rec = out + i * 8;
        for (int k = 0; k < 8; ++k) rec[k] = 0;
        rec[4] = left;
        rec[5] = top;
        rec[6] = right;
        rec[7] = bottom;
        // The comparisons are strict, so an area that only touches a display's edge keeps its four
        // zeros.
        if (x2 > left && x1 < right && y2 > top && y1 < bottom) {
            rec[0] = std::max(x1, left);
            rec[1] = std::max(y1, top);
            rec[2] = std::min(x2, right);
            rec[3] = std::min(y2, bottom);
        }
    }
    return n;
}

void Window_PlaceClient(int x, int y, int w, int h) {
    if (!g_SdlWindow) return;
    Window_ResizeClient(w, h);
    SDL_SetWindowPosition(g_SdlWindow, x, y);
}

void Window_ResizeClient(int w, int h) {
    if (!g_SdlWindow) return;
    // A size that does not change brings no event. The expected size would then stay set and
    // swallow a later resize by the user to just that size.
    if (Window_GetClientWidth() == w && Window_GetClientHeight() == h) return;
    // Set before the request, so the echo finds them however soon it is handled.
    g_MainWindow.expectedWidth = w;
    g_MainWindow.expectedHeight = h;
    SDL_SetWindowSize(g_SdlWindow, w, h);
}

void Window_ApplyFullscreen(bool on) {
    if (!g_SdlWindow) return;
    // While this is set, Window_HandleEvent leaves size events alone, so the switch itself does
    // not start another reset.
    g_MainWindow.swapChainResizing = true;
    SetFullscreen(on);
    g_MainWindow.swapChainResizing = false;
}

void Window_SetBordered(bool bordered) {
    if (g_SdlWindow) SDL_SetWindowBordered(g_SdlWindow, bordered ? SDL_TRUE : SDL_FALSE);
}

void WindowBackend_Capture(bool on) {
    if (g_SdlWindow) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}
void WindowBackend_Minimise() {
    if (g_SdlWindow) SDL_MinimizeWindow(g_SdlWindow);
}
void WindowBackend_Restore() {
    if (g_SdlWindow) SDL_RestoreWindow(g_SdlWindow);
}
void WindowBackend_SetTitle(const char* utf8) {
    if (g_SdlWindow) SDL_SetWindowTitle(g_SdlWindow, utf8);
}

void WindowBackend_SetCursorSlot(int slot) {
    if (!g_SdlWindow) return;
    // The slot must lie within the table of 16. Hiding leaves the previous SDL cursor selected but
    // unseen.
    if (slot == 1 || slot == 15 || !g_Cursors[slot]) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // Selected before it is shown, so the old shape does not appear for a moment.
    SDL_SetCursor(g_Cursors[slot]);
    SDL_ShowCursor(SDL_ENABLE);
}

void WindowBackend_ApplySizeLimits() {
    if (!g_SdlWindow) return;
    const MainWindowState& s = g_MainWindow;
    // A limit of 0 or less means none.
    SDL_SetWindowMinimumSize(g_SdlWindow, s.minWidth > 0 ? s.minWidth : 1, s.minHeight > 0 ? s.minHeight : 1);
    // SDL refuses a maximum of zero, so having no limit is expressed as a very large size.
    SDL_SetWindowMaximumSize(g_SdlWindow, s.maxWidth > 0 ? s.maxWidth : 16384, s.maxHeight > 0 ? s.maxHeight : 16384);
}

bool Platform_GetDisplayMode(PlatformDisplayMode* out) {
    if (!g_VideoStarted) return false;
    int display = Window_GetDisplayIndex();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(display, &bounds);
    // The right edge on the whole desktop, not the width alone: a 1920-wide display that begins at
    // 1920 gives 3840.
    out->width = bounds.x + bounds.w;
    out->height = bounds.y + bounds.h;
    int bytes = SDL_BYTESPERPIXEL(mode.format);
    // 24-bit colour is drawn in 32-bit pixels: such a display counts as 32 bits.
    out->bitsPerPixel = bytes >= 3 ? 32 : SDL_BITSPERPIXEL(mode.format);
    out->refreshRate = mode.refresh_rate;
    return true;
}

int Window_GetDisplayIndex() {
    if (!g_SdlWindow) return 0;
    int i = SDL_GetWindowDisplayIndex(g_SdlWindow);
    // SDL gives a negative index on failure, and display 0 stands in for it so that callers can
    // pass the result straight on.
    return i < 0 ? 0 : i;
}

namespace {
// A field of 0 or less matches anything. A request of 1280, 720, 0, 0 accepts that size at
// whatever rate and depth.
bool ModeMatches(const SDL_DisplayMode& m, int width, int height, int frequency, int bits) {
    if (width > 0 && m.w != width) return false;
    if (height > 0 && m.h != height) return false;
    if (frequency > 0 && m.refresh_rate != frequency) return false;
    if (bits > 0) {
        int bytes = SDL_BYTESPERPIXEL(m.format);
        // Counted as in Platform_GetDisplayMode, so a depth read there can be asked for here and
        // match.
        int have = bytes >= 3 ? 32 : SDL_BITSPERPIXEL(m.format);
        if (have != bits) return false;
    }
    return true;
}

bool FindMode(int width, int height, int frequency, int bits, SDL_DisplayMode* found) {
    if (!g_VideoStarted) return false;
    int display = Window_GetDisplayIndex();
    int n = SDL_GetNumDisplayModes(display);
    // The first match wins. SDL lists larger sizes first and, among equal ones, higher refresh
    // rates first, so an open field tends to get the highest value. A failed count is negative and
    // skips the loop, leaving the current mode to be tried.
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0 && ModeMatches(m, width, height, frequency, bits)) {
            if (found) *found = m;
            return true;
        }
    }
    // The current mode counts even when the list leaves it out.
    SDL_DisplayMode m;
    if (SDL_GetCurrentDisplayMode(display, &m) == 0 && ModeMatches(m, width, height, frequency, bits)) {
        if (found) *found = m;
        return true;
    }
    return false;
}
}  // namespace

bool Platform_HasDisplayMode(int width, int height, int frequency, int bits) {
    return FindMode(width, height, frequency, bits, nullptr);
}

bool Platform_SetDisplayMode(int width, int height, int frequency, int bits) {
    // Asking for nothing in particular keeps the mode there is.
    if (width <= 0 && height <= 0 && frequency <= 0 && bits <= 0) return true;
    SDL_DisplayMode m;
    // A mode the display does not have leaves the window's present choice untouched.
    if (!FindMode(width, height, frequency, bits, &m)) return false;
    // Without a window a mode that was found counts as success, but nothing is stored for a window
    // made later.
    return !g_SdlWindow || SDL_SetWindowDisplayMode(g_SdlWindow, &m) == 0;
}

void Platform_GetGlobalMouse(int* x, int* y) {
    *x = *y = 0;
    // A place set by input injection goes before the real pointer, and works without video.
    if (Inject_DesktopPointer(x, y)) return;
    if (!g_VideoStarted) return;
    // The window system's desktop pointer is read again only on raw motion, which a pointer put
    // in place by another program never sends; while the pointer is over the window, its place
    // there, which every motion keeps, says where it is on the desktop.
    if (g_SdlWindow && SDL_GetMouseFocus() == g_SdlWindow) {
        // The desktop place is the sum of both: a window at 300, 200 with the pointer at 40, 10
        // inside it gives 340, 210.
        int wx = 0, wy = 0, mx = 0, my = 0;
        SDL_GetWindowPosition(g_SdlWindow, &wx, &wy);
        SDL_GetMouseState(&mx, &my);
        *x = wx + mx;
        *y = wy + my;
        return;
    }
    SDL_GetGlobalMouseState(x, y);
}

void Platform_WarpMouseGlobal(int x, int y) {
    if (g_VideoStarted) SDL_WarpMouseGlobal(x, y);
}

float Display_GetDpiX() {
    float h = 0, v = 0;
    // A density of zero is treated like a failed query, so callers can divide by the result.
    if (g_VideoStarted && SDL_GetDisplayDPI(Window_GetDisplayIndex(), nullptr, &h, &v) == 0 && h > 0) return h;
    return 96.0f;
}

float Display_GetDpiY() {
    float h = 0, v = 0;
    // Tests only the vertical value, so one axis can fall back to 96 while the other is known.
    if (g_VideoStarted && SDL_GetDisplayDPI(Window_GetDisplayIndex(), nullptr, &h, &v) == 0 && v > 0) return v;
    return 96.0f;
}
