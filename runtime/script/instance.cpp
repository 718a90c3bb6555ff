/*
 * Keeps the table of instances by id and carries out changes to an instance's object, sprite,
 * depth and motion. Setters that affect the collision box set INST_BBOX_DIRTY and call
 * Collision_MarkBBoxDirty, so the box is recomputed later and not here. A change of object, depth
 * or activation alters the fields at once but hands the move between lists to the Run_Queue
 * functions; RelinkObject completes a change of object. Motion is held twice, as hspeed and vspeed
 * and as speed and direction, and the motion setters recompute one pair from the other.
 */
#include "script/instance.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "assets/layers.h"
#include "assets/sprite.h"
#include "core/collision.h"
#include "core/game_data.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "physics/physics.h"
#include "script/variables.h"
#include "objectmodel/object_model.h"

int64_t g_StageCounter = 0;

namespace {
std::unordered_map<int, CInstance*> g_idMap;

// Game code looks instances up by id many times a step, mostly the same few hundred: a
// direct-mapped table in front of the map answers those without the map's division and node walk.
// An entry always agrees with the map (set on insert and found lookups, cleared on removal), so
// the map stays the one record, and the order of a walk over it is untouched.
struct IdCacheEntry {
    // -1 marks an empty slot, so negative ids must stay out of the cache: a lookup of -1 would
    // match every empty slot.
    int id = -1;
    CInstance* inst = nullptr;
};
// Must stay a power of two, since CacheEntry masks with size - 1. Id 100001 falls in slot 673, as
// does id 101025; whichever was found or inserted last holds the slot.
constexpr int kIdCacheSize = 1024;
IdCacheEntry g_idCache[kIdCacheSize];

inline IdCacheEntry& CacheEntry(int id) { return g_idCache[(unsigned)id & (kIdCacheSize - 1)]; }

void ClearIdCache() {
    for (IdCacheEntry& e : g_idCache) e = IdCacheEntry{};
}
}  // namespace

CInstance* Instance_FindById(int id) {
    if (id < 0) return nullptr;
    IdCacheEntry& e = CacheEntry(id);
    if (e.id == id) return e.inst;
    auto it = g_idMap.find(id);
    if (it == g_idMap.end()) return nullptr;
    e = IdCacheEntry{id, it->second};
    return it->second;
}
void InstanceIdMap_Insert(int id, CInstance* inst) {
    // An id already present gets the new pointer; the instance it named before is not deleted.
    g_idMap[id] = inst;
    if (id >= 0) CacheEntry(id) = IdCacheEntry{id, inst};
}
bool InstanceIdMap_Remove(int id) {
    // The slot may hold another id that shares it, so it is cleared only when it holds this one.
    // Left in place, the entry would keep handing out the removed pointer.
    if (id >= 0 && CacheEntry(id).id == id) CacheEntry(id) = IdCacheEntry{};
    return g_idMap.erase(id) > 0;
}
int InstanceIdMap_Count() { return (int)g_idMap.size(); }
void InstanceIdMap_Clear() {
    g_idMap.clear();
    ClearIdCache();
}

// The pointers are copied out and both tables emptied before the first delete, so a lookup made
// while a destructor runs finds nothing instead of an instance already freed.
void Instance_DestroyAll() {
    std::vector<CInstance*> all;
    all.reserve(g_idMap.size());
    for (auto& kv : g_idMap) all.push_back(kv.second);
    g_idMap.clear();
    ClearIdCache();
    for (CInstance* inst : all) delete inst;
}
// Walks a copy, so fn may insert or remove ids without upsetting the iteration. Instances added by
// fn are not visited, and fn must not delete one that is still to come in the copy.
void InstanceIdMap_ForEach(void (*fn)(CInstance*, void*), void* ctx) {
    std::vector<CInstance*> all;
    all.reserve(g_idMap.size());
    for (auto& kv : g_idMap) all.push_back(kv.second);
    for (CInstance* i : all) fn(i, ctx);
}


static void UpdatePlainDraw(CInstance* inst) {
    // Exact comparison with the default scales, angle, blend and alpha: a scale of 0.999 already
    // clears the flag.
    bool plain = inst->image_xscale == 1 && inst->image_yscale == 1 && inst->image_angle == 0 &&
                 inst->image_blend == 0xFFFFFF && inst->image_alpha == 1;
    if (plain) inst->flags |= INST_PLAIN_DRAW; else inst->flags &= ~(uint32_t)INST_PLAIN_DRAW;
}

CInstance::CInstance(float nx, float ny, int newId, int objectIndex, bool link)
    : QxObjectBase(Variable_InstanceSlotCount(), VALUE_UNSET) {
    objectKind = QX_KIND_INSTANCE;
    UseSlotLayout(SlotLayout_ForObject(objectIndex, slotCount));
    creationStep = g_StageCounter;
    // The array has no default in the class, so it is filled here; left unset, RunningAlarms would
    // read garbage.
    for (int i = 0; i < 12; ++i) alarmSteps[i] = -1;
    SetObjectIndex(objectIndex, link);
    x = nx;
    y = ny;
    id = newId;
    xstart = xprevious = nx;
    ystart = yprevious = ny;
    UpdatePlainDraw(this);
    // A game instance shows its builtin variables as accessor members under the object model.
    if (link && g_NewObjectModel) JS_AddInstanceAccessors(this);
}

CInstance::~CInstance() {
    Run_ForgetInstance(this);
    delete physicsObject;
    physicsObject = nullptr;
    delete pathTimeline;
    pathTimeline = nullptr;
    Collision_RemoveInstance(this);
    if (object) Object_RemoveInstance(object, this);
    // Between ChangeObject and RelinkObject the instance still sits in the lists of its former
    // object, which would otherwise keep a pointer to freed memory.
    if (previousObject) Object_RemoveInstance(previousObject, this);
    object = nullptr;
    InstanceVars_Free(this);
}

// Takes the object's defaults at once, unlike ChangeObject, which defers the relinking. With link
// false the instance gets the same values but does not enter the object's instance lists.
void CInstance::SetObjectIndex(int index, bool link) {
    if (object) {
        Object_RemoveInstance(object, this);
        object = nullptr;
    }
    object_index = index == -1 ? 0 : index;
    CObject* obj = Object_FindByIndex(index);
    // An unknown index leaves object null and the mask, depth, flags and sprite as they were.
    if (!obj) return;
    // Set before SetSolid below, which reads the flags of the new object to decide whether a
    // non-solid instance stays in the collision index.
    object = obj;
    if (link) Object_AddInstance(obj, this);
    mask_index = obj->maskIndex;
    depth = (float)obj->depth;
    SetSolid((obj->flags & OBJ_SOLID) != 0);
    if (obj->flags & OBJ_VISIBLE) flags |= INST_VISIBLE; else flags &= ~(uint32_t)INST_VISIBLE;
    if (obj->flags & OBJ_PERSISTENT) flags |= INST_PERSISTENT; else flags &= ~(uint32_t)INST_PERSISTENT;
    SetSpriteIndex(obj->spriteIndex);
    // SetSpriteIndex returns early when the sprite is unchanged, yet the mask may differ, so the
    // box is marked here in either case.
    flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(this);
}

void CInstance::SetSolid(bool on) {
    if (on) {
        flags |= INST_SOLID | INST_BBOX_DIRTY;
        Collision_MarkBBoxDirty(this);
        return;
    }
    flags &= ~(uint32_t)INST_SOLID;
    // An object that is one side of a collision event, or that a collision query named (or a query
    // entered every object), keeps its instances in the index whether they are solid or not.
    bool kept = Collision_AllObjectsEntered() || (object && (object->flags & (OBJ_HAS_COLLISION_EVENTS | OBJ_QUERIED)));
    if (!kept) Collision_RemoveInstance(this);
}

// Copies the state of other, id included, without entering this instance in the id map. The
// physics body, previousObject and creationStep are not copied.
void CInstance::AssignFrom(const CInstance* other, bool link) {
    if (object) Object_RemoveInstance(object, this);
    // sprite_index is written directly below, without the reset SetSpriteIndex would do.
    frameCountCache = -1;
    id = other->id;
    sprite_index = other->sprite_index;
    image_index = other->image_index;
    image_speed = other->image_speed;
    image_xscale = other->image_xscale;
    image_yscale = other->image_yscale;
    image_angle = other->image_angle;
    image_alpha = other->image_alpha;
    image_blend = other->image_blend;
    mask_index = other->mask_index;
    depth = other->depth;
    x = other->x; y = other->y; xstart = other->xstart; ystart = other->ystart;
    xprevious = other->xprevious; yprevious = other->yprevious;
    direction = other->direction; speed = other->speed; friction = other->friction;
    gravity_direction = other->gravity_direction; gravity = other->gravity;
    hspeed = other->hspeed; vspeed = other->vspeed;
    bbox_left = other->bbox_left; bbox_top = other->bbox_top;
    bbox_right = other->bbox_right; bbox_bottom = other->bbox_bottom;
    object_index = other->object_index;
    object = other->object;
    if (object && link) Object_AddInstance(object, this);
    for (int i = 0; i < 12; ++i) alarmSteps[i] = other->alarmSteps[i];
    // Needs both the new object and the copied steps in place, as it sets the bits in that
    // object's mask.
    NoteAlarmsPending(RunningAlarms());
    InstanceVars_CopyFrom(this, other);
    flags = other->flags;
    // The copied flag says dirty, but this instance has not been reported as such itself.
    if (flags & INST_BBOX_DIRTY) Collision_MarkBBoxDirty(this);
    if (other->pathTimeline) {
        // Each instance owns its record and deletes it in the destructor, so the contents are
        // copied and not the pointer.
        if (!pathTimeline) pathTimeline = new InstancePathTimeline;
        *pathTimeline = *other->pathTimeline;
        if (pathTimeline->pathPosition < 0) pathTimeline->pathPosition = 0;
        if (pathTimeline->pathPosition > 1) pathTimeline->pathPosition = 1;
    }
    creationCode = other->creationCode;
    preCreateCode = other->preCreateCode;
    layerId = other->layerId;
}

// Bits are only added, because other instances of the object share the mask. Alarm 3 sets bit
// value 8; the twelve alarms fit in 16 bits.
void CInstance::NoteAlarmsPending(uint32_t bits) {
    if (!bits) return;
    if (object) object->alarmsPending |= (uint16_t)bits;
    if (previousObject) previousObject->alarmsPending |= (uint16_t)bits;
}

void CInstance::SetPosition(float nx, float ny) {
    if (nx == x && ny == y) return;
    x = nx;
    y = ny;
    flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(this);
}

void CInstance::SetSpriteIndex(int index) {
    if (index == sprite_index) return;
    frameCountCache = -1;
    sprite_index = index;
    const CSprite* sprite = Sprite_Get(index);
    int frames = sprite ? sprite->frameCount : 0;
    // With 4 frames, an image_index of 3.9 is kept and 4.2 goes back to 0. Without a sprite the
    // count is 0, which resets any index from 0 up.
    if ((int)image_index >= frames) image_index = 0;
    flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(this);
}

void CInstance::SetMaskIndex(int index) {
    if (index == mask_index) return;
    mask_index = index;
    flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(this);
}

void CInstance::SetDepth(float d) {
    if (d == depth) return;
    depth = d;
    Run_QueueDepthChange(this);
}

void CInstance::ChangeObject(int index) {
    Run_QueueObjectChange(this);
    // Only the first change is remembered. Going from A to B to C before relinking keeps A here,
    // the one whose lists hold the instance; B never had it.
    if (!previousObject) previousObject = object;
    object_index = index;
    object = Object_FindByIndex(index);
    if (!object) return;
    CObject* obj = object;
    mask_index = obj->maskIndex;
    if (!g_Version2) {
        depth = (float)obj->depth;
        Run_QueueDepthChange(this);
    }
    SetSolid((obj->flags & OBJ_SOLID) != 0);
    if (obj->flags & OBJ_VISIBLE) flags |= INST_VISIBLE; else flags &= ~(uint32_t)INST_VISIBLE;
    if (obj->flags & OBJ_PERSISTENT) flags |= INST_PERSISTENT; else flags &= ~(uint32_t)INST_PERSISTENT;
    SetSpriteIndex(obj->spriteIndex);
    Instance_RecreatePhysicsBody(this, Run_Room);
    flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(this);
}

void CInstance::RelinkObject() {
    if (previousObject) Object_RemoveInstance(previousObject, this);
    previousObject = nullptr;
    // The instance may already sit in its new object's lists when it changed back and forth.
    if (object) {
        Object_RemoveInstance(object, this);
        Object_AddInstance(object, this);
    }
    // Taking the instance out and inserting it again places it by its current depth. A deactivated
    // one is not put on the active list.
    if (!(flags & INST_DEACTIVATED) && Run_Room) {
        DepthList_Remove(&Run_Room->active, this);
        DepthList_Insert(&Run_Room->active, this);
    }
}

void CInstance::SetDeactivated(bool on) {
    bool was = (flags & INST_DEACTIVATED) != 0;
    if (was && !on) Collision_MarkBBoxDirty(this);
    if (on) flags |= INST_DEACTIVATED; else flags &= ~(uint32_t)INST_DEACTIVATED;
    // The flag has changed already, so IsActive answers correctly at once; setting the same state
    // again queues nothing.
    if (was != on) Run_QueueActivationChange(this);
}

// Angles within this distance of a whole number are taken as that number, so that the
// usual directions come out exact.
static float Snap(double v) {
    // Speeds pass through here too: 89.99999 becomes 90, while 89.9 is kept.
    double r = std::round(v);
    return (float)(std::fabs(v - r) < 0.0001 ? r : v);
}

void CInstance::UpdateSpeedDirection() {
    double d;
    if (hspeed == 0) {
        // y grows downwards, so a positive vspeed points to 270. With both parts 0 the direction
        // falls to 0, whereas SetSpeed(0) keeps it.
        d = vspeed > 0 ? 270 : (vspeed < 0 ? 90 : 0);
    } else {
        double a = std::atan2((double)vspeed, (double)hspeed) * 180.0 / M_PI;
        // Turns the downward angle of atan2 into one counted upwards: (1, -1) gives -45 and so 45,
        // (1, 1) gives 45 and so 315.
        d = a <= 0 ? -a : 360 - a;
    }
    d = Snap(d);
    // Snap can round 359.99999 up to 360, which must read as 0.
    d = std::fmod(d, 360.0);
    direction = (float)d;
    speed = Snap(std::sqrt((double)hspeed * hspeed + (double)vspeed * vspeed));
    flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(this);
}

void CInstance::UpdateHVSpeed() {
    double rad = direction * M_PI / 180.0;
    hspeed = Snap(std::cos(rad) * speed);
    vspeed = Snap(-std::sin(rad) * speed);
    flags |= INST_BBOX_DIRTY;
    Collision_MarkBBoxDirty(this);
}

void CInstance::SetHspeed(float v) {
    if (v == hspeed) return;
    hspeed = v;
    UpdateSpeedDirection();
}

void CInstance::SetVspeed(float v) {
    if (v == vspeed) return;
    vspeed = v;
    UpdateSpeedDirection();
}

void CInstance::SetSpeed(float v) {
    if (v == speed) return;
    speed = v;
    UpdateHVSpeed();
}

void CInstance::SetDirection(float v) {
    double d = std::fmod((double)v, 360.0);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (d < 0) d += 360;
    direction = (float)d;
    UpdateHVSpeed();
}

void CInstance::ApplyFrictionGravity() {
    if (friction != 0) {
        float s = speed;
        float n = s > 0 ? s - friction : s + friction;
        // Friction never reverses the motion: speed 0.3 with friction 0.5 would give -0.2 and
        // stops at 0 instead. A negative speed is drawn up towards 0 the same way.
        if ((s > 0 && n < 0) || (s < 0 && n > 0)) {
            speed = 0;
            UpdateHVSpeed();
        } else if (s != 0) {
            speed = n;
            UpdateHVSpeed();
        }
    }
    if (gravity != 0) {
        double rad = gravity_direction * M_PI / 180.0;
        hspeed = (float)(hspeed + std::cos(rad) * gravity);
        vspeed = (float)(vspeed - std::sin(rad) * gravity);
        // At 270 degrees the cosine is about -1.8e-16, so hspeed may pick up a trace of it; Snap
        // still brings the direction out as 270.
        UpdateSpeedDirection();
    }
}

// Adding 2 at direction 90 to a motion of (3, 0) gives (3, -2), so speed becomes about 3.61 and
// direction about 33.7.
void CInstance::AddMotion(float dir, float sp) {
    double rad = dir * M_PI / 180.0;
    hspeed = (float)(hspeed + std::cos(rad) * sp);
    vspeed = (float)(vspeed - std::sin(rad) * sp);
    UpdateSpeedDirection();
}

int CInstance::GetImageNumber() const {
    const CSprite* sprite = Sprite_Get(sprite_index);
    return sprite ? sprite->frameCount : 0;
}
