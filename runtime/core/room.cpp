/*
 * Keeps the game's rooms in g_rooms and manages the instances, tiles and layers inside a room.
 * Room_LoadChunk parses rooms from the game data as templates, holding records rather than live
 * instances; AssignFrom can then build live instances from those records. A live instance sits on
 * the active or the deactivated list and is also found through the id map, so creation and removal
 * must keep these in step. Deaths and activation changes are flagged first and carried out later
 * by RemoveDestroyedInstances and ApplyActivation.
 */
#include "core/room.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/background.h"
#include "assets/camera.h"
#include "assets/layers.h"
#include "assets/particles.h"
#include "assets/tiles.h"
#include "core/byte_reader.h"
#include "core/collision.h"
#include "core/game_data.h"
#include "core/int_ptr_map.h"
#include "core/object.h"
#include "core/run.h"
#include "physics/physics.h"
#include "script/code.h"
#include "script/instance.h"

CRoom* Run_Room = nullptr;
int Run_RoomIndex = -1;
int g_PendingRemovals = 0;
int32_t g_LastInstanceId = 100000;
int32_t g_LastTileId = 10000000;

namespace {
// Slots are indexed by room number and may be null. g_roomNames runs parallel and owns its own
// copies of the names; g_roomOrder holds room indexes in playing order, which need not match slot
// order.
std::vector<CRoom*> g_rooms;
std::vector<char*> g_roomNames;
std::vector<int32_t> g_roomOrder;
}

// Coordinates of records are whole pixels; a value outside the int32 range (or NaN) gives 0
// rather than an undefined conversion.
static int32_t Room_ToInt32(double v) {
    // The lower bound lies one below the int32 minimum because the cast truncates toward zero:
    // -2147483648.5 still becomes -2147483648. NaN fails both comparisons, so the negated test
    // catches it.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return (int32_t)v;
}

// --- depth-ordered instance list ---

void DepthList_Insert(InstanceDepthList* list, CInstance* inst) {
    ++list->count;
    // The key is frozen here: a later write to depth leaves the list order valid until the
    // instance is removed and inserted again.
    inst->sortDepth = inst->depth;
    if (!list->first) {
        list->first = list->last = inst;
        inst->next = inst->previous = nullptr;
        return;
    }
    // The search runs from the back and stops at the first key that is not greater. With keys 0
    // and 100, a new instance of depth 0 passes 100 and lands after the old 0, so equal depths
    // keep insertion order.
    CInstance* at = list->last;
    while (at && inst->depth < at->sortDepth) at = at->previous;
    if (!at) {
        inst->previous = nullptr;
        inst->next = list->first;
        list->first->previous = inst;
        list->first = inst;
        return;
    }
    inst->previous = at;
    inst->next = at->next;
    if (at->next) at->next->previous = inst; else list->last = inst;
    at->next = inst;
}

// The count drops without a membership check, so the caller must name the list that holds the
// instance. Both links end null, ready for insertion elsewhere.
void DepthList_Remove(InstanceDepthList* list, CInstance* inst) {
    if (inst->previous) inst->previous->next = inst->next; else if (list->first == inst) list->first = inst->next;
    if (inst->next) inst->next->previous = inst->previous; else if (list->last == inst) list->last = inst->previous;
    inst->next = inst->previous = nullptr;
    --list->count;
}

// --- CRoom ---

CRoom::CRoom() { Layers_InitRoom(this); Clear(); }

// Clean Up runs while the lists, layers and physics world are still whole. Persistent instances
// are passed over here; CleanUpPersistentInstances sends them theirs.
CRoom::~CRoom() {
    if (g_Version2) {
        for (CInstance* i = active.first; i; i = i->next)
            if (!(i->flags & (INST_DEAD | INST_DEACTIVATED | INST_PERSISTENT)))
                Instance_PerformEvent(i, i, EV_CLEANUP, 0);
    }
    // Clean Up events may still use the world; after them it goes, with every body at once.
    delete physicsWorld;
    physicsWorld = nullptr;
    DestroyActiveInstances();
    DestroyDeactivatedInstances();
    free(caption);
    free(name);
    free(creationOrder);
    free(instanceRecords);
    Layers_FreeRoom(this);
    FreeTiles();
    free(tileRecords);
}

// Puts the room back to defaults and frees what it held, except the name. The constructor and
// LoadRoom both call it, so each freed pointer is nulled; a stale one would be freed again by the
// destructor.
void CRoom::Clear() {
    free(caption);
    caption = nullptr;
    width = 640; height = 480; speed = 30;
    persistent = false;
    colour = 0xC0C0C0;
    showColour = true;
    for (auto& b : backgrounds) b = RoomBackground{};
    viewsEnabled = false;
    recordFlag1 = false;
    clearDisplayBuffer = false;
    for (auto& v : views) v = RoomView{};
    physicsEnabled = false;
    delete physicsWorld;
    physicsWorld = nullptr;
    DestroyActiveInstances();
    DestroyDeactivatedInstances();
    free(creationOrder);
    creationOrder = nullptr;
    creationCount = 0;
    free(instanceRecords);
    instanceRecords = nullptr;
    instanceRecordCount = 0;
    FreeTiles();
    free(tileRecords);
    tileRecords = nullptr;
    tileRecordCount = 0;
    // A room built while another runs rebuilds the running room's index from scratch.
    Collision_RebuildIndex(true);
    Collision_SetAllObjectsEntered(false);
}

// Puts an instance on the active list and in the id map. Its depth must be set first, since that
// decides the position; layer, collision and physics entries are the caller's work.
void CRoom::LinkInstance(CInstance* inst) {
    DepthList_Insert(&active, inst);
    InstanceIdMap_Insert(inst->id, inst);
}

CInstance* CRoom::CreateInstance(float x, float y, int objectIndex) {
    CInstance* inst = new CInstance(x, y, ++g_LastInstanceId, objectIndex, true);
    Instance_CreatePhysicsBody(inst, this);
    LinkInstance(inst);
    if (g_Version2) Layer_AddInstance(this, inst);
    Collision_AddInstance(inst);
    return inst;
}

// Takes in an instance built elsewhere under the id it already has. The room owns it from here on
// and deletes it in RemoveInstance or on destruction.
void CRoom::AddInstance(CInstance* inst) {
    if (!inst) return;
    Instance_CreatePhysicsBody(inst, this);
    LinkInstance(inst);
    if (g_Version2) Layer_AddInstance(this, inst);
    Collision_AddInstance(inst);
}

// Appends a record and returns its new id; no live instance appears until AssignFrom builds from
// records. If the array cannot grow, the result is -1 and the old array stays valid.
int CRoom::AddInstanceRecord(float x, float y, int objectIndex) {
    InstanceRecord* grown =
        (InstanceRecord*)realloc(instanceRecords, sizeof(InstanceRecord) * ((size_t)instanceRecordCount + 1));
    if (!grown) return -1;
    instanceRecords = grown;
    const float one = 1.0f, zero = 0.0f;
    InstanceRecord& r = instanceRecords[instanceRecordCount++];
    r.x = Room_ToInt32(x);
    r.y = Room_ToInt32(y);
    r.objectIndex = objectIndex;
    r.id = ++g_LastInstanceId;
    // Records hold code-list indexes; -1 is the list's "no code".
    r.creationCode = -1;
    r.preCreateCode = -1;
    // Scale, speed and angle are kept as raw float bits, so memcpy moves the pattern unconverted,
    // here and when AssignFrom reads it back.
    memcpy(&r.xscaleBits, &one, 4);
    memcpy(&r.yscaleBits, &one, 4);
    memcpy(&r.imageSpeedBits, &one, 4);
    r.imageIndex = 0;
    r.colour = 0xFFFFFFFFu;
    memcpy(&r.angleBits, &zero, 4);
    return r.id;
}

int CRoom::AddTile(int background, int left, int top, int width, int height, float x, float y, float depth,
                   float xscale, float yscale, uint32_t colour) {
    LegacyTile* grown = (LegacyTile*)realloc(tileRecords, sizeof(LegacyTile) * ((size_t)tileRecordCount + 1));
    if (!grown) return -1;
    tileRecords = grown;
    LegacyTile t;
    // A record keeps whole pixels, as a placed tile of the game data does.
    t.x = (float)Room_ToInt32(x);
    t.y = (float)Room_ToInt32(y);
    t.background = background;
    t.left = left;
    t.top = top;
    t.width = width;
    t.height = height;
    t.depth = (float)Room_ToInt32(depth);
    t.id = ++g_LastTileId;
    t.xscale = xscale;
    t.yscale = yscale;
    // Alpha travels in the top byte: 0x80FF0000 gives blend 0xFF0000 and alpha 128 / 255, about
    // 0.5.
    t.blend = (int32_t)(colour & 0xFFFFFF);
    t.alpha = (float)(colour >> 24) / 255.0f;
    t.visible = true;
    tileRecords[tileRecordCount++] = t;
    return t.id;
}

void CRoom::ClearTileRecords() {
    free(tileRecords);
    tileRecords = nullptr;
    tileRecordCount = 0;
}

// Replaces this room's records with copies of those in src. The old arrays are freed first, so src
// must be a different room.
void CRoom::CopyRecordsFrom(const CRoom* src) {
    free(instanceRecords);
    instanceRecords = nullptr;
    instanceRecordCount = 0;
    if (src->instanceRecordCount > 0) {
        instanceRecords = (InstanceRecord*)malloc(sizeof(InstanceRecord) * (size_t)src->instanceRecordCount);
        memcpy(instanceRecords, src->instanceRecords, sizeof(InstanceRecord) * (size_t)src->instanceRecordCount);
        instanceRecordCount = src->instanceRecordCount;
    }
    ClearTileRecords();
    if (src->tileRecordCount > 0) {
        tileRecords = (LegacyTile*)malloc(sizeof(LegacyTile) * (size_t)src->tileRecordCount);
        memcpy(tileRecords, src->tileRecords, sizeof(LegacyTile) * (size_t)src->tileRecordCount);
        tileRecordCount = src->tileRecordCount;
    }
}

CInstance* CRoom::CreateInstanceDepth(float x, float y, float depth, int objectIndex) {
    CInstance* inst = new CInstance(x, y, ++g_LastInstanceId, objectIndex, true);
    inst->depth = depth;
    Instance_CreatePhysicsBody(inst, this);
    LinkInstance(inst);
    if (g_Version2) Layer_AddInstance(this, inst);
    Collision_AddInstance(inst);
    return inst;
}

// A null layer returns null before an id is used up. The layer's depth is set before linking,
// because the list position is taken from it.
CInstance* CRoom::CreateInstanceOnLayer(float x, float y, CLayer* layer, int objectIndex) {
    if (!layer) return nullptr;
    CInstance* inst = new CInstance(x, y, ++g_LastInstanceId, objectIndex, true);
    inst->depth = (float)layer->depth;
    Instance_CreatePhysicsBody(inst, this);
    LinkInstance(inst);
    Layer_AddInstanceTo(this, layer, inst);
    Collision_AddInstance(inst);
    return inst;
}

void CRoom::RemoveInstance(CInstance* inst) {
    Layer_RemoveInstance(this, inst);
    // The id may map to another instance by now, as copies made by AssignFrom keep their source's
    // id. Only an entry that still points here is dropped.
    if (Instance_FindById(inst->id) == inst) InstanceIdMap_Remove(inst->id);
    // The list it is on: a deactivation or an activation waits with the deferred changes (a
    // loaded save may hold an instance whose change still waited).
    DepthList_Remove((inst->flags & INST_ON_INACTIVE_LIST) ? &deactivated : &active, inst);
    delete inst;
}

// Takes an instance off its list without deleting it; the id map and layer entries stay. Both
// lists are searched instead of reading INST_ON_INACTIVE_LIST, and an instance on neither is left
// untouched.
void CRoom::UnlinkInstance(CInstance* inst) {
    for (CInstance* i = active.first; i; i = i->next)
        if (i == inst) { DepthList_Remove(&active, inst); return; }
    for (CInstance* i = deactivated.first; i; i = i->next)
        if (i == inst) { DepthList_Remove(&deactivated, inst); return; }
}

static void DestroyList(CRoom* room, InstanceDepthList& list) {
    // Each pass takes the current head, so no saved pointer can go stale as entries are deleted.
    // Layer, map and list are cleared before the delete because those steps still read the
    // instance.
    while (CInstance* inst = list.first) {
        Layer_RemoveInstance(room, inst);
        if (Instance_FindById(inst->id) == inst) InstanceIdMap_Remove(inst->id);
        DepthList_Remove(&list, inst);
        delete inst;
    }
}

void CRoom::DestroyActiveInstances() { DestroyList(this, active); }
void CRoom::DestroyDeactivatedInstances() { DestroyList(this, deactivated); }

void CRoom::RemoveDestroyedInstances() {
    // Saved because the loops run g_PendingRemovals down, while the reset and the rebuild of the
    // index must be decided by the same number.
    int n = g_PendingRemovals;
    // Many removals at once: drop the index and rebuild it once instead of one removal each.
    if (n > 250) Collision_ResetIndex();
    if (n > 0) {
        // The walk ends as soon as the pending number is used up. The next pointer is read first
        // because RemoveInstance deletes the node.
        for (CInstance* i = active.first; i && g_PendingRemovals > 0;) {
            CInstance* next = i->next;
            if (i->flags & INST_DEAD) {
                RemoveInstance(i);
                --g_PendingRemovals;
            }
            i = next;
        }
        for (CInstance* i = deactivated.first; i && g_PendingRemovals > 0;) {
            CInstance* next = i->next;
            if (i->flags & INST_DEAD) {
                RemoveInstance(i);
                --g_PendingRemovals;
            }
            i = next;
        }
    }
    if (n > 250) Collision_RebuildIndex(false);
    g_PendingRemovals = 0;
}

void CRoom::ApplyActivation() {
    // INST_DEACTIVATED is the wanted state, INST_ON_INACTIVE_LIST the list the instance is really
    // on; this method brings the second into line with the first. Instances activated in this pass
    // lack the first flag, so the second pass leaves them alone.
    for (CInstance* i = deactivated.first; i;) {
        CInstance* next = i->next;
        if (!(i->flags & INST_DEACTIVATED)) {
            DepthList_Remove(&deactivated, i);
            DepthList_Insert(&active, i);
            // RemoveInstance picks its list by this flag, so it must change together with the
            // links.
            i->flags &= ~(uint32_t)INST_ON_INACTIVE_LIST;
            if (i->object) Object_AddInstance(i->object, i);
            Layer_RepositionInstance(this, i);
        }
        i = next;
    }
    for (CInstance* i = active.first; i;) {
        CInstance* next = i->next;
        if (i->flags & INST_DEACTIVATED) {
            DepthList_Remove(&active, i);
            // Deactivated instances keep no order: append.
            i->previous = deactivated.last;
            i->next = nullptr;
            if (deactivated.last) deactivated.last->next = i; else deactivated.first = i;
            deactivated.last = i;
            ++deactivated.count;
            // A deactivated instance leaves its object's list and the collision index but stays in
            // the id map, so it can still be found by id.
            if (i->object) Object_RemoveInstance(i->object, i);
            Collision_RemoveInstance(i);
            i->flags |= INST_ON_INACTIVE_LIST;
            Layer_RepositionInstance(this, i);
        }
        i = next;
    }
}

void CRoom::CleanUpPersistentInstances() {
    for (CInstance* i = active.first; i;) {
        CInstance* next = i->next;
        if (i->flags & INST_PERSISTENT) Instance_PerformEvent(i, i, EV_CLEANUP, 0);
        i = next;
    }
}

void CRoom::ScrollBackgrounds() {
    for (auto& b : backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

void CRoom::UpdateLayers() {
    Particles_ApplyPendingDepths(this);
    Layers_Update(this);
}

// Settings are replaced, but instances are added to whatever the lists already hold, so the target
// should be a new room, as in Room_Duplicate and Room_Assign. The flag governs only building from
// records; live instances of src are copied either way.
void CRoom::AssignFrom(const CRoom* src, bool instancesFromRecords) {
    free(caption);
    caption = src->caption ? strdup(src->caption) : nullptr;
    free(name);
    name = src->name ? strdup(src->name) : nullptr;
    width = src->width; height = src->height; speed = src->speed;
    persistent = src->persistent;
    colour = src->colour;
    showColour = src->showColour;
    creationCode = src->creationCode;
    physicsEnabled = src->physicsEnabled;
    gravityX = src->gravityX; gravityY = src->gravityY; pixelsToMetres = src->pixelsToMetres;
    delete physicsWorld;
    physicsWorld = nullptr;
    // A source with a world passes on a copy of it. One that merely has physics enabled gets a new
    // world, created with the game's speed under g_Version2 and the room's own speed otherwise.
    if (src->physicsWorld) {
        physicsWorld = new CPhysicsWorld(*src->physicsWorld);
    } else if (physicsEnabled) {
        physicsWorld = new CPhysicsWorld(pixelsToMetres, g_Version2 ? (int32_t)g_Header.gameSpeed : speed);
        physicsWorld->SetGravity(gravityX, gravityY);
    }
    for (int i = 0; i < 8; ++i) {
        backgrounds[i] = src->backgrounds[i];
        views[i] = src->views[i];
        // The struct copy above brought over the source's camera id; the clone gives this room a
        // camera of its own.
        if (g_Version2) views[i].cameraId = CCameraManager::CloneCamera(src->views[i].cameraId);
    }
    viewsEnabled = src->viewsEnabled;
    recordFlag1 = src->recordFlag1;
    clearDisplayBuffer = src->clearDisplayBuffer;
    formatVersion = src->formatVersion;
    // Only the pointer is copied. LoadRoom aims it into the game data, which must therefore
    // outlive the room.
    layerData = src->layerData;
    Layers_CopyRoom(this, src);
    Room_CopyTiles(this, src, instancesFromRecords);
    if (instancesFromRecords && src->instanceRecordCount > 0) {
        free(creationOrder);
        // Sized for all records, though creationCount ends lower when records with a negative
        // object index are skipped. Ids are stored in record order, whereas the active list is
        // sorted by depth.
        creationOrder = (int32_t*)malloc(sizeof(int32_t) * (size_t)src->instanceRecordCount);
        creationCount = 0;
        for (int r = 0; r < src->instanceRecordCount; ++r) {
            const InstanceRecord& rec = src->instanceRecords[r];
            if (rec.objectIndex < 0) continue;
            CInstance* inst = new CInstance((float)rec.x, (float)rec.y, rec.id, rec.objectIndex, true);
            inst->creationCode = Code_Get(rec.creationCode);
            inst->preCreateCode = Code_Get(rec.preCreateCode);
            float f;
            memcpy(&f, &rec.xscaleBits, 4); inst->image_xscale = f;
            memcpy(&f, &rec.yscaleBits, 4); inst->image_yscale = f;
            memcpy(&f, &rec.imageSpeedBits, 4); inst->image_speed = f;
            inst->image_index = (float)rec.imageIndex;
            inst->image_blend = rec.colour & 0xffffff;
            inst->image_alpha = (float)(rec.colour >> 24) / 255.0f;
            memcpy(&f, &rec.angleBits, 4); inst->image_angle = f;
            bool plain = inst->image_xscale == 1 && inst->image_yscale == 1 && inst->image_angle == 0 &&
                         inst->image_blend == 0xFFFFFF && inst->image_alpha == 1;
            if (plain) inst->flags |= INST_PLAIN_DRAW; else inst->flags &= ~(uint32_t)INST_PLAIN_DRAW;
            // Placed instances simulate like created ones: the body follows the record's angle and scale.
            Instance_CreatePhysicsBody(inst, this);
            LinkInstance(inst);
            if (g_Version2) {
                // The layer whose instance element names the instance, else one at its depth.
                if (CLayer* l = Room_FindLayerById(this, Room_FindLayerIdOfInstance(this, inst->id)))
                    Layer_AddInstanceTo(this, l, inst);
                else
                    Layer_AddInstance(this, inst);
            }
            Collision_AddInstance(inst);
            creationOrder[creationCount++] = inst->id;
        }
    }
    for (CInstance* i = src->active.first; i; i = i->next) {
        CInstance* copy = new CInstance(i->x, i->y, i->id, i->object_index, false);
        copy->AssignFrom(i, true);
        LinkInstance(copy);
    }
    for (CInstance* i = src->deactivated.first; i; i = i->next) {
        CInstance* copy = new CInstance(i->x, i->y, i->id, i->object_index, false);
        copy->AssignFrom(i, false);
        // Appended in source order instead of sorted by depth, as ApplyActivation does. The flag
        // tells RemoveInstance which list to use, and the map entry keeps the inactive copy
        // findable by id.
        copy->flags |= INST_ON_INACTIVE_LIST;
        copy->previous = deactivated.last;
        copy->next = nullptr;
        if (deactivated.last) deactivated.last->next = copy; else deactivated.first = copy;
        deactivated.last = copy;
        ++deactivated.count;
        InstanceIdMap_Insert(copy->id, copy);
    }
}

// --- ROOM chunk ---

static bool ReadList(ByteReader& r, uint32_t offset, int32_t* count, uint32_t* itemsAt, const char* what,
                     const char* room) {
    // Offset 0 means an empty list; itemsAt stays unset, and callers looping up to the count read
    // no item.
    if (offset == 0) { *count = 0; return true; }
    r.Seek(offset);
    *count = r.I32();
    *itemsAt = r.pos;
    // The size is computed in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass the test.
    if (r.failed || *count < 0 || !r.Has((uint64_t)*count * 4))
        return GameData_Fail("The game data file is damaged: the %s list of room %s lies outside the file", what, room);
    return true;
}

static bool LoadRoom(CRoom* room, uint32_t record, int index) {
    const uint8_t* data = g_GameData;
    ByteReader r(data, g_GameDataSize, record);
    // Up to bytecodeVersion 5 a room has 14 words, later 23. Words not read stay 0, so the layer
    // offset in w[22] reads as absent for the shorter record.
    uint32_t w[23] = {};
    bool hasPhysics = g_Header.bytecodeVersion > 5;
    int words = hasPhysics ? 23 : 14;
    for (int i = 0; i < words; ++i) w[i] = r.U32();
    if (r.failed) return GameData_Fail("The game data file is damaged: room %d is cut short", index);
    room->Clear();
    const char* name = GameData_String(w[0]);
    free(room->name);
    room->name = name ? strdup(name) : nullptr;
    const char* roomName = name ? name : "?";
    const char* caption = GameData_String(w[1]);
    room->caption = caption ? strdup(caption) : nullptr;
    room->width = (int32_t)w[2];
    room->height = (int32_t)w[3];
    room->speed = (int32_t)w[4];
    room->persistent = w[5] != 0;
    room->colour = (int32_t)w[6];
    room->showColour = w[7] != 0;
    int32_t code = (int32_t)w[8];
    // Held in the code list like instance creation code: running copies of the room share the
    // block, and the list frees it once when the game's code goes.
    room->creationCode = Code_Get(Code_Register(code, 0));
    // One word packs three flags and a version. 0x00020001 enables views, sets clearDisplayBuffer,
    // whose bit is inverted, and gives format version 2, which makes the layers get read below.
    room->viewsEnabled = (w[9] & 1) != 0;
    room->recordFlag1 = (w[9] & 2) != 0;
    room->clearDisplayBuffer = (w[9] & 4) == 0;
    room->formatVersion = (int32_t)(w[9] >> 16);
    if (hasPhysics) {
        room->physicsEnabled = w[14] != 0;
        float f;
        memcpy(&f, &w[19], 4); room->gravityX = f;
        memcpy(&f, &w[20], 4); room->gravityY = f;
        memcpy(&f, &w[21], 4); room->pixelsToMetres = f;
    }
    ByteReader lr(data, g_GameDataSize);
    int32_t count;
    uint32_t items = 0;
    // Backgrounds.
    if (!ReadList(lr, w[10], &count, &items, "background", roomName)) return false;
    // The room has eight slots, so further entries are ignored. Each list item is the file offset
    // of a record, not the record itself.
    for (int i = 0; i < count && i < 8; ++i) {
        uint32_t at = 0;
        ReadU32At(data, g_GameDataSize, items + (uint32_t)i * 4, &at);
        ByteReader br(data, g_GameDataSize, at);
        RoomBackground& b = room->backgrounds[i];
        b.visible = br.U32() != 0;
        b.foreground = br.U32() != 0;
        b.index = br.I32();
        b.x = (float)br.I32();
        b.y = (float)br.I32();
        b.htiled = br.U32() != 0;
        b.vtiled = br.U32() != 0;
        b.hspeed = (float)br.I32();
        b.vspeed = (float)br.I32();
        bool stretch = br.U32() != 0;
        if (CBackground* bg = stretch ? Background_Get(b.index) : nullptr) {
            // Stretching is turned into a scale: a background 320 wide in a room 640 wide gets 2.
            // A background size of 0 leaves the default scale instead of dividing by it.
            if (bg->width > 0) b.xscale = (float)room->width / (float)bg->width;
            if (bg->height > 0) b.yscale = (float)room->height / (float)bg->height;
        }
        if (br.failed) return GameData_Fail("The game data file is damaged: a background of room %s is cut short", roomName);
    }
    // Views.
    if (!ReadList(lr, w[11], &count, &items, "view", roomName)) return false;
    for (int i = 0; i < count && i < 8; ++i) {
        uint32_t at = 0;
        ReadU32At(data, g_GameDataSize, items + (uint32_t)i * 4, &at);
        ByteReader vr(data, g_GameDataSize, at);
        RoomView& v = room->views[i];
        v.visible = vr.U32() != 0;
        v.xview = (float)vr.I32(); v.yview = (float)vr.I32();
        v.wview = (float)vr.I32(); v.hview = (float)vr.I32();
        v.xport = vr.I32(); v.yport = vr.I32(); v.wport = vr.I32(); v.hport = vr.I32();
        v.hborder = vr.I32(); v.vborder = vr.I32(); v.hspeed = vr.I32(); v.vspeed = vr.I32();
        v.object = vr.I32();
        if (vr.failed) return GameData_Fail("The game data file is damaged: a view of room %s is cut short", roomName);
        if (g_Version2) v.cameraId = CCameraManager::CreateFromRoomView(v);
    }
    // Instances.
    if (!ReadList(lr, w[12], &count, &items, "instance", roomName)) return false;
    if (count > 0) {
        room->instanceRecords = (InstanceRecord*)malloc(sizeof(InstanceRecord) * (size_t)count);
        room->instanceRecordCount = 0;
        for (int i = 0; i < count; ++i) {
            uint32_t at = 0;
            ReadU32At(data, g_GameDataSize, items + (uint32_t)i * 4, &at);
            // Testing the offset first keeps the unsigned subtraction from wrapping to a huge
            // remainder when it lies past the end.
            if (at > g_GameDataSize || g_GameDataSize - at < sizeof(InstanceRecord))
                return GameData_Fail("The game data file is damaged: an instance of room %s lies outside the file", roomName);
            InstanceRecord rec;
            memcpy(&rec, data + at, sizeof rec);
            // A placed instance of an object that does not exist would run with no events and no
            // defaults; the file is refused instead.
            if (rec.objectIndex >= 0 && !Object_Exists(rec.objectIndex))
                return GameData_Fail("The game data file is damaged: room %s places instance %d of object %d, "
                                     "which does not exist", roomName, rec.id, rec.objectIndex);
            rec.creationCode = Code_Register(rec.creationCode, 0);
            rec.preCreateCode = Code_Register(rec.preCreateCode, 0);
            room->instanceRecords[room->instanceRecordCount++] = rec;
        }
    }
    if (!Room_ReadTileRecords(room, w[13], roomName)) return false;
    if (room->formatVersion > 1) {
        room->layerData = w[22] ? data + w[22] : nullptr;
        if (!Room_ReadLayers(room, w[22])) return false;
    }
    return true;
}

// Replaces all loaded rooms. Objects and backgrounds must be loaded before, because LoadRoom looks
// up both.
bool Room_LoadChunk(const uint8_t* chunk, uint32_t length) {
    ByteReader r(chunk, length);
    int32_t count = r.I32();
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4))
        return GameData_Fail("The game data file is damaged: the room list does not fit its chunk");
    for (CRoom* room : g_rooms) delete room;
    for (char* n : g_roomNames) free(n);
    g_rooms.assign((size_t)count, nullptr);
    g_roomNames.assign((size_t)count, nullptr);
    for (int i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        // A zero offset leaves a null slot instead of closing the gap, so later rooms keep their
        // numbers.
        if (offset == 0) continue;
        if (offset >= g_GameDataSize)
            return GameData_Fail("The game data file is damaged: room %d lies outside the file", i);
        CRoom* room = new CRoom();
        // Stored before loading, so a room that fails halfway still has an owner and is deleted by
        // the next load or by Room_FreeAll.
        g_rooms[(size_t)i] = room;
        if (!LoadRoom(room, offset, i)) return false;
        g_roomNames[(size_t)i] = room->name ? strdup(room->name) : nullptr;
    }
    return true;
}

void Room_LoadOrder(const int32_t* order, int count) { g_roomOrder.assign(order, order + count); }
bool Room_Prepare() { return true; }

CRoom* Room_Data(int index) {
    if (index < 0 || (size_t)index >= g_rooms.size()) return nullptr;
    return g_rooms[(size_t)index];
}
bool Room_Exists(int index) { return Room_Data(index) != nullptr; }
int Room_Number() { return (int)g_rooms.size(); }

// A bad index, an empty slot or a nameless room gives the placeholder, so the result is never
// null. Other results belong to g_roomNames and last until the names are freed.
const char* Room_Name(int index) {
    if (index < 0 || (size_t)index >= g_rooms.size() || !g_rooms[(size_t)index] || !g_roomNames[(size_t)index])
        return "<undefined>";
    return g_roomNames[(size_t)index];
}

int Room_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_rooms.size(); ++i)
        if (g_rooms[i] && g_roomNames[i] && !strcmp(g_roomNames[i], name)) return (int)i;
    return -1;
}

int Room_First() { return g_roomOrder.empty() ? -1 : g_roomOrder.front(); }
int Room_Last() { return g_roomOrder.empty() ? -1 : g_roomOrder.back(); }

// With the order 3, 1, 2 the room after 1 is 2, while 2 itself and rooms outside the order give
// -1. If a room is listed twice, the search from the back uses its last entry; Room_Previous uses
// the first.
int Room_Next(int room) {
    if (g_roomOrder.size() < 2) return -1;
    for (size_t i = g_roomOrder.size(); i-- > 0;)
        if (g_roomOrder[i] == room) return i + 1 < g_roomOrder.size() ? g_roomOrder[i + 1] : -1;
    return -1;
}

int Room_Previous(int room) {
    if (g_roomOrder.size() < 2) return -1;
    for (size_t i = 0; i < g_roomOrder.size(); ++i)
        if (g_roomOrder[i] == room) return i > 0 ? g_roomOrder[i - 1] : -1;
    return -1;
}

// A room made at run time is a template like those of the game data: its view cameras must outlive
// the running rooms, which free the cameras they own when they end.
static void KeepViewCameras(CRoom* room) {
    for (const RoomView& v : room->views)
        if (CCamera* c = CCameraManager::GetCamera(v.cameraId)) c->roomOwned = false;
}

// Hands the room to g_rooms and names it after its slot: with five slots taken it becomes
// __newroom5, replacing any copied name. g_roomOrder is not extended, so Room_Next and
// Room_Previous give -1 for it.
static int AppendRoom(CRoom* room) {
    int index = (int)g_rooms.size();
    char name[32];
    snprintf(name, sizeof name, "__newroom%d", index);
    free(room->name);
    room->name = strdup(name);
    g_rooms.push_back(room);
    g_roomNames.push_back(strdup(name));
    return index;
}

int Room_Add() { return AppendRoom(new CRoom()); }

int Room_Duplicate(int index) {
    CRoom* source = Room_Data(index);
    if (!source) return -1;
    CRoom* room = new CRoom();
    room->AssignFrom(source, false);
    room->CopyRecordsFrom(source);
    KeepViewCameras(room);
    return AppendRoom(room);
}

bool Room_Assign(int index, int sourceIndex) {
    CRoom* target = Room_Data(index);
    CRoom* source = Room_Data(sourceIndex);
    if (!target || !source) return false;
    // A template holds records, never live instances: live ones would join the running game's
    // lists while their room is not running, and come back twice when it is entered.
    CRoom* room = new CRoom();
    room->AssignFrom(source, false);
    room->CopyRecordsFrom(source);
    KeepViewCameras(room);
    free(room->name);
    room->name = g_roomNames[(size_t)index] ? strdup(g_roomNames[(size_t)index]) : nullptr;
    // The replacement is complete before the old room goes, so assigning a room to itself works. A
    // CRoom pointer fetched earlier for this index dangles afterwards and must be fetched again
    // through Room_Data.
    delete target;
    g_rooms[(size_t)index] = room;
    return true;
}

// Deletes the rooms held in g_rooms; the running-room pointer is only cleared.
void Room_FreeAll() {
    Run_Room = nullptr;
    for (CRoom* room : g_rooms) delete room;
    for (char* n : g_roomNames) free(n);
    g_rooms.clear();
    g_roomNames.clear();
    g_roomOrder.clear();
}
