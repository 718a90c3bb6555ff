/*
 * Turns camera rectangles into view and projection matrices, hands them to the graphics core and
 * keeps the cameras in one slot table. A change to a rectangle marks the camera for rebuild;
 * Update moves it after its target or runs its script, and Apply rebuilds if needed and sends out
 * the area and matrices. Lookups by id go through two shortcuts, the last slot found and the
 * cameras of the room's views, before the table is searched. Those shortcuts hold plain pointers
 * and indices, so they must be refreshed whenever cameras are deleted. Rooms start with RoomStart
 * and finish with RoomEnd, which removes the cameras cloned for the room.
 */
#include "assets/camera.h"

#include <cmath>
#include <initializer_list>
#include <cstring>
#include <vector>

#include "core/game_data.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "data/buffer.h"
#include "graphics/batch.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/matrix.h"
#include "script/instance.h"
#include "script/scripts.h"
#include "script/value.h"

int g_ViewCurrent = 0;

namespace {
constexpr float DEG_TO_RAD = 0.017453292f;

// The slots own the cameras; active and viewCache only borrow them. viewCache holds the default
// camera at 0 and the camera of view i at i + 1. cachedIndex is the slot last placed or found, and
// searchStart is where the hunt for a free slot begins. The table starts with one empty slot
// because it grows by doubling, which would leave a size of zero unchanged.
struct Manager {
    CCamera* active = nullptr;
    CInstance* scriptInstance = nullptr;
    std::vector<CCamera*> slots = std::vector<CCamera*>(1, nullptr);
    CCamera* viewCache[9] = {};
    int searchStart = 0;
    int cachedIndex = -1;
};
Manager g_M;
int g_defaultCamera = -1;
int64_t g_frame = 0;

// Ready-built 2D cameras for Camera_SetViewArea. They live outside the slot table, so they have no
// id and lookups do not find them. A negative lastUsed marks an entry as empty.
constexpr int CACHE_SIZE = 16;
CCamera g_cache[CACHE_SIZE];
bool g_cacheInitialised = false;

void InitCache() {
    if (g_cacheInitialised) return;
    g_cacheInitialised = true;
    for (CCamera& c : g_cache) c.lastUsed = -1;
}

void Copy16(float* dst, const float* src) { memcpy(dst, src, 16 * sizeof(float)); }

// A camera turned within the x-y plane still counts as is2D, so its angle has to be tested as
// well. Camera_CreateDefault installs this as the page entry code's rotation test.
bool ActiveViewRotated() {
    const CCamera* c = g_M.active;
    return c && (!c->is2D || c->angle != 0);
}

// The first instance of the object's own list that is neither destroyed nor deactivated.
CInstance* FirstLiveInstance(int objectIndex) {
    CObject* obj = Object_FindByIndex(objectIndex);
    if (!obj) return nullptr;
    for (InstListNode* n = obj->ownInstances.first; n && n->inst; n = n->next)
        if (!(n->inst->flags & (INST_DEAD | INST_DEACTIVATED))) return n->inst;
    return nullptr;
}

// Drops the active pointer and the cached index if they refer to this camera, but leaves viewCache
// alone. RefreshViewCache has to run afterwards, as it does in Destroy, RoomEnd and ApplySaved, or
// viewCache may keep a deleted camera.
void DestroySlot(int slot) {
    CCamera* c = g_M.slots[(size_t)slot];
    if (!c) return;
    if (g_M.active == c) g_M.active = nullptr;
    if (g_M.cachedIndex == slot) g_M.cachedIndex = -1;
    delete c;
    g_M.slots[(size_t)slot] = nullptr;
}

bool WriteS32(IBuffer* b, int32_t v) {
    RValue r = RValue_Real(v);
    return b->Write(BUFFER_S32, &r) == 0;
}
bool WriteF32(IBuffer* b, float v) {
    RValue r = RValue_Real(v);
    return b->Write(BUFFER_F32, &r) == 0;
}
// A failed read gives 0 in out and false; the value is freed on both paths.
bool ReadValue(IBuffer* b, int type, double* out) {
    RValue r = RValue_Undefined();
    // Integers come back as integer values, reals as reals.
    bool ok = b->Read(type, &r) == 0;
    *out = ok ? RValue_ToReal(&r) : 0;
    RValue_Free(&r);
    return ok;
}
// Going through a double loses nothing, since a double holds every 32-bit integer exactly.
bool ReadS32(IBuffer* b, int32_t* out) {
    double d;
    if (!ReadValue(b, BUFFER_S32, &d)) return false;
    *out = (int32_t)d;
    return true;
}
bool ReadF32(IBuffer* b, float* out) {
    double d;
    if (!ReadValue(b, BUFFER_F32, &d)) return false;
    *out = (float)d;
    return true;
}
}  // namespace

// ---- CCamera ----

CCamera::CCamera() {
    // Identity matrices have 0 at proj[11], so a new camera is not perspective and its first
    // RebuildView makes a 2D view.
    for (float* m : {proj, view, viewProj, invProj, invView, invViewProj}) Matrix_SetIdentity(m);
}

// Must run after view or proj has changed. is2D requires exact zeros in the terms that would bring
// in perspective or mix depth with x and y. Since p[11] is also what IsPerspective tests, a
// perspective projection is not 2D. Turning the view within the plane leaves v[2] and v[6] at
// zero, so a rotated 2D camera keeps is2D.
static void UpdateProducts(CCamera* c) {
    Matrix_Multiply(c->viewProj, c->view, c->proj);
    Copy16(c->invViewProj, c->viewProj);
    Matrix_Inverse(c->invViewProj);
    const float* p = c->proj;
    const float* v = c->view;
    c->is2D = p[11] == 0 && p[4] == 0 && p[8] == 0 && p[1] == 0 && p[9] == 0 && p[2] == 0 && p[6] == 0 && v[2] == 0 &&
              v[6] == 0;
}

void CCamera::SetViewMat(const float* m) {
    Copy16(view, m);
    Copy16(invView, m);
    Matrix_Inverse(invView);
    UpdateProducts(this);
}

void CCamera::SetProjMat(const float* m) {
    Copy16(proj, m);
    Copy16(invProj, m);
    Matrix_Inverse(invProj);
    UpdateProducts(this);
}

// The eye stands 16000 in front of the z = 0 plane with a depth range of 32000, so world depths
// from -16000 to 16000 are in view. The angle only turns the up vector: 0 degrees gives (0, 1) and
// 90 degrees gives (-1, 0).
void CCamera::BuildView2D(float cx, float cy) {
    float a = angle * -DEG_TO_RAD;
    const float eye[3] = {cx, cy, -16000.0f}, at[3] = {cx, cy, 0.0f};
    const float up[3] = {(float)std::sin((double)a), (float)std::cos((double)a), 0.0f};
    float v[16], p[16];
    Matrix_BuildLookAt(v, eye, at, up);
    Matrix_BuildOrtho(p, width, height, 0.0f, 32000.0f);
    SetViewMat(v);
    SetProjMat(p);
    // The matrices now match the rectangle; leaving the flag set would have the next use overwrite
    // any matrix set in between.
    rebuild = false;
}

// The eye's distance equals the width, so that the rectangle at z = 0 fills the view. For 640 by
// 480 the eye is at z = -640 and the projection gets 1 by -0.75 at distance 1, which scales to 640
// by 480 at the plane. A zero width gives a height of 0 instead of a division by zero.
void CCamera::BuildViewPerspective(float cx, float cy) {
    float a = angle * -DEG_TO_RAD;
    const float eye[3] = {cx, cy, -width}, at[3] = {cx, cy, 0.0f};
    const float up[3] = {(float)std::sin((double)a), (float)std::cos((double)a), 0.0f};
    float v[16], p[16];
    Matrix_BuildLookAt(v, eye, at, up);
    Matrix_BuildPerspective(p, 1.0f, width != 0 ? -height / width : 0.0f, 1.0f, 32000.0f);
    SetViewMat(v);
    SetProjMat(p);
    rebuild = false;
}

// IsPerspective reads the projection still in place, so a rebuild keeps the kind of camera it was.
void CCamera::RebuildView() {
    float cx = x + width * 0.5f, cy = y + height * 0.5f;
    if (IsPerspective()) BuildViewPerspective(cx, cy); else BuildView2D(cx, cy);
}

void CCamera::Apply() {
    if (rebuild) RebuildView();
    float ax, ay, aw, ah, aa;
    // No single rectangle describes a perspective view, so the whole room is given as the area, or
    // 1 by 1 without a room.
    if (IsPerspective()) {
        ax = ay = 0;
        aw = Run_Room ? (float)Run_Room->width : 1.0f;
        ah = Run_Room ? (float)Run_Room->height : 1.0f;
        aa = 0;
    } else {
        // The area is worked out from the matrices, not from x, y, width and height, so that
        // matrices set directly by a script count too. The first two rows carry the clip axes into
        // the world, and clip space runs from -1 to 1, so twice a row's length is the size: a row
        // of (320, 0, 0) means a width of 640.
        const float* M = invViewProj;
        float lw = M[0] * M[0] + M[1] * M[1] + M[2] * M[2];
        float lh = M[4] * M[4] + M[5] * M[5] + M[6] * M[6];
        aw = lw > 0 ? 2.0f * std::sqrt(lw) : 0.0f;
        ah = lh > 0 ? 2.0f * std::sqrt(lh) : 0.0f;
        // Entries 12 and 13 of the inverse view are the eye's position, the middle of the area.
        // With the eye at x = 320 and a width of 640 the left edge is 0.
        ax = invView[12] - aw * 0.5f;
        ay = invView[13] - ah * 0.5f;
        float c = ah != 0 ? M[5] * 2.0f / ah : 1.0f;
        // Rounding can push the cosine just past 1, for which acos gives NaN.
        c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
        double e = std::acos((double)c);
        // acos covers only 0 to 180 degrees, so the sign of M[4] picks the other half of the
        // circle: an arc of 90 degrees with M[4] negative becomes 270.
        aa = (float)(M[4] < 0 ? (2 * 3.14159265358979 - e) / (2 * 3.14159265358979) * 360.0 : e * 180.0 / 3.14159265358979);
    }
    // The graphics core keeps the area and derives the view bounds; the camera's matrices replace
    // the ones it builds for the area.
    GR_SetViewArea(ax, ay, aw, ah, aa);
    // The y column is negated in a copy, so the camera's own projection and the inverses made from
    // it stay in step.
    float flipped[16];
    Copy16(flipped, proj);
    flipped[1] = -flipped[1];
    flipped[5] = -flipped[5];
    flipped[9] = -flipped[9];
    flipped[13] = -flipped[13];
    GR_SetMatrices(nullptr, view, flipped);
}

void CCamera::Update() {
    // An update script takes the place of following: with one set, the target is ignored.
    if (updateScript != -1) {
        RunScript(updateScript);
    } else if (target >= 0 && Run_Room) {
        CInstance* inst = nullptr;
        // Values above 99999 name one instance; lower ones are an object index, for which the
        // first live instance is followed.
        if (target > 99999) {
            inst = Instance_FindById(target);
            if (inst && (inst->flags & (INST_DEAD | INST_DEACTIVATED))) inst = nullptr;
        } else {
            inst = FirstLiveInstance(target);
        }
        if (inst) {
            float x0 = x, y0 = y, hw = width * 0.5f, hh = height * 0.5f;
            inst->RefreshBoundingBox();
            float ix = std::floor(inst->x), iy = std::floor(inst->y);
            float nx, ny;
            // When the borders leave no free space between them, the view is centred on the
            // instance.
            if (width <= borderX * 2) {
                nx = ix - hw;
            } else {
                nx = ix - borderX;
                // The view moves only when the instance enters a border. With x = 100, width 640
                // and border 200, an instance at 400 leaves x at 100, one at 600 gives 600 + 200 -
                // 640 = 160, and one at 250 gives 50.
                if (!(x0 > nx)) nx = ix + borderX > x0 + width ? ix + borderX - width : x0;
            }
            if (height <= borderY * 2) {
                ny = iy - hh;
            } else {
                ny = iy - borderY;
                if (!(y0 > ny)) ny = iy + borderY > y0 + height ? iy + borderY - height : y0;
            }
            float rw = (float)Run_Room->width, rh = (float)Run_Room->height;
            // The far edge is checked last and wins, so a view wider than the room gets a negative
            // position: 640 in a room of 320 ends at -320.
            if (nx < 0) nx = 0;
            if (width + nx > rw) nx = rw - width;
            if (ny < 0) ny = 0;
            if (height + ny > rh) ny = rh - height;
            // A negative speed means no limit, and 0 holds the view still. Otherwise a step is cut
            // to the speed: from 100 towards 160 at speed 10 gives 110. The limit comes after the
            // room clamp, so a view outside the room returns to it step by step.
            if (speedX >= 0) {
                if (x0 > nx && speedX < x0 - nx) nx = x0 - speedX;
                if (x0 < nx && speedX < nx - x0) nx = speedX + x0;
            }
            if (speedY >= 0) {
                if (y0 > ny && speedY < y0 - ny) ny = y0 - speedY;
                if (y0 < ny && speedY < ny - y0) ny = speedY + y0;
            }
            x = nx;
            y = ny;
            if (IsPerspective()) BuildViewPerspective(x + hw, y + hh); else BuildView2D(x + hw, y + hh);
        }
    }
    // Catches a rebuild still pending when no target was followed, such as a position set by the
    // update script.
    if (rebuild) RebuildView();
}

// Outside the new object model the script runs on the manager's own instance, which RoomStart
// makes and RoomEnd deletes; without an instance the call does nothing. The event context's object
// holds the camera's id while the script runs and is put back afterwards.
void CCamera::RunScript(int script) {
    if (script == -1) return;
    CInstance* self = g_NewObjectModel ? Scripts_GlobalInstance() : g_M.scriptInstance;
    if (!self) return;
    int32_t savedObject = g_EventContext.object;
    g_EventContext.object = id;
    RValue result = RValue_Undefined();
    Script_RunByIndex(script, self, self, 0, &result, nullptr);
    RValue_Free(&result);
    g_EventContext.object = savedObject;
}

// Copies only the matrices and the rectangle. Id, target, scripts, speeds, borders and flags stay,
// so a camera filled from the 2D cache keeps its identity.
void CCamera::CopyFrom(const CCamera* o) {
    Copy16(proj, o->proj);
    Copy16(view, o->view);
    Copy16(viewProj, o->viewProj);
    Copy16(invProj, o->invProj);
    Copy16(invView, o->invView);
    Copy16(invViewProj, o->invViewProj);
    x = o->x;
    y = o->y;
    width = o->width;
    height = o->height;
    angle = o->angle;
}

// ---- Manager ----

namespace CCameraManager {

// Looks for a hole from searchStart on and doubles the table if there is none: with 4 full slots
// the camera goes to slot 4 of 8. The slot becomes the camera's id and the cached index.
static CCamera* PlaceInFreeSlot(CCamera* c) {
    int slot = -1;
    for (size_t i = (size_t)(g_M.searchStart < 0 ? 0 : g_M.searchStart); i < g_M.slots.size(); ++i)
        if (!g_M.slots[i]) {
            slot = (int)i;
            break;
        }
    if (slot < 0) {
        slot = (int)g_M.slots.size();
        g_M.slots.resize(g_M.slots.size() * 2, nullptr);
    }
    g_M.slots[(size_t)slot] = c;
    c->id = slot;
    g_M.cachedIndex = slot;
    return c;
}

CCamera* CreateCamera() { return PlaceInFreeSlot(new CCamera()); }

// Takes ownership in every case. A slot of -1 means the next free one, a lower number deletes the
// camera, and a camera already in the slot is destroyed.
void Insert(CCamera* camera, int slot) {
    if (!camera) return;
    if (slot == -1) {
        PlaceInFreeSlot(camera);
        return;
    }
    if (slot < 0) {
        delete camera;
        return;
    }
    if ((size_t)slot >= g_M.slots.size()) {
        size_t grown = g_M.slots.size() * 2;
        // Doubling may fall short of a distant slot: 8 slots grow to 16 for slot 10, but to 116
        // for slot 100.
        if (grown <= (size_t)slot) grown = (size_t)slot + 16;
        g_M.slots.resize(grown, nullptr);
    }
    DestroySlot(slot);
    g_M.slots[(size_t)slot] = camera;
    camera->id = slot;
}

void Destroy(int id) {
    int slot = FindIndex(id);
    if (slot < 0) return;
    DestroySlot(slot);
    RefreshViewCache();
}

// The cached slot is trusted only after its camera's id has been compared; a full search that
// succeeds moves the cache to the new slot.
int FindIndex(int id) {
    if (id == -1) return -1;
    int c = g_M.cachedIndex;
    if (c >= 0 && (size_t)c < g_M.slots.size() && g_M.slots[(size_t)c] && g_M.slots[(size_t)c]->id == id) return c;
    for (size_t i = 0; i < g_M.slots.size(); ++i)
        if (g_M.slots[i] && g_M.slots[i]->id == id) return g_M.cachedIndex = (int)i;
    return -1;
}

CCamera* GetCamera(int id) {
    if (id == -1) return nullptr;
    int c = g_M.cachedIndex;
    if (c >= 0 && (size_t)c < g_M.slots.size() && g_M.slots[(size_t)c] && g_M.slots[(size_t)c]->id == id)
        return g_M.slots[(size_t)c];
    for (CCamera* v : g_M.viewCache)
        if (v && v->id == id) return v;
    int slot = FindIndex(id);
    return slot >= 0 ? g_M.slots[(size_t)slot] : nullptr;
}

// An unknown id, or -1, leaves no camera active.
CCamera* SetActive(int id) { return g_M.active = GetCamera(id); }
CCamera* GetActiveCamera() { return g_M.active; }

void RefreshViewCache() {
    // The cache is cleared first so that the lookups below search the slots themselves.
    for (CCamera*& v : g_M.viewCache) v = nullptr;
    // Filled in a local array and copied over at the end, so the lookups do not meet a half-filled
    // cache.
    CCamera* cache[9] = {};
    cache[0] = GetCamera(g_defaultCamera);
    if (Run_Room)
        for (int i = 0; i < 8; ++i) cache[i + 1] = GetCamera(Run_Room->views[i].cameraId);
    memcpy(g_M.viewCache, cache, sizeof cache);
}

// The slots are emptied but the table keeps its size, and searchStart is left as it was.
void Clear() {
    for (size_t i = 0; i < g_M.slots.size(); ++i) {
        delete g_M.slots[i];
        g_M.slots[i] = nullptr;
    }
    g_M.active = nullptr;
    g_M.scriptInstance = nullptr;
    g_M.cachedIndex = -1;
    for (CCamera*& v : g_M.viewCache) v = nullptr;
}

// The template pointer stays valid while CreateCamera grows the table, because only the pointers
// to cameras move. The matrices go through the setters, so the inverses, the product and is2D are
// worked out anew.
int CloneCamera(int id) {
    CCamera* t = GetCamera(id);
    if (!t) return -1;
    CCamera* c = CreateCamera();
    c->SetProjMat(t->proj);
    c->SetViewMat(t->view);
    c->x = t->x;
    c->y = t->y;
    c->width = t->width;
    c->height = t->height;
    c->speedX = t->speedX;
    c->speedY = t->speedY;
    c->borderX = t->borderX;
    c->borderY = t->borderY;
    c->angle = t->angle;
    c->target = t->target;
    c->beginScript = t->beginScript;
    c->endScript = t->endScript;
    c->updateScript = t->updateScript;
    c->kept = t->kept;
    // Lets RoomEnd delete the clone unless it is marked as kept.
    c->roomOwned = true;
    return c->id;
}

// The template is not marked as room-owned, so RoomEnd leaves it for later rooms to clone.
int CreateFromRoomView(const RoomView& v) {
    CCamera* c = CreateCamera();
    c->x = v.xview;
    c->y = v.yview;
    c->width = v.wview;
    c->height = v.hview;
    c->speedX = (float)v.hspeed;
    c->speedY = (float)v.vspeed;
    c->borderX = (float)v.hborder;
    c->borderY = (float)v.vborder;
    c->target = v.object;
    c->angle = 0;
    c->BuildView2D(c->x + c->width * 0.5f, c->y + c->height * 0.5f);
    return c->id;
}

void RoomStart() {
    if (!g_M.scriptInstance) g_M.scriptInstance = new CInstance(0, 0, 0, -1, false);
    RefreshViewCache();
}

// Only slots from searchStart on are visited, and of those only room-owned cameras that are not
// kept are deleted. The view cache is emptied at the end; lookups then go to the slots until it is
// refreshed.
void RoomEnd() {
    delete g_M.scriptInstance;
    g_M.scriptInstance = nullptr;
    for (size_t i = (size_t)(g_M.searchStart < 0 ? 0 : g_M.searchStart); i < g_M.slots.size(); ++i) {
        CCamera* c = g_M.slots[i];
        if (!c || !c->roomOwned || c->kept) continue;
        DestroySlot((int)i);
        RefreshViewCache();
    }
    for (CCamera*& v : g_M.viewCache) v = nullptr;
}

// Relies on cachedIndex still naming the last template placed, so it has to run before other
// lookups move it. With templates up to slot 12 the search then starts at 12, finds it taken and
// goes on to 13.
void RoomsLoaded() { g_M.searchStart = g_M.cachedIndex < 0 ? 0 : g_M.cachedIndex; }
int SlotCount() { return (int)g_M.slots.size(); }

// ReadSaved reads the same values in the same order, so the two must change together. Each slot
// writes a flag, and a used one adds the id, 96 matrix entries, 9 floats and 6 integers: 113
// four-byte values, or 452 bytes.
void SaveAll(IBuffer* b) {
    WriteS32(b, (int32_t)g_M.slots.size());
    for (CCamera* c : g_M.slots) {
        WriteS32(b, c ? 1 : 0);
        if (!c) continue;
        WriteS32(b, c->id);
        for (const float* m : {c->proj, c->view, c->viewProj, c->invProj, c->invView, c->invViewProj})
            for (int k = 0; k < 16; ++k) WriteF32(b, m[k]);
        for (float f : {c->x, c->y, c->width, c->height, c->speedX, c->speedY, c->borderX, c->borderY, c->angle})
            WriteF32(b, f);
        for (int32_t v : {c->target, c->beginScript, c->endScript, c->updateScript, (int32_t)c->is2D,
                          (int32_t)c->rebuild})
            WriteS32(b, v);
    }
}

// Owns its cameras until ApplySaved hands them to the slot table.
struct SavedCameras {
    std::vector<CCamera*> cameras;
};

void FreeSaved(SavedCameras* saved) {
    if (!saved) return;
    for (CCamera* c : saved->cameras) delete c;
    delete saved;
}

SavedCameras* ReadSaved(IBuffer* b) {
    auto* saved = new SavedCameras;
    // Each entry takes at least its four-byte flag.
    int32_t count;
    int64_t left = (int64_t)b->m_Size - (int64_t)b->m_Position;
    if (!ReadS32(b, &count) || count < 0 || count > left / 4) {
        FreeSaved(saved);
        return nullptr;
    }
    // Marks the ids seen so far. It is grown only after the id has passed the range check, so a
    // damaged id cannot ask for a huge table.
    std::vector<bool> taken;
    for (int32_t i = 0; i < count; ++i) {
        int32_t present;
        if (!ReadS32(b, &present)) {
            FreeSaved(saved);
            return nullptr;
        }
        if (!present) continue;
        auto* c = new CCamera();
        // Added before its fields are read, so that FreeSaved also deletes a camera whose record
        // breaks off.
        saved->cameras.push_back(c);
        // After the first failed read ok stays false and the remaining reads are skipped, so one
        // test at the end covers them all.
        bool ok = ReadS32(b, &c->id);
        for (float* m : {c->proj, c->view, c->viewProj, c->invProj, c->invView, c->invViewProj})
            for (int k = 0; k < 16 && ok; ++k) ok = ReadF32(b, &m[k]);
        for (float* f : {&c->x, &c->y, &c->width, &c->height, &c->speedX, &c->speedY, &c->borderX, &c->borderY,
                         &c->angle})
            if (ok) ok = ReadF32(b, f);
        int32_t is2D = 1, rebuild = 0;
        for (int32_t* v : {&c->target, &c->beginScript, &c->endScript, &c->updateScript, &is2D, &rebuild})
            if (ok) ok = ReadS32(b, v);
        // Ids are slots: a stored id past any sane slot count is damage, not a camera, and two
        // cameras cannot share a slot.
        if (!ok || c->id < 0 || c->id > 1 << 20 || ((size_t)c->id < taken.size() && taken[(size_t)c->id])) {
            FreeSaved(saved);
            return nullptr;
        }
        if ((size_t)c->id >= taken.size()) taken.resize((size_t)c->id + 1, false);
        taken[(size_t)c->id] = true;
        c->is2D = is2D != 0;
        c->rebuild = rebuild != 0;
    }
    return saved;
}

// ReadSaved has made sure that the ids are valid and distinct, so Insert puts each camera in its
// own slot without displacing another from the record.
void ApplySaved(SavedCameras* saved) {
    for (size_t i = 0; i < g_M.slots.size(); ++i) DestroySlot((int)i);
    g_M.active = nullptr;
    g_M.cachedIndex = -1;
    if (saved) {
        for (CCamera* c : saved->cameras) Insert(c, c->id);
        // The slot table owns the cameras now, so the record is deleted directly and not through
        // FreeSaved, which would delete them too.
        saved->cameras.clear();
        delete saved;
    }
    RefreshViewCache();
}

bool LoadAll(IBuffer* b) {
    SavedCameras* saved = ReadSaved(b);
    ApplySaved(saved);
    return saved != nullptr;
}

}  // namespace CCameraManager

void Camera_CreateDefault() {
    PageEntry_ViewIsRotated = ActiveViewRotated;
    g_defaultCamera = CCameraManager::CreateCamera()->id;
}

// Gives -1 once the default camera has been destroyed, even though the stored id remains.
int Camera_GetDefaultId() { return CCameraManager::GetCamera(g_defaultCamera) ? g_defaultCamera : -1; }

void Camera_SetDefaultId(int id) {
    if (CCameraManager::GetCamera(id)) g_defaultCamera = id;
}

void Camera_NextFrame() { ++g_frame; }

// A 2D camera is served from the cache when an entry matches the area, and is otherwise built and
// stored there. Any other camera gets perspective matrices for the area and bypasses the cache.
void Camera_SetViewArea(float x, float y, float w, float h, float angle, CCamera* camera) {
    if (!camera) return;
    InitCache();
    if (camera->is2D) {
        for (CCamera& e : g_cache) {
            if (e.lastUsed < 0) continue;
            if (std::fabs(e.height - h) <= CompareEpsilon && std::fabs(e.width - w) <= CompareEpsilon &&
                std::fabs(e.x - x) <= CompareEpsilon && std::fabs(e.y - y) <= CompareEpsilon &&
                std::fabs(e.angle - angle) <= CompareEpsilon) {
                // Marks the entry as fresh, so that it is not the next one to be replaced.
                e.lastUsed = g_frame;
                camera->CopyFrom(&e);
                camera->Apply();
                return;
            }
        }
        camera->x = x;
        camera->y = y;
        camera->width = w;
        camera->height = h;
        camera->angle = angle;
        camera->BuildView2D(x + w * 0.5f, y + h * 0.5f);
        camera->Apply();
        CCamera* slot = nullptr;
        // An empty entry is taken first; with none left, the entry with the smallest frame number,
        // unused the longest, is overwritten.
        for (CCamera& e : g_cache)
            if (e.lastUsed < 0) {
                slot = &e;
                break;
            }
        if (!slot) {
            slot = &g_cache[0];
            for (CCamera& e : g_cache)
                if (e.lastUsed < slot->lastUsed) slot = &e;
        }
        slot->CopyFrom(camera);
        slot->lastUsed = g_frame;
        return;
    }
    float cx = x + w * 0.5f, cy = y + h * 0.5f, a = angle * -DEG_TO_RAD;
    const float eye[3] = {cx, cy, -w}, at[3] = {cx, cy, 0.0f};
    const float up[3] = {(float)std::sin((double)a), (float)std::cos((double)a), 0.0f};
    float v[16], p[16];
    Matrix_BuildLookAt(v, eye, at, up);
    camera->SetViewMat(v);
    // The same set-up as in BuildViewPerspective, with zero widths guarded: 640 by 480 gives 1 and
    // -0.75. The camera's own x, y, width and height are not changed on this path.
    Matrix_BuildPerspective(p, w != 0 ? w / w : 1.0f, w != 0 ? -(h / w) : 0.0f, 1.0f, 32000.0f);
    camera->SetProjMat(p);
    camera->Apply();
    // Apply gives the whole room as the area of a perspective camera; this call puts the requested
    // rectangle in its place.
    GR_SetViewArea(x, y, w, h, angle);
    // The area call built its own matrices; the camera's stay in force.
    float flipped[16];
    memcpy(flipped, camera->proj, sizeof flipped);
    flipped[1] = -flipped[1];
    flipped[5] = -flipped[5];
    flipped[9] = -flipped[9];
    flipped[13] = -flipped[13];
    GR_SetMatrices(nullptr, camera->view, flipped);
}

// Returns null when there is no default camera; in that case no area is set and no camera stays
// active.
CCamera* Camera_SetDefaultViewArea(float x, float y, float w, float h, float angle) {
    CCamera* c = CCameraManager::GetCamera(g_defaultCamera);
    Camera_SetViewArea(x, y, w, h, angle, c);
    CCameraManager::SetActive(g_defaultCamera);
    return c;
}
