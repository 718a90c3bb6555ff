// Virtual keys: rectangles in GUI space that act as a key or a mouse button while the pointer
// presses inside them. They come from options.ini or from scripts, are drawn over the frame when
// shown, and travel with the saved game state.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "assets/room_draw.h"
#include "data/buffer.h"
#include "data/ini_file.h"
#include "graphics/batch.h"
#include "graphics/display.h"
#include "graphics/window_mapping.h"
#include "input/input.h"
#include "input/input_private.h"
#include "script/constants.h"

namespace {
// Keeps a fixed table of screen rectangles and turns touches on them into key and mouse button
// input. Slots are filled from the options, by calls or from a saved state; flag bit 1 marks a key
// that can press, bit 2 one that is drawn, and zero flags a free slot. An update maps the touch
// points to GUI space, builds a mask with one bit per pressed slot and compares it with the mask
// of the update before to find presses and releases. The table, g_slotCount and g_previousMask
// belong together, so code that replaces the whole table must set all three.
VirtualKey g_keys[IO_VIRTUAL_KEY_SLOTS];
// The search, the update, the drawing and the saving stop at this count. Loading a smaller saved
// table lowers it, and a reset restores the full size.
int g_slotCount = IO_VIRTUAL_KEY_SLOTS;
uint32_t g_previousMask = 0;
char g_texture[256] = "";

constexpr int32_t SAVE_TAG = 852;
constexpr int PRESS_MASK_BITS = 32;

// Integer fields from a file or a script: sums wrap as 32-bit numbers rather than overflow.
int32_t Wrap(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }

int32_t ConstantByte(const char* name) {
    // The options may ask for a constant before the constant table has been filled, so an empty
    // table is filled here first.
    if (Code_Constant_Count() == 0) Code_Constant_RegisterBuiltins();
    const RValue* value = Code_Constant_Find(name);
    if (!value) return 0;
    double d = RValue_ToReal(value);
    // Converting a double outside the int range is undefined in C++, so such values and NaN give 0
    // instead. What remains is cut to its low byte: 300 becomes 44.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0) return 0;
    return (int32_t)d & 0xff;
}

bool StartsWith(const char* text, const char* prefix) { return strncasecmp(text, prefix, strlen(prefix)) == 0; }

void ResetTable() {
    for (int i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) {
        g_keys[i] = VirtualKey{};
        g_keys[i].index = (int16_t)i;
    }
    g_slotCount = IO_VIRTUAL_KEY_SLOTS;
    g_previousMask = 0;
}

// Fills in the slot indices during static initialisation. It stands after the table in the same
// source file, so the table's own initialisers have run by then.
struct TableInit {
    TableInit() { ResetTable(); }
} g_tableInit;

// Sets at most one flag per call and never clears one, so several slots can drive the same key. A
// finger that stays on a key for three updates gives pressed, held, held, and then released on the
// fourth.
void Drive(uint8_t* pressed, uint8_t* held, uint8_t* released, bool now, bool edge) {
    if (now && edge) *pressed = 1;
    if (now && !edge) *held = 1;
    if (!now && edge) *released = 1;
}
}  // namespace

void IO_ResetVirtualKeys() {
    ResetTable();
    g_texture[0] = 0;
}

void IO_ReadVirtualButtonOptions(const IniFile* d) {
    if (!d) return;
    int32_t count = d->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    if (const char* texture = d->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr))
        snprintf(g_texture, sizeof g_texture, "%s", texture);
    for (int32_t i = 0; i < count; ++i) {
        int slot = IO_FindFreeVirtualKey();
        // Once the table is full every later button would be skipped: a huge count stops here.
        if (slot < 0) break;
        char section[32];
        snprintf(section, sizeof section, "IO_BUTTON_%d", (int)i);
        VirtualKey& k = g_keys[slot];
        k.x1 = d->ReadInt(section, "X", 0);
        k.y1 = d->ReadInt(section, "Y", 0);
        k.w = d->ReadInt(section, "W", 0);
        k.h = d->ReadInt(section, "H", 0);
        k.u = d->ReadInt(section, "U", 0);
        k.v = d->ReadInt(section, "V", 0);
        // The right and bottom edges are stored ready made and lie outside the key: X 100 with W
        // 50 gives x2 150, and the key covers 100 to 149.
        k.x2 = Wrap((int64_t)k.x1 + k.w);
        k.y2 = Wrap((int64_t)k.y1 + k.h);
        k.key = 0;
        if (const char* key = d->ReadString(section, "KEY", nullptr)) {
            if (StartsWith(key, "VK_")) k.key = ConstantByte(key);
            else if (StartsWith(key, "MB_")) k.key = 0;
            else if (key[0] && !isspace((unsigned char)key[0])) k.key = (unsigned char)key[0];
        }
        k.button = 0;
        if (const char* button = d->ReadString(section, "BUTTON", nullptr))
            if (StartsWith(button, "MB_")) k.button = ConstantByte(button);
        k.flags = 1;
    }
}

int IO_FindFreeVirtualKey() {
    for (int i = 0; i < g_slotCount; ++i)
        if (g_keys[i].flags == 0) return i;
    return -1;
}

// Returns the slot plus one, or -1 when no slot is free, while the functions below that take a
// slot count from 0. The new key can press at once but stays hidden until it is made visible.
int IO_AddVirtualKey(int x, int y, int w, int h, int key) {
    int slot = IO_FindFreeVirtualKey();
    if (slot < 0) return -1;
    VirtualKey& k = g_keys[slot];
    k.x1 = x;
    k.y1 = y;
    k.w = w;
    k.h = h;
    k.x2 = Wrap((int64_t)x + w);
    k.y2 = Wrap((int64_t)y + h);
    // A reused slot still holds the values of the deleted key, so the fields this call has no
    // argument for are cleared.
    k.u = k.v = k.button = 0;
    k.key = key;
    k.flags = 1;
    return slot + 1;
}

// The pointer leads into the live table, so later changes show through it. A free slot still gives
// a pointer, with its flags at 0.
const VirtualKey* IO_GetVirtualKey(int slot) {
    return slot >= 0 && slot < IO_VIRTUAL_KEY_SLOTS ? &g_keys[slot] : nullptr;
}

void IO_DeleteVirtualKey(int slot) {
    if (slot >= 0 && slot < IO_VIRTUAL_KEY_SLOTS) g_keys[slot].flags = 0;
}

void IO_SetVirtualKeyVisible(int slot, bool visible) {
    if (slot < 0 || slot >= IO_VIRTUAL_KEY_SLOTS) return;
    // Bit 2 alone is enough to make the slot count as taken, because the search for a free slot
    // wants all flags at zero.
    if (visible) g_keys[slot].flags |= 2;
    else g_keys[slot].flags &= (uint16_t)~2u;
}

void IO_DeleteAllVirtualKeys() {
    for (VirtualKey& k : g_keys) k.flags = 0;
}

void IO_UpdateVirtualKeys() {
    uint32_t mask = 0;
    TouchPoint* points = IO_MutableStepTouchPoints();
    for (int t = 0; t < IO_TOUCH_POINTS; ++t) {
        TouchPoint& p = points[t];
        // The top bit of the state marks a touch that is to be handled here; other points are left
        // as they are.
        if (!(p.state & (int32_t)0x80000000u)) continue;
        float gx, gy;
        Matrix_TransformXY((float)p.x, (float)p.y, &gx, &gy);
        int ix = std::isfinite(gx) && std::fabs(gx) < 2147483647.0f ? (int)gx : 0;
        int iy = std::isfinite(gy) && std::fabs(gy) < 2147483647.0f ? (int)gy : 0;
        // The pressed mask is 32 bits wide: later slots never press.
        for (int i = 0; i < g_slotCount && i < PRESS_MASK_BITS; ++i) {
            const VirtualKey& k = g_keys[i];
            if ((k.flags & 1) && k.x1 <= ix && ix < k.x2 && k.y1 <= iy && iy < k.y2) mask |= 1u << i;
        }
        // The touch is used up here even if it hit no key, so a later update handles the point
        // only if its state has been set again.
        p.state = 0;
    }
    // A bit is set here where the slot went down or up since the last update. With masks 0101
    // before and 0110 now, changed is 0011: slot 0 was released and slot 1 pressed.
    uint32_t changed = mask ^ g_previousMask;
    IO_StepInput& step = IO_MutableStepInput();
    for (int i = 0; i < g_slotCount && i < PRESS_MASK_BITS; ++i) {
        const VirtualKey& k = g_keys[i];
        if (!(k.flags & 1)) continue;
        bool now = (mask >> i) & 1, edge = (changed >> i) & 1;
        if (k.key > 0 && k.key < IO_KEY_COUNT)
            Drive(&step.keyPressed[k.key], &step.keyDown[k.key], &step.keyReleased[k.key], now, edge);
        else if (k.key == 0 && k.button >= 1 && k.button <= IO_MOUSE_BUTTONS)
            Drive(&step.pressed[0][k.button - 1], &step.down[0][k.button - 1], &step.released[0][k.button - 1], now,
                  edge);
    }
    g_previousMask = mask;
}

void IO_DrawVirtualKeys() {
    int visible = 0;
    for (int i = 0; i < g_slotCount; ++i)
        if (g_keys[i].flags & 2) ++visible;
    if (visible == 0) return;
    int guiW, guiH;
    GUI_GetSetSize(&guiW, &guiH);
    float windowW = (float)Display_GetBackBufferWidth(), windowH = (float)Display_GetBackBufferHeight();
    if (guiW == -1) guiW = (int)windowW;
    if (guiH == -1) guiH = (int)windowH;
    // Both sizes are divisors below. All the early returns come before WindowPixels_Begin, so that
    // it is always matched by its End.
    if (guiW == 0 || guiH == 0) return;
    WindowPixels_Begin();
    int rect[4];
    GR_GetApplicationSurfaceRect(&rect[0], &rect[1], &rect[2], &rect[3]);
    float x0 = (float)rect[0], y0 = (float)rect[1];
    VertexTextured* v =
        (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, WindowPixels_WhiteTexture(), VERTEX_FORMAT_TEXTURED, 6 * visible);
    for (int i = 0; i < g_slotCount && v; ++i) {
        const VirtualKey& k = g_keys[i];
        if (!(k.flags & 2)) continue;
        // Scales GUI units to the picture inside its borders, taking the right border to be as
        // wide as the left. With a GUI 320 wide, a window 1280 wide and x0 160, GUI x 80 becomes
        // 80 / 320 * 960 + 160 = 400.
        float X1 = (float)k.x1 / (float)guiW * (windowW - 2 * x0) + x0;
        float X2 = (float)k.x2 / (float)guiW * (windowW - 2 * x0) + x0;
        float Y1 = (float)k.y1 / (float)guiH * (windowH - 2 * y0) + y0;
        float Y2 = (float)k.y2 / (float)guiH * (windowH - 2 * y0) + y0;
        WindowPixels_Quad(v, X1, Y1, X2, Y2, 0xFFFFFFFFu);
        // Moves on only for drawn keys, so the loop fills exactly the six vertices per visible key
        // that were allocated.
        v += 6;
    }
    WindowPixels_End();
}

void IO_SaveVirtualKeys(IBuffer* buffer) {
    if (!buffer) return;
    auto put = [buffer](int type, int32_t n) {
        RValue v = RValue_Real(n);
        buffer->Write(type, &v);
    };
    put(BUFFER_S32, SAVE_TAG);
    put(BUFFER_S32, g_slotCount);
    // Free slots are written too, so each key comes back in the same slot. The order of the fields
    // must match the one in IO_LoadVirtualKeys.
    for (int i = 0; i < g_slotCount; ++i) {
        const VirtualKey& k = g_keys[i];
        put(BUFFER_S16, (int16_t)k.flags);
        put(BUFFER_S16, k.index);
        for (int32_t field : {k.x1, k.y1, k.x2, k.y2, k.w, k.h, k.u, k.v, k.key, k.button}) put(BUFFER_S32, field);
    }
}

bool IO_LoadVirtualKeys(IBuffer* buffer) {
    if (!buffer) return false;
    bool ok = true;
    auto get = [buffer, &ok](int type) -> int32_t {
        RValue v = RValue_Undefined();
        // The first failed read makes ok false for good, and every later value is then 0, so
        // callers can read a group of fields and check once.
        if (buffer->Read(type, &v) != 0) ok = false;
        double d = ok ? RValue_ToReal(&v) : 0;
        RValue_Free(&v);
        return std::isfinite(d) && std::fabs(d) < 2147483648.0 ? (int32_t)d : 0;
    };
    if (get(BUFFER_S32) != SAVE_TAG || !ok) return false;
    int32_t count = get(BUFFER_S32);
    if (!ok) return false;
    // The table has 128 slots: a saved table that claims more keeps its first 128, and a damaged
    // block leaves the current table as it was.
    VirtualKey loaded[IO_VIRTUAL_KEY_SLOTS];
    int kept = count < 0 ? 0 : count > IO_VIRTUAL_KEY_SLOTS ? IO_VIRTUAL_KEY_SLOTS : count;
    // Entries beyond the kept ones are still read, to leave the buffer at the end of the block. A
    // count far too large stops at the first failed read, and a negative one gives an empty table.
    for (int32_t i = 0; i < count && ok; ++i) {
        VirtualKey k{};
        k.flags = (uint16_t)get(BUFFER_S16);
        k.index = (int16_t)get(BUFFER_S16);
        int32_t* fields[] = {&k.x1, &k.y1, &k.x2, &k.y2, &k.w, &k.h, &k.u, &k.v, &k.key, &k.button};
        for (int32_t* f : fields) *f = get(BUFFER_S32);
        if (i < kept) loaded[i] = k;
    }
    if (!ok) return false;
    for (int i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) {
        if (i < kept) {
            g_keys[i] = loaded[i];
            g_keys[i].index = (int16_t)i;
        } else {
            g_keys[i] = VirtualKey{};
            g_keys[i].index = (int16_t)i;
        }
    }
    g_slotCount = kept;
    // With no remembered presses, a finger that is on a loaded key at the next update counts as a
    // new press.
    g_previousMask = 0;
    return true;
}
