/*
 * Keeps the game's surfaces in a map by id, each backed by a render-target texture, together with
 * the stack that saves the viewport, the view area and the four target slots when slot 0 is set.
 * Creation, resizing and freeing go through the texture table, pushes and pops through the device,
 * and draws look the id up and pass its texture on. The functions share one global record, which
 * also holds the application surface's id, recorded size and pending resize. Each successful push
 * on slot 0 needs one pop to restore the set-up. Queued draws are flushed before targets change or
 * pixels are read.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/console.h"
#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/image_bitmap.h"
#include "graphics/texture.h"
#include "script/code.h"

namespace {
// Callers give angles in degrees while the texture drawing takes radians: 90 becomes about 1.5708.
constexpr float DEG_TO_RAD = 0.017453292f;

// The set-up as it was before a push, which the matching pop puts back. The view holds left, top,
// width, height and angle in the order GR_SetViewArea takes them; the targets are surface ids,
// with -1 for an empty slot.
struct StackEntry {
    int viewport[4];
    float view[5];
    bool orthographic;
    int targets[4];
};

struct SurfaceState {
    // Ordered by id; the map owns its records.
    std::map<int, Surface*> surfaces;
    // Only climbs, so the id of a freed surface is not handed out again until Surface_Reset puts
    // the counter back to 0.
    int nextId = 0;
    // The surface ids bound to the four target slots; -1 means the slot holds no surface.
    int current[4] = {-1, -1, -1, -1};
    // Entries 0 to depth - 1 are live, and the newest is at depth - 1.
    StackEntry stack[SURFACE_STACK_MAX];
    int depth = 0;
    // SURFACE_NONE is negative while the counter starts at 0, so it does not match a surface when
    // no application surface is set.
    int application = SURFACE_NONE;
    // Kept apart from the surface's own record, because the width and height questions for the
    // application surface are answered from here.
    int applicationWidth = -1, applicationHeight = -1;
    // One request at most is held; a newer one replaces the size of an older one not yet taken.
    bool resizePending = false;
    int requestedWidth = 0, requestedHeight = 0;
    bool depthDisabled = false;
};
SurfaceState g_Surfaces;

DeviceTexture* DeviceOf(const Surface* s) { return s ? GR_Texture_GetHandle(s->texture) : nullptr; }

// The application surface is drawn all over every frame: a device told so spends nothing on
// keeping its pixels.
void MarkFrameTarget(const Surface* s) {
    // The flag sits on the device texture and not on the surface, so it has to be set again
    // whenever the application surface gets a new texture.
    if (DeviceTexture* t = DeviceOf(s)) t->flags |= DT_FRAME_TARGET;
}

// Overwrites the texture number without freeing the old one, so the caller frees that first. The
// size asked for is recorded even if the device could not make the texture.
void MakeTexture(Surface* s, int width, int height) {
    // Every kind is an ordinary colour target here: the device has no other formats for surfaces.
    s->texture = GR_Texture_CreateRenderTarget(width, height, true, false, 4);
    s->width = width;
    s->height = height;
    if (s->id == g_Surfaces.application) {
        MarkFrameTarget(s);
        // Without a usable texture the application surface is recorded as 1 x 1, so code dividing
        // by its size does not meet a zero: asking for 0 x 720 records 1 x 1.
        bool made = GR_Texture_GetHandle(s->texture) != nullptr && width > 0 && height > 0;
        g_Surfaces.applicationWidth = made ? width : 1;
        g_Surfaces.applicationHeight = made ? height : 1;
    }
}

int CreateWith(int width, int height, int id) {
    Surface* s;
    if (id == -1) {
        while (g_Surfaces.surfaces.count(g_Surfaces.nextId)) ++g_Surfaces.nextId;
        id = g_Surfaces.nextId++;
        // The map owns this record until Surface_Free, Surface_FreeAll or Surface_Reset deletes
        // it.
        s = new Surface{id, -1, 0, 0};
        g_Surfaces.surfaces[id] = s;
    } else {
        // An existing surface keeps its id and its record, so pointers to the record stay valid;
        // only the texture is replaced, and its picture is lost.
        s = Surface_Get(id);
        if (!s) return -1;
        // After Surface_ReleaseTexture the texture is already -1, and this test keeps it from
        // being freed twice.
        if (s->texture >= 0) GR_Texture_Free(s->texture);
    }
    MakeTexture(s, width, height);
    return id;
}
}  // namespace

int Surface_Create(int width, int height, int id) { return CreateWith(width, height, id); }

int Surface_CreateSpecial(int width, int height, int id, int kind) {
    (void)kind;
    return CreateWith(width, height, id);
}

// The pointer is borrowed from the map and dangles once the surface is freed.
Surface* Surface_Get(int id) {
    auto it = g_Surfaces.surfaces.find(id);
    return it == g_Surfaces.surfaces.end() ? nullptr : it->second;
}

bool Surface_Exists(int id) { return Surface_Get(id) != nullptr; }
int Surface_Count() { return (int)g_Surfaces.surfaces.size(); }

int Surface_GetWidth(int id) {
    // Answered before the lookup, so the recorded size is given even when the surface has no
    // record.
    if (id == g_Surfaces.application) return g_Surfaces.applicationWidth;
    Surface* s = Surface_Get(id);
    return s ? s->width : -1;
}

int Surface_GetHeight(int id) {
    if (id == g_Surfaces.application) return g_Surfaces.applicationHeight;
    Surface* s = Surface_Get(id);
    return s ? s->height : -1;
}

int Surface_GetTexture(int id) {
    Surface* s = Surface_Get(id);
    return s ? s->texture : -1;
}

// Saved targets count as well as current ones, since a later pop would bind them again. An id of
// -1 matches whenever a slot is empty, so callers have to screen it out first.
bool Surface_IsInStack(int id) {
    for (int t : g_Surfaces.current)
        if (t == id) return true;
    for (int i = 0; i < g_Surfaces.depth; ++i)
        for (int t : g_Surfaces.stack[i].targets)
            if (t == id) return true;
    return false;
}

// Frees the texture but keeps the record, with texture -1, so that a resize can give the same id a
// new one. Null when there is no such surface.
Surface* Surface_ReleaseTexture(int id) {
    for (int t : g_Surfaces.current)
        if (t == id) {
            // A surface that is a current target is popped before its texture goes. The pop
            // rewrites the array this loop walks, so the loop ends straight after it.
            Surface_PopTarget();
            break;
        }
    Surface* s = Surface_Get(id);
    if (!s) return nullptr;
    if (s->texture >= 0) GR_Texture_Free(s->texture);
    s->texture = -1;
    return s;
}

void Surface_Free(int id, bool force) {
    if (id == g_Surfaces.application && !force) return;
    if (!Surface_Exists(id)) return;
    // Queued draws may still use this texture, so they go out before it is freed.
    GR_Batch_Flush();
    Surface_ReleaseTexture(id);
    auto it = g_Surfaces.surfaces.find(id);
    if (it == g_Surfaces.surfaces.end()) return;
    delete it->second;
    g_Surfaces.surfaces.erase(it);
}

void Surface_FreeAll() {
    for (auto& [id, s] : g_Surfaces.surfaces) {
        for (int t : g_Surfaces.current)
            if (t == id) {
                // The pop works on ids alone and does not look surfaces up, which matters here
                // because the map still holds pointers to records already deleted.
                Surface_PopTarget();
                break;
            }
        if (s->texture >= 0) GR_Texture_Free(s->texture);
        delete s;
    }
    // The map is emptied only after the walk. The id counter is not reset, so new surfaces get ids
    // not used before.
    g_Surfaces.surfaces.clear();
    g_Surfaces.application = SURFACE_NONE;
}

bool Surface_Resize(int id, int width, int height) {
    // A saved or current target must keep its texture, so this check comes before anything is
    // released.
    if (Surface_IsInStack(id)) {
        RuntimeError_Report(
            "Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
            "surface stack.",
            false);
        return false;
    }
    Surface* s = Surface_ReleaseTexture(id);
    if (!s) return false;
    // The old size goes with the old texture; Surface_Create then takes its existing-id path and
    // records the new one.
    s->width = s->height = 0;
    if (id == g_Surfaces.application) g_Surfaces.applicationWidth = g_Surfaces.applicationHeight = 1;
    return Surface_Create(width, height, id) >= 0;
}

// Binds a surface to a target slot. The checks come first, so a missing surface, a missing texture
// or a full stack is refused before the stack entry is written.
bool Surface_PushTarget(int slot, int id) {
    if (slot < 0 || slot > 3) return false;
    SurfaceState& st = g_Surfaces;
    // Setting the target that is already bound changes nothing on the device, so the batch can go
    // on collecting.
    if (id != st.current[slot]) {
        if (!GR_Device()) return false;
        GR_Batch_Flush();
    }
    Surface* s = Surface_Get(id);
    if (!s) {
        Runtime_RaiseError("Trying to set a surface target that does not exist.");
        return false;
    }
    DeviceTexture* texture = DeviceOf(s);
    if (!texture) return false;
    // A target the device could not make (a side past its limit) is refused quietly instead of
    // drawing into the window.
    if (GR_Device()) GR_D3D_EnsureResident(texture, false, -1);
    if (!GR_D3D_IsResident(texture)) return false;
    // With a maximum of 17, a push at depth 16 fills the last entry and one at depth 17 is
    // refused.
    if (st.depth > SURFACE_STACK_MAX - 1) {
        Runtime_RaiseError(
            "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    // Slots 1 to 3 write no entry of their own. The entry of the last slot 0 push holds all four
    // targets, so its pop undoes them too: after slot 0 and then slot 1 are set, one pop restores
    // both.
    if (slot != 0) {
        if (id == st.current[slot]) return true;
        st.current[slot] = id;
        return GR_SetRenderTarget(slot, texture);
    }
    // The entry is filled while the old set-up is still in force; once the target and view change
    // below, it could no longer be read.
    StackEntry& e = st.stack[st.depth++];
    GR_GetDeviceViewport(e.viewport);
    GR_GetViewArea(e.view);
    e.orthographic = GR_ProjectionIsOrthographic();
    memcpy(e.targets, st.current, sizeof e.targets);
    // Setting the surface that already is the target writes an entry for the matching reset and
    // changes nothing else.
    if (id == st.current[0]) return true;
    // The device keeps its own stack of targets, which grows only when slot 0 really changes.
    if (!GR_PushRenderTargets()) {
        Runtime_RaiseError(
            "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (!GR_SetRenderTarget(0, texture)) return false;
    GR_SetViewport(0, 0, s->width, s->height);
    // One view unit is one pixel, with the origin at the top left: a 320 x 180 surface gets the
    // view 0, 0, 320, 180 without rotation.
    GR_SetViewArea(0.0f, 0.0f, (float)s->width, (float)s->height, 0.0f);
    st.current[0] = id;
    ViewBounds_Invalidate();
    return true;
}

bool Surface_PopTarget() {
    SurfaceState& st = g_Surfaces;
    if (st.depth == 0) {
        Runtime_RaiseError("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    const StackEntry& e = st.stack[st.depth - 1];
    // Compares all four slots, so a change in slots 1 to 3 since the push is enough to make the
    // device restore its targets.
    bool differs = false;
    for (int slot = 3; slot >= 0; --slot)
        if (st.current[slot] != e.targets[slot]) differs = true;
    if (differs) {
        if (!GR_Device()) return false;
        GR_Batch_Flush();
        if (!GR_PopRenderTargets()) return false;
    }
    // The entry is given up only after the device has popped, so a failure above leaves the stack
    // as it was. The reference e stays readable, since nothing overwrites the entry before the
    // next push.
    --st.depth;
    memcpy(st.current, e.targets, sizeof st.current);
    // With unchanged targets the viewport and the view are left as they are now.
    if (!differs) return true;
    GR_SetViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
    GR_SetViewArea(e.view[0], e.view[1], e.view[2], e.view[3], e.view[4]);
    ViewBounds_Invalidate();
    return true;
}

bool Direct_surface_set_target(int id) { return Surface_PushTarget(0, id); }

int Surface_CurrentTarget(int slot) { return (slot >= 0 && slot <= 3) ? g_Surfaces.current[slot] : -1; }
int Surface_StackDepth() { return g_Surfaces.depth; }

uint32_t* Surface_ReadPixels(int id, int x, int y, int width, int height) {
    if (!GR_Device() || width <= 0 || height <= 0) return nullptr;
    GR_Batch_Flush();
    DeviceTexture* texture = DeviceOf(Surface_Get(id));
    if (!texture) return nullptr;
    // Only logs; the read goes on. The sums are made in 64 bits, so a large x plus the width
    // cannot overflow.
    if (x < 0 || y < 0 || (int64_t)x + width > texture->width || (int64_t)y + height > texture->height)
        Console_Debug("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y, width,
                      height);
    // The read fills what lies outside the texture with 0; wholly outside there is nothing to read.
    uint32_t* pixels = GR_D3D_ReadTexturePixels(texture, x, y, width, height);
    // When the read gives nothing, the caller still gets a block of zeros it can free, up to
    // 268435456 pixels; 8192 x 8192 is 67108864 and fits. A larger rectangle gives null.
    if (!pixels && (int64_t)width * height <= (int64_t)1 << 28) pixels = (uint32_t*)calloc((size_t)width * height, 4);
    return pixels;
}

bool Surface_ChangedRows(int id, uint64_t mark, int* width, int* height, std::vector<ChangedSpan>* rows,
                         uint64_t* next) {
    if (!GR_Device()) return false;
    GR_Batch_Flush();
    DeviceTexture* texture = DeviceOf(Surface_Get(id));
    if (!texture || texture->width <= 0 || texture->height <= 0) return false;
    // One span per texture row is required, so that the index in the list is the row number. The
    // size is written only on success.
    if (!GR_D3D_ChangedRows(texture, mark, rows, next) || rows->size() != (size_t)texture->height) return false;
    *width = texture->width;
    *height = texture->height;
    return true;
}

const uint32_t* Surface_HeldPixels(int id) {
    if (!GR_Device()) return nullptr;
    GR_Batch_Flush();
    DeviceTexture* texture = DeviceOf(Surface_Get(id));
    return texture ? GR_D3D_HeldPixels(texture) : nullptr;
}

CBitmap32* Surface_GrabBitmap(int id, int x, int y, int width, int height) {
    uint32_t* pixels = Surface_ReadPixels(id, x, y, width, height);
    if (!pixels) return nullptr;
    // No free follows, because the pixel block goes over to the bitmap here.
    return CBitmap32::Adopt(pixels, width, height);
}

bool Surface_DrawSimple(int id, float x, float y) {
    Surface* s = Surface_Get(id);
    return s && GR_Texture_DrawSimple(s->texture, x, y);
}

bool Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    Surface* s = Surface_Get(id);
    return s && GR_Texture_Draw(s->texture, 0.0f, 0.0f, x, y, xscale, yscale, angle * DEG_TO_RAD, colour, alpha);
}

bool Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    Surface* s = Surface_Get(id);
    return s && GR_Texture_DrawGeneral(s->texture, left, top, width, height, x, y, xscale, yscale, angle * DEG_TO_RAD,
                                       c1, c2, c3, c4, alpha);
}

bool Surface_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha) {
    Surface* s = Surface_Get(id);
    if (!s) {
        RuntimeError_Report("Trying to use non-existing surface.", false);
        return false;
    }
    return GR_Texture_DrawPart(s->texture, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
}

bool Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha) {
    Surface* s = Surface_Get(id);
    if (!s) return false;
    // Nothing to draw counts as success. Written as a negated comparison, the test also catches
    // NaN, and the checks on the surface's size keep the divisions below from dividing by zero.
    if (!(width > 0.0f) || !(height > 0.0f) || s->width <= 0 || s->height <= 0) return true;
    // The scale is the wanted size over the surface's own: 640 wanted from a width of 320 gives 2.
    return GR_Texture_Draw(s->texture, 0.0f, 0.0f, x, y, width / (float)s->width, height / (float)s->height, 0.0f,
                           colour, alpha);
}

bool Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool tileHorizontal, bool tileVertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                       float alpha) {
    Surface* s = Surface_Get(id);
    return s && GR_Texture_DrawTiled(s->texture, 0.0f, 0.0f, x, y, xscale, yscale, tileHorizontal, tileVertical,
                                     regionLeft, regionTop, regionWidth, regionHeight, colour, alpha);
}

void Surface_SetApplicationSurface(int id) {
    // The id is stored even if no such surface exists; the recorded size then keeps its former
    // value.
    g_Surfaces.application = id;
    Surface* s = Surface_Get(id);
    if (s) {
        MarkFrameTarget(s);
        g_Surfaces.applicationWidth = s->width;
        g_Surfaces.applicationHeight = s->height;
    }
}

int Surface_GetApplicationSurface() { return g_Surfaces.application; }

void Surface_RequestApplicationResize(int width, int height) {
    g_Surfaces.requestedWidth = width;
    g_Surfaces.requestedHeight = height;
    g_Surfaces.resizePending = true;
}

bool Surface_TakeApplicationResize(int* width, int* height) {
    if (!g_Surfaces.resizePending) return false;
    // Each request is handed out once: the next call returns false until another request is made.
    g_Surfaces.resizePending = false;
    *width = g_Surfaces.requestedWidth;
    *height = g_Surfaces.requestedHeight;
    return true;
}

void Surface_SetDepthDisabled(bool disabled) {
    g_Surfaces.depthDisabled = disabled;
    // The device is told as well as the record, which is what Surface_DepthDisabled answers from.
    GR_SetSurfaceDepthEnabled(!disabled);
}

bool Surface_DepthDisabled() { return g_Surfaces.depthDisabled; }

void Surface_Reset() {
    // The map holds plain pointers, so the records are deleted by hand. Unlike Surface_FreeAll,
    // this frees no texture and pops no target.
    for (auto& [id, s] : g_Surfaces.surfaces) delete s;
    g_Surfaces.surfaces.clear();
    bool depthDisabled = g_Surfaces.depthDisabled;
    g_Surfaces = SurfaceState{};
    // The depth setting is carried across; everything else starts again from its default.
    g_Surfaces.depthDisabled = depthDisabled;
}
