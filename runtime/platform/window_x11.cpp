// What the X window system says about the desktop the game's window is on, asked of the X
// display SDL opened: whether a window manager runs there.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/window_backend.h"

#ifdef SCRIVLET_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
bool g_badWindow = false;
int NoteError(Display*, XErrorEvent*) {
    g_badWindow = true;
    return 0;
}

// The window a property of `w` names, or 0 (a window gone since gives 0 too).
Window WindowProperty(Display* display, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    g_badWindow = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteError);
    if (XGetWindowProperty(display, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *(Window*)data;
    if (data) XFree(data);
    XSync(display, False);
    XSetErrorHandler(previous);
    return g_badWindow ? 0 : found;
}
}  // namespace
#endif

bool WindowBackend_HasWindowManager(void* sdlWindow) {
#ifdef SCRIVLET_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo((SDL_Window*)sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // A window manager announces itself through the extended window-manager hints: the root
    // names its check window, and the check window names itself.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Window manager = WindowProperty(display, DefaultRootWindow(display), check);
    return manager != 0 && WindowProperty(display, manager, check) == manager;
#else
    (void)sdlWindow;
    return true;
#endif
}
