// Injected input and the keyboard's present state. Injected events wait in a queue that the message
// pump empties into the window's event handling before the window system's own events; pads are
// the window system's virtual joysticks.
#include "platform/input_inject.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/window.h"
#include "platform/window_backend.h"

namespace {
std::deque<WindowEvent> g_queue;
// Kept apart from g_queue because Inject_Drain never touches it: an answer waits here until
// Platform_TakeDialogAnswer asks for it or a reset drops it.
std::deque<InjectedDialogAnswer> g_answers;
bool g_keyNow[256];
// A latch beside g_keyNow: set by a press and cleared only by Platform_TakeKeyPress or a reset, so
// a key pressed and released between two polls is still reported once.
bool g_keyWentDown[256];
bool g_numLock = false;
int g_mouseX = 0, g_mouseY = 0;
// Until this is set, Inject_DesktopPointer returns false and leaves its outputs untouched; a flag
// is needed because (0, 0) is a valid place.
bool g_desktopSet = false;
int g_desktopX = 0, g_desktopY = 0;

struct InjectedPad {
    bool live = false;
    SDL_JoystickID instance = -1;
    SDL_Joystick* joystick = nullptr;
};
// A handle is an index into this vector. Detaching one pad only marks its slot dead, so the other
// handles stay valid; slots are removed only by a reset, after which numbering starts again at 0.
std::vector<InjectedPad> g_pads;

constexpr int VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_NUMLOCK = 144;

bool InRange(int vk) { return vk >= 0 && vk < 256; }

// The generic code of a side code, and which side a code stands for.
void Split(int vk, int* generic, int* side, bool* right) {
    *generic = vk;
    *side = 0;
    *right = false;
    // 161 gives generic 16, side 161, right true. A bare 16 counts as the left key: side 160,
    // right false. An ordinary key such as 65 keeps its code with side 0, which PlatformKeys_Note
    // takes as having no side.
    switch (vk) {
        case 160: case 161: *generic = VK_SHIFT; *side = vk; *right = vk == 161; break;
        case 162: case 163: *generic = VK_CONTROL; *side = vk; *right = vk == 163; break;
        case 164: case 165: *generic = VK_MENU; *side = vk; *right = vk == 165; break;
        case VK_SHIFT: *side = 160; break;
        case VK_CONTROL: *side = 162; break;
        case VK_MENU: *side = 164; break;
        default: break;
    }
}

// Device indices shift as devices come and go, so the pad keeps its instance id and the index is
// looked up when needed; -1 means the device is no longer listed.
int DeviceIndexOf(SDL_JoystickID instance) {
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    return -1;
}

InjectedPad* Pad(int handle) {
    if (handle < 0 || handle >= (int)g_pads.size() || !g_pads[(size_t)handle].live) return nullptr;
    return &g_pads[(size_t)handle];
}
}  // namespace

void PlatformKeys_Note(int generic, int side, bool down, bool repeat) {
    if (down && !repeat) {
        if (side >= 160 && side <= 165) g_keyWentDown[side] = true;
        if (InRange(generic)) g_keyWentDown[generic] = true;
    }
    // Clearing the low bit gives the left code of the pair: 161 becomes 160, 163 becomes 162. With
    // 160 and 161 both down, releasing 161 leaves 16 down because 160 still holds it.
    if (side >= 160 && side <= 165) {
        g_keyNow[side] = down;
        // The generic modifier stays down while either side is.
        int left = side & ~1;
        if (InRange(generic)) g_keyNow[generic] = g_keyNow[left] || g_keyNow[left + 1];
    } else if (InRange(generic)) {
        g_keyNow[generic] = down;
    }
    // Num Lock flips on the press alone; counting repeats or the release would flip it back.
    if (generic == VK_NUMLOCK && down && !repeat) g_numLock = !g_numLock;
}

void PlatformKeys_SetNumLock(bool on) { g_numLock = on; }

bool Platform_KeyIsDown(int vk) { return InRange(vk) && g_keyNow[vk]; }
bool Platform_NumLockOn() { return g_numLock; }

bool Platform_TakeKeyPress(int vk) {
    if (!InRange(vk) || !g_keyWentDown[vk]) return false;
    g_keyWentDown[vk] = false;
    return true;
}

void Platform_InjectKey(int vk, bool down, bool repeat) {
    if (!InRange(vk)) return;
    int generic, side;
    bool right;
    Split(vk, &generic, &side, &right);
    // The state is noted before the event is built, so e.alt below already includes this key:
    // pressing Alt carries alt true, and releasing it carries false unless the other Alt is held.
    PlatformKeys_Note(generic, side, down, repeat);
    WindowEvent e{};
    e.kind = down ? WINDOW_EVENT_KEY_DOWN : WINDOW_EVENT_KEY_UP;
    e.a = generic;
    e.flag = right;
    e.repeat = repeat;
    e.alt = g_keyNow[VK_MENU];
    g_queue.push_back(e);
    // Control keys also arrive as characters, as the keyboard sends them.
    if (down && (generic == 8 || generic == 9 || generic == 13 || generic == 27)) {
        WindowEvent c{};
        c.kind = WINDOW_EVENT_CHAR;
        c.a = generic;
        g_queue.push_back(c);
    }
}

void Platform_InjectText(const char* utf8) {
    if (!utf8) return;
    // The loop has no step of its own; moving p past each character is left to
    // WindowBackend_DecodeUtf8.
    for (const char* p = utf8; *p;) {
        WindowEvent c{};
        c.kind = WINDOW_EVENT_CHAR;
        c.a = (int)WindowBackend_DecodeUtf8(p);
        g_queue.push_back(c);
    }
}

void Platform_InjectMouseMove(int x, int y) {
    // With the client area at (100, 50), a move to (10, 20) puts the desktop pointer at (110, 70)
    // at once, while the window's own event waits in the queue with (10, 20).
    Platform_InjectDesktopPointer(Window_GetClientX() + x, Window_GetClientY() + y);
    Platform_InjectPointerReport(x, y);
}

void Platform_InjectPointerReport(int x, int y) {
    g_mouseX = x;
    g_mouseY = y;
    WindowEvent e{};
    e.kind = WINDOW_EVENT_MOUSE_MOVE;
    e.x = x;
    e.y = y;
    g_queue.push_back(e);
}

void Platform_InjectDesktopPointer(int x, int y) {
    g_desktopSet = true;
    g_desktopX = x;
    g_desktopY = y;
}

bool Inject_DesktopPointer(int* x, int* y) {
    if (!g_desktopSet) return false;
    *x = g_desktopX;
    *y = g_desktopY;
    return true;
}

void Platform_InjectMouseButton(int button, bool down) {
    WindowEvent e{};
    e.kind = down ? WINDOW_EVENT_MOUSE_DOWN : WINDOW_EVENT_MOUSE_UP;
    e.a = button;
    // The place is fixed when the button is injected, so later moves don't alter a queued click.
    // Platform_InjectDesktopPointer alone doesn't change it.
    e.x = g_mouseX;
    e.y = g_mouseY;
    g_queue.push_back(e);
}

void Platform_InjectWheel(int delta) {
    WindowEvent e{};
    e.kind = WINDOW_EVENT_WHEEL;
    e.a = delta;
    g_queue.push_back(e);
}

void Platform_InjectFocus(bool gained) {
    WindowEvent e{};
    e.kind = WINDOW_EVENT_FOCUS;
    e.flag = gained;
    g_queue.push_back(e);
}

void Platform_InjectDialogAnswer(bool confirm, const char* text, const char* password) {
    InjectedDialogAnswer a{};
    a.confirm = confirm;
    // Null becomes empty text, and anything longer than 8193 bytes is cut to leave room for the
    // terminator.
    snprintf(a.text, sizeof a.text, "%s", text ? text : "");
    snprintf(a.password, sizeof a.password, "%s", password ? password : "");
    g_answers.push_back(a);
}

bool Platform_TakeDialogAnswer(InjectedDialogAnswer* out) {
    if (g_answers.empty()) return false;
    // A null out still uses up the answer.
    if (out) *out = g_answers.front();
    g_answers.pop_front();
    return true;
}

int Platform_PendingDialogAnswers() { return (int)g_answers.size(); }

void Inject_Drain() {
    // Handling an event may inject more (a dialog's own keys): those wait for the next pump.
    std::deque<WindowEvent> events;
    // Swapping also keeps the loop valid, since a push onto the deque being walked would
    // invalidate its iterators.
    events.swap(g_queue);
    for (const WindowEvent& e : events) Window_HandleEvent(e);
}

void Platform_InjectReset() {
    g_queue.clear();
    g_answers.clear();
    memset(g_keyNow, 0, sizeof g_keyNow);
    memset(g_keyWentDown, 0, sizeof g_keyWentDown);
    g_numLock = false;
    g_mouseX = g_mouseY = 0;
    g_desktopSet = false;
    // Detaching must come before the clear, which would lose the joystick pointers and instance
    // ids. Slots already detached are passed over.
    for (size_t i = 0; i < g_pads.size(); ++i) Platform_InjectPadDetach((int)i);
    g_pads.clear();
}

int Platform_InjectPadAttach(const InjectPadDesc& d) {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return -1;
    SDL_VirtualJoystickDesc desc;
    memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (d.kind == INJECT_PAD_CONTROLLER) {
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = 15;
        desc.button_mask = (1u << 15) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    } else {
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        // Negative counts become 0 first; cast directly, -1 would turn into 65535.
        desc.naxes = (Uint16)(d.axes < 0 ? 0 : d.axes);
        desc.nbuttons = (Uint16)(d.buttons < 0 ? 0 : d.buttons);
        desc.nhats = (Uint16)(d.hats < 0 ? 0 : d.hats);
    }
    desc.vendor_id = d.vendor;
    desc.product_id = d.product;
    desc.name = d.name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    InjectedPad pad;
    pad.live = true;
    pad.instance = SDL_JoystickGetDeviceInstanceID(index);
    pad.joystick = SDL_JoystickOpen(index);
    g_pads.push_back(pad);
    return (int)g_pads.size() - 1;
}

bool Platform_InjectPadSet(int handle, int part, int index, int value) {
    InjectedPad* pad = Pad(handle);
    if (!pad || !pad->joystick) return false;
    int result = -1;
    switch (part) {
        case INJECT_PAD_BUTTON: result = SDL_JoystickSetVirtualButton(pad->joystick, index, value ? 1 : 0); break;
        case INJECT_PAD_AXIS:
            // Clamped before the cast, or 40000 would wrap to -25536.
            if (value < -32768) value = -32768;
            if (value > 32767) value = 32767;
            result = SDL_JoystickSetVirtualAxis(pad->joystick, index, (Sint16)value);
            break;
        case INJECT_PAD_HAT: result = SDL_JoystickSetVirtualHat(pad->joystick, index, (Uint8)value); break;
        default: return false;
    }
    // A real pad's driver queues every change as an event when it happens; a virtual one only
    // reports the value it holds at the next update. Updating now queues this change, so a press
    // and release given before the next frame arrive as two events, as a real pad's would.
    if (result == 0) SDL_JoystickUpdate();
    return result == 0;
}

void Platform_InjectPadDetach(int handle) {
    InjectedPad* pad = Pad(handle);
    if (!pad) return;
    // Marked dead before anything else, so the handle is refused from here on even when the
    // joystick subsystem has already stopped.
    pad->live = false;
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    if (pad->joystick) SDL_JoystickClose(pad->joystick);
    pad->joystick = nullptr;
    int index = DeviceIndexOf(pad->instance);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}
