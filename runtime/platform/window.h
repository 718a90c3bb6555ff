// The main window and its events. The game has exactly one window; the event
// handling turns window-system events into input calls and into window-state
// requests (size, full screen, display reset) that the display applies later.
// The window system itself (SDL) stays inside the backend file.
#pragma once
#include <cstdint>

// What the input code receives from the window. Any entry may be null.
struct WindowInputHandlers {
    void (*keyDown)(int virtualKey, bool repeat);
    void (*keyUp)(int virtualKey);
    void (*addChar)(uint32_t character);
    void (*mouseDown)(int button, int x, int y);
    void (*mouseUp)(int button, int x, int y);
    void (*wheelDown)();
    void (*wheelUp)();
    void (*clearKeys)();
    void (*clearMouse)(int device);
    void (*pauseEvent)();
    void (*devicesChanged)();
    void (*gameEnd)();
};
void Window_SetInputHandlers(const WindowInputHandlers* handlers);
// Sees every window-system event (an SDL_Event) before it is handled, so that code
// needing events the window does not handle (game controllers) shares the one pump.
void Window_SetEventHook(void (*hook)(const void* event));

// Window state shared by the window, the display and the window builtins.
struct MainWindowState {
    bool exists = false;
    uint32_t flags = 0;                 // the game data's window flags
    bool showCursorOption = true;       // game option
    bool altEnterOption = false;        // game option: Alt+Enter toggles full screen
    bool gameChange = false;            // a game started by another game runs
    // Requests the display applies.
    bool fullscreenRequested = false;
    bool fullscreenActive = false;
    int pendingWidth = -1, pendingHeight = -1;
    int startWidth = -1, startHeight = -1;   // size to return to when leaving a full-screen start
    int displayResetCounter = 0;        // 1 reset before the next frame; above 1 apply the pending size first
    bool sameSize = false;
    bool swapChainResizing = false;
    // The size the display gave the window last; the echo of that change is not a user resize.
    int expectedWidth = -1, expectedHeight = -1;
    // Window-procedure state.
    bool active = true;
    int captureCount = 0;
    bool inSizeMove = false;
    bool skipNextSize = true;
    bool quitRequested = false;
    int minWidth = -1, minHeight = -1, maxWidth = -1, maxHeight = -1;
    int mouseX = 0, mouseY = 0;
    int cursorKind = 0;                 // the cursor constant last set (-1: hidden at start)
    uint32_t colour = 0xff000000u;
};
extern MainWindowState g_MainWindow;

// Events in the window system's neutral form, as the event handling consumes them.
enum WindowEventKind : int {
    WINDOW_EVENT_CLOSE,
    WINDOW_EVENT_SIZE,          // a = client width, b = client height
    WINDOW_EVENT_MINIMISED,
    WINDOW_EVENT_FOCUS,         // flag = gained
    WINDOW_EVENT_KEY_DOWN,      // a = virtual key, flag = right-hand/extended, repeat, alt
    WINDOW_EVENT_KEY_UP,
    WINDOW_EVENT_CHAR,          // a = code point
    WINDOW_EVENT_MOUSE_MOVE,    // x, y client
    WINDOW_EVENT_MOUSE_DOWN,    // a = button 1 left, 2 right, 3 middle
    WINDOW_EVENT_MOUSE_UP,
    WINDOW_EVENT_WHEEL,         // a = delta (negative: towards the user)
    WINDOW_EVENT_SIZE_MOVE_BEGIN,
    WINDOW_EVENT_SIZE_MOVE_END, // a, b = client size
    WINDOW_EVENT_DEVICE_CHANGE,
};

struct WindowEvent {
    WindowEventKind kind;
    int a = 0, b = 0;
    int x = 0, y = 0;
    bool flag = false;
    bool repeat = false;
    bool alt = false;
};

// Applies one event; returns false when it was left to the window system.
bool Window_HandleEvent(const WindowEvent& event);

// Fits a requested client size to the screen: first the width, then the usable
// height (the screen less the decorations unless borderless), keeping the aspect
// ratio when asked.
void Window_FitToScreen(int* width, int* height, int screenWidth, int screenHeight, int decorationHeight,
                        bool keepAspect, bool borderless);

// Why no window can be opened, as one line, or null when one can (or when the user chose a video
// driver, SDL_VIDEODRIVER, and so asked for what it gives). Without a display the window system
// would fall back to drawing nowhere, and the game would run unseen.
const char* Window_NoDisplayReason();
// Creates the window (hidden until the first frame is shown); false when no window
// could be made. The window has an OpenGL 3.3 core context's pixel format.
bool Window_Create(int width, int height, uint32_t flags);
void Window_Destroy();
bool Window_Exists();
// Whether the game window can be seen: shown and not minimised (drawing without a window counts).
bool Window_IsVisible();
// The window system's window (SDL_Window*), for the device backend.
void* Window_GetNativeHandle();
// Pumps the window system's events until none is left.
void Platform_ProcessMessages();
bool Window_QuitRequested();
void Window_Show();
void Window_ForceForeground();

// Window-state operations of the window builtins.
int Window_GetClientWidth();
int Window_GetClientHeight();
int Window_GetClientX();
int Window_GetClientY();
void Window_Center();
void Window_SetPosition(int x, int y);
void Window_SetSize(int w, int h);
void Window_SetRectangle(int x, int y, int w, int h);
void Window_SetFullscreen(bool on);
bool Window_GetFullscreen();
void Window_SetCaption(const char* text, bool force);
const char* Window_GetCaption();
void Window_SetMousePosition(int x, int y);
void Window_SetCursor(int constant);
int Window_GetCursor();
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
void Window_SetMinWidth(int w);
void Window_SetMinHeight(int h);
void Window_SetMaxWidth(int w);
void Window_SetMaxHeight(int h);
int Window_GetMouseX();
int Window_GetMouseY();
// Each display output: its rectangle and its intersection with the given area,
// eight numbers an output (intersection first, zeros when none). Returns the count;
// out holds room for maxOutputs records.
int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out, int maxOutputs);
// Moves and sizes the window's client area (display use); the echo is not a user resize.
void Window_PlaceClient(int x, int y, int w, int h);
void Window_ResizeClient(int w, int h);
void Window_ApplyFullscreen(bool on);
void Window_SetBordered(bool bordered);
// The screen (desktop) size of the window's display.
void Window_GetScreenSize(int* w, int* h);
// Whether the window may have its caption shown now (runner states 2 and 3).
void Window_SetRunnerStateAllowsCaption(bool allows);
// Back to the start state (a fresh window next time).
void Window_ResetState();

// The display the window is on (display 0 before there is a window).
struct PlatformDisplayMode {
    int width, height;       // desktop rectangle's right and bottom edges
    int bitsPerPixel;        // bits a pixel occupies (24-bit colour in 32-bit pixels is 32)
    int refreshRate;         // 0 when the system does not say
};
bool Platform_GetDisplayMode(PlatformDisplayMode* out);
int Window_GetDisplayIndex();
// Whether the display offers a mode with the given fields (those > 0 must match).
bool Platform_HasDisplayMode(int width, int height, int frequency, int bits);
// Selects that mode for full-screen use; false when the display has none.
bool Platform_SetDisplayMode(int width, int height, int frequency, int bits);
void Platform_GetGlobalMouse(int* x, int* y);
void Platform_WarpMouseGlobal(int x, int y);
// The screen's dots per inch, horizontally and vertically; 96 when the system cannot say.
float Display_GetDpiX();
float Display_GetDpiY();
