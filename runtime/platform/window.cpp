// The window's event handling and window-state operations, free of the window system
// so that they can be driven by tests; window_sdl.cpp feeds them SDL's events.
#include "platform/window.h"
#include "library/platform_builtins.h"

#include <string>

#include "core/console.h"
#include "platform/window_backend.h"

// Turns neutral window events into calls on the input handlers and into requests stored in
// g_MainWindow. Nothing here resizes a display itself: size and full-screen changes set the
// pending size and displayResetCounter, which the display reads later. The window system is
// reached through the WindowBackend functions and a few Window_ functions of the SDL file.
// Handlers are installed as one table, and each entry is tested before it is called.
MainWindowState g_MainWindow;

namespace {
WindowInputHandlers g_Handlers = {};
std::string g_Caption;
// While false, Window_SetCaption drops a text unless the caller forces it.
bool g_CaptionAllowed = true;

// These must equal the codes that VirtualKeyOf in the SDL file produces, since the event's key is
// compared with them directly.
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;
constexpr int VK_F4 = 115;
constexpr int VK_LCONTROL = 162, VK_RCONTROL = 163, VK_LMENU = 164, VK_RMENU = 165;

void KeyDown(int key, bool repeat) {
    if (g_Handlers.keyDown) g_Handlers.keyDown(key, repeat);
}
void KeyUp(int key) {
    if (g_Handlers.keyUp) g_Handlers.keyUp(key);
}

// Alt and Ctrl report the generic key and then the side; Shift only the generic key.
void ReportKey(const WindowEvent& e, bool down) {
    // Right Ctrl arrives as 17 with the flag set, so the handler gets 17 and then 163, on press
    // and release alike.
    int vk = e.a;
    int side = 0;
    if (vk == VK_MENU) side = e.flag ? VK_RMENU : VK_LMENU;
    else if (vk == VK_CONTROL) side = e.flag ? VK_RCONTROL : VK_LCONTROL;
    if (down) {
        KeyDown(vk, e.repeat);
        if (side) KeyDown(side, e.repeat);
    } else {
        KeyUp(vk);
        if (side) KeyUp(side);
    }
}

// Leaves a size for the display to apply, or -1, -1 for a reset without a new size. The counter is
// set above 1 because the pending size has to be applied before the reset itself.
void ArmReset(int pendingW, int pendingH) {
    g_MainWindow.sameSize = true;
    g_MainWindow.pendingWidth = pendingW;
    g_MainWindow.pendingHeight = pendingH;
    g_MainWindow.displayResetCounter = 10;
}
}  // namespace

void Window_SetInputHandlers(const WindowInputHandlers* handlers) {
    // A null table becomes an empty one, so events can still be handled with no input code
    // attached.
    g_Handlers = handlers ? *handlers : WindowInputHandlers{};
}

bool Window_HandleEvent(const WindowEvent& e) {
    MainWindowState& w = g_MainWindow;
    switch (e.kind) {
        case WINDOW_EVENT_CLOSE:
            w.quitRequested = true;
            return true;
        case WINDOW_EVENT_SIZE:
            // Sizes seen during a drag are left out because the end of the drag brings the final
            // one. In full screen, or while the display is changing the window, a size is no wish
            // of the user either.
            if (w.inSizeMove || w.fullscreenRequested || w.swapChainResizing) return false;
            if (e.a == w.expectedWidth && e.b == w.expectedHeight) {
                // The display's own resize coming back: nothing the user asked for.
                w.expectedWidth = w.expectedHeight = -1;
                return true;
            }
            // One size event that is not the display's echo is swallowed after the start state, so
            // the window's own creation does not cause a reset.
            if (w.skipNextSize) {
                w.skipNextSize = false;
                return true;
            }
            if (e.a != 0 && e.b != 0)
                ArmReset(e.a, e.b);
            else
                ArmReset(-1, -1);
            return true;
        case WINDOW_EVENT_MINIMISED:
            return false;
        case WINDOW_EVENT_FOCUS:
            // A release that happens while another window has the focus may not arrive here, so
            // keys and buttons held at that moment would otherwise stay down.
            if (g_Handlers.clearKeys) g_Handlers.clearKeys();
            if (g_Handlers.clearMouse) g_Handlers.clearMouse(0);
            if (!e.flag && g_Handlers.pauseEvent) g_Handlers.pauseEvent();
            // Another program took the focus: os_is_paused reads 1 in the next frame.
            if (!e.flag) Platform_RegisterPauseEvent();
            w.active = e.flag;
            if (w.fullscreenRequested) {
                if (e.flag)
                    WindowBackend_Restore();
                else
                    WindowBackend_Minimise();
            }
            if (e.flag && w.fullscreenRequested && !w.fullscreenActive) {
                Console_Debug("Trying to reset display as we're not in fullscreen\n");
                w.displayResetCounter = 10;
            }
            return true;
        case WINDOW_EVENT_KEY_DOWN:
            // Without a game change Alt+F4 only requests the quit and no key is reported. With
            // one, the gameEnd handler runs and the game also sees F4 going down.
            if (e.alt && e.a == VK_F4) {
                if (!w.gameChange) {
                    w.quitRequested = true;
                    return true;
                }
                if (g_Handlers.gameEnd) g_Handlers.gameEnd();
                KeyDown(VK_F4, e.repeat);
                return true;
            }
            ReportKey(e, true);
            // The repeat test keeps a held Alt+Enter from switching back and forth. The game has
            // already been told of the key by then.
            if (e.alt && e.a == VK_RETURN && w.altEnterOption && !e.repeat)
                Window_SetFullscreen(!w.fullscreenRequested);
            return true;
        case WINDOW_EVENT_KEY_UP:
            ReportKey(e, false);
            return true;
        case WINDOW_EVENT_CHAR:
            if (g_Handlers.addChar) g_Handlers.addChar((uint32_t)e.a);
            return true;
        case WINDOW_EVENT_MOUSE_MOVE:
            w.mouseX = e.x;
            w.mouseY = e.y;
            return false;
        case WINDOW_EVENT_MOUSE_DOWN:
            // The count keeps the capture through overlapping presses: left down, right down, left
            // up leaves 1, so the pointer is let go only with the second release.
            if (++w.captureCount == 1) WindowBackend_Capture(true);
            if (g_Handlers.mouseDown) g_Handlers.mouseDown(e.a, e.x, e.y);
            return false;
        case WINDOW_EVENT_MOUSE_UP:
            // A release whose press went elsewhere would make the count negative, and the next
            // press would then not reach 1 and not capture.
            if (--w.captureCount <= 0) {
                w.captureCount = 0;
                WindowBackend_Capture(false);
            }
            if (g_Handlers.mouseUp) g_Handlers.mouseUp(e.a, e.x, e.y);
            return false;
        case WINDOW_EVENT_WHEEL:
            if (e.a < 0) {
                if (g_Handlers.wheelDown) g_Handlers.wheelDown();
            } else if (e.a > 0) {
                if (g_Handlers.wheelUp) g_Handlers.wheelUp();
            }
            return true;
        case WINDOW_EVENT_SIZE_MOVE_BEGIN:
            w.inSizeMove = true;
            return true;
        case WINDOW_EVENT_SIZE_MOVE_END:
            if (w.inSizeMove) {
                w.inSizeMove = false;
                ArmReset(e.a < 1 ? 1 : e.a, e.b < 1 ? 1 : e.b);
            }
            return true;
        case WINDOW_EVENT_DEVICE_CHANGE:
            if (g_Handlers.devicesChanged) g_Handlers.devicesChanged();
            return false;
    }
    return false;
}

// The height is tested after the width step has changed it. With the aspect kept, 1600x1200 on a
// 1280x720 screen with 31 pixels of decoration becomes 1280x960 and then, for 689 usable rows,
// 918x689. Without it the result is 1280x689.
void Window_FitToScreen(int* width, int* height, int screenWidth, int screenHeight, int decorationHeight,
                        bool keepAspect, bool borderless) {
    int w = *width, h = *height;
    if (w > screenWidth) {
        if (keepAspect) h = (int)((float)h * ((float)screenWidth / (float)w));
        w = screenWidth;
    }
    int usable = borderless ? screenHeight : screenHeight - decorationHeight;
    if (h > usable) {
        if (keepAspect) w = (int)((float)usable / (float)h * (float)w);
        h = usable;
    }
    *width = w;
    *height = h;
}

void Window_SetSize(int w, int h) {
    MainWindowState& s = g_MainWindow;
    if (w <= 0 || h <= 0) return;
    // The wish is stored even in full screen, where no reset is started for it.
    s.pendingWidth = w;
    s.pendingHeight = h;
    if (s.fullscreenRequested) return;
    if (Window_GetClientWidth() == w && Window_GetClientHeight() == h) return;
    // A counter of 1 is a reset already due, which going back to 10 would delay.
    if (s.displayResetCounter != 1 && s.displayResetCounter <= 10) s.displayResetCounter = 10;
}

void Window_SetRectangle(int x, int y, int w, int h) {
    Window_SetPosition(x, y);
    Window_SetSize(w, h);
    g_MainWindow.sameSize = true;
}

void Window_SetFullscreen(bool on) {
    MainWindowState& s = g_MainWindow;
    if (on == s.fullscreenRequested) return;
    if (on) {
        // Taken before the switch, while the window still has its windowed size.
        s.startWidth = Window_GetClientWidth();
        s.startHeight = Window_GetClientHeight();
    }
    s.fullscreenRequested = on;
    s.fullscreenActive = on;
    s.displayResetCounter = 1;
}

bool Window_GetFullscreen() { return g_MainWindow.fullscreenRequested; }

void Window_SetRunnerStateAllowsCaption(bool allows) { g_CaptionAllowed = allows; }

void Window_SetCaption(const char* text, bool force) {
    if (!g_CaptionAllowed && !force) return;
    g_Caption = text ? text : "";
    if (Window_Exists()) WindowBackend_SetTitle(g_Caption.c_str());
}

const char* Window_GetCaption() { return g_Caption.c_str(); }

void Window_SetCursor(int constant) {
    // Remembered even for a constant without a slot, such as -20, and when the cursor option is
    // off. In both cases the visible cursor stays as it is.
    g_MainWindow.cursorKind = constant;
    int slot;
    switch (constant) {
        case 0: case -2: slot = 0; break;
        case -1: case -5: slot = 1; break;
        case -3: slot = 2; break;
        case -4: slot = 3; break;
        case -6: slot = 4; break;
        case -7: slot = 5; break;
        case -8: slot = 6; break;
        case -9: slot = 7; break;
        case -10: slot = 8; break;
        case -11: slot = 9; break;
        case -12: case -21: slot = 10; break;
        case -13: case -14: case -15: case -16: case -17: case -18: slot = 11; break;
        case -19: slot = 12; break;
        case -22: slot = 14; break;
        default: return;
    }
    if (g_MainWindow.showCursorOption) WindowBackend_SetCursorSlot(slot);
}

int Window_GetCursor() { return g_MainWindow.cursorKind; }
// The top byte is forced to opaque and hidden again by the getter: 0x12345678 is stored as
// 0xff345678 and read back as 0x345678.
void Window_SetColour(uint32_t colour) { g_MainWindow.colour = (colour & 0xffffffu) | 0xff000000u; }
uint32_t Window_GetColour() { return g_MainWindow.colour & 0xffffffu; }

void Window_SetMinWidth(int w) { g_MainWindow.minWidth = w; WindowBackend_ApplySizeLimits(); }
void Window_SetMinHeight(int h) { g_MainWindow.minHeight = h; WindowBackend_ApplySizeLimits(); }
void Window_SetMaxWidth(int w) { g_MainWindow.maxWidth = w; WindowBackend_ApplySizeLimits(); }
void Window_SetMaxHeight(int h) { g_MainWindow.maxHeight = h; WindowBackend_ApplySizeLimits(); }
int Window_GetMouseX() { return g_MainWindow.mouseX; }
int Window_GetMouseY() { return g_MainWindow.mouseY; }
bool Window_QuitRequested() { return g_MainWindow.quitRequested; }

// The input handlers stay installed, and the SDL window is not touched; Window_Destroy does that.
void Window_ResetState() {
    g_MainWindow = MainWindowState{};
    g_Caption.clear();
    g_CaptionAllowed = true;
}
