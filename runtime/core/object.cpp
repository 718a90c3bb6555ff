/*
 * Keeps the table of objects, with their event maps, parent links and instance lists.
 * Object_LoadChunk replaces the table from the file, LoadObject fills in each object with the
 * events it declares, and Object_Link then connects the objects and spreads events from parents to
 * children. An event belongs to the object that declares it; descendants only hold pointers to it.
 * Each instance list node sits on two chains, the object's list and the instance's own, and both
 * must change together.
 */
#include "core/object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/collision.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/timing.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/value.h"

namespace {
// The table keeps 512 chains for its walking order and a direct array for lookups.
constexpr int kBuckets = 512;
// The chains own the objects. An index goes to the chain given by its low nine bits, so 1 and 513
// share chain 1, and 512 is walked before 1.
std::vector<CObject*> g_buckets[kBuckets];
std::vector<CObject*> g_byIndex;
// One past the highest index handed out, not the number of live objects: empty file entries count
// too, and Object_Delete does not lower it. Object_Add relies on this to get an unused index.
int g_objectCount = 0;
}

CObject::CObject(int idx) { index = idx; }

CObject::~CObject() {
    Clear();
}

static uint64_t g_listStamp = 0;

// Frees every node of a list. A node is unhooked by walking its instance's chain from the head, so
// the instances must still be alive.
static void InstList_Clear(InstList& list) {
    for (InstListNode* n = list.first; n;) {
        InstListNode* next = n->next;
        // Unhook the node from its instance's chain before freeing it.
        CInstance* inst = n->inst;
        InstListNode** link = &inst->objectNodes;
        while (*link && *link != n) link = &(*link)->nextOfInstance;
        if (*link) *link = n->nextOfInstance;
        free(n);
        n = next;
    }
    list = InstList{};
    list.changes = ++g_listStamp;
}

// The destructor and LoadObject both release the object's contents through here. The index is
// kept, because the table files the object under it, and freed pointers are nulled so that a
// second call finds nothing to free.
void CObject::Clear() {
    spriteIndex = -1;
    flags = OBJ_VISIBLE | OBJ_COLLISIONS_ENABLED;
    depth = 0;
    parentIndex = -1;
    parent = nullptr;
    maskIndex = -1;
    SetName(nullptr);
    InstList_Clear(ownInstances);
    InstList_Clear(allInstances);
    alarmsPending = 0;
    // Only the events this object declares are freed; the map is cleared without looking at
    // the inherited entries, whose owners may already be gone.
    for (CEvent* e : ownEvents) {
        Code_DeleteBlock(e->code);
        delete e;
    }
    ownEvents.clear();
    events.Clear();
    free(physicsPoints);
    physicsPoints = nullptr;
    physicsPointCount = 0;
}

// An empty text counts as no name and leaves both fields null. The old name is freed before text
// is read, so text must not point into it.
void CObject::SetName(const char* text) {
    free(name);
    RefString_Unref(nameText);
    name = (text && *text) ? strdup(text) : nullptr;
    nameText = name ? RefString_New(name, strlen(name)) : nullptr;
}

CEvent* CObject::GetOwnEvent(int type, int subtype) const {
    CEvent* e = GetEvent(type, subtype);
    return (e && e->owner == index) ? e : nullptr;
}

// Climbs by parentIndex through the table, not by the parent pointer. The object itself does not
// count unless its chain leads back to it, and the guard ends a looping climb with false.
bool CObject::HasAncestor(int idx) const {
    int p = parentIndex;
    for (int guard = 0; p >= 0 && guard < 100000; ++guard) {
        if (p == idx) return true;
        CObject* o = Object_FindByIndex(p);
        if (!o) return false;
        p = o->parentIndex;
    }
    return false;
}

void CObject::SetParent(int parentIdx) {
    if (parent) parent->children.Remove(index);
    parentIndex = parentIdx;
    parent = nullptr;
    CObject* p = (parentIdx >= 0 && parentIdx <= 999999) ? Object_FindByIndex(parentIdx) : nullptr;
    if (p && p != this) {
        parent = p;
        p->children.Insert(index, this);
    }
}

// Drops the inherited entries without freeing them, as their owners do that. The owner is read
// through each event, so the ancestors' events must still exist.
void CObject::RemoveInheritedEvents() {
    for (int i = 0; i < events.capacity;) {
        EventMap::Slot& s = events.slots[i];
        if (s.hash && s.value && s.value->owner != index) {
            events.Erase(i);  // the backward shift may bring another entry here
            continue;
        }
        ++i;
    }
}

// Flags this object and its descendants, calling Collision_NoteQueried once for each newly flagged
// one. An object with either flag ends the descent; setting the flag before descending also stops
// a loop in the child maps.
void CObject::MarkIndexed() {
    if (flags & (OBJ_HAS_COLLISION_EVENTS | OBJ_QUERIED)) return;
    flags |= OBJ_QUERIED;
    Collision_NoteQueried();
    for (int i = 0; i < children.capacity; ++i)
        if (children.slots[i].hash) ((CObject*)children.slots[i].value)->MarkIndexed();
}

// --- table ---

void Object_Init() {
    Object_FreeAll();
}

static void Table_Insert(CObject* obj) {
    g_buckets[obj->index & (kBuckets - 1)].push_back(obj);
    if ((size_t)obj->index >= g_byIndex.size()) g_byIndex.resize((size_t)obj->index + 1, nullptr);
    g_byIndex[(size_t)obj->index] = obj;
}

CObject* Object_FindByIndex(int index) {
    if (index < 0 || (size_t)index >= g_byIndex.size()) return nullptr;
    return g_byIndex[(size_t)index];
}

bool Object_Exists(int index) { return Object_FindByIndex(index) != nullptr; }
int Object_Count() { return g_objectCount; }

// An object added to a later chain during the walk is visited, one added to the current chain is
// not. The callback must not delete an object still to come in the current chain, since the copy
// keeps its pointer.
void Object_ForEach(void (*fn)(CObject*, void*), void* ctx) {
    for (int b = 0; b < kBuckets; ++b) {
        // Copy: the callback may add objects.
        std::vector<CObject*> chain = g_buckets[b];
        for (CObject* o : chain) fn(o, ctx);
    }
}

// Searches in table order, not index order: if objects 1 and 512 share a name, 512 is returned,
// because chain 0 comes first.
int Object_Find(const char* name) {
    if (!name) return -1;
    for (int b = 0; b < kBuckets; ++b)
        for (CObject* o : g_buckets[b])
            if (o->name && !strcmp(o->name, name)) return o->index;
    return -1;
}

const char* Object_Name(int index) {
    CObject* o = Object_FindByIndex(index);
    return (o && o->name) ? o->name : (o ? "" : "<undefined>");
}

// The count serves as the index: after loading a list of 10 entries the new object is 10, named
// __newobject10, even if some entries were empty.
int Object_Add() {
    int index = g_objectCount;
    CObject* obj = new CObject(index);
    char name[32];
    snprintf(name, sizeof name, "__newobject%d", index);
    obj->SetName(name);
    Table_Insert(obj);
    ++g_objectCount;
    return index;
}

bool Object_Delete(int index) {
    CObject* obj = Object_FindByIndex(index);
    if (!obj) return true;
    auto& chain = g_buckets[index & (kBuckets - 1)];
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == obj) { chain.erase(chain.begin() + (long)i); break; }
    g_byIndex[(size_t)index] = nullptr;
    delete obj;
    return true;
}

void Object_FreeAll() {
    for (int b = 0; b < kBuckets; ++b) {
        for (CObject* o : g_buckets[b]) delete o;
        g_buckets[b].clear();
    }
    g_byIndex.clear();
    g_objectCount = 0;
}

bool Object_Prepare() {
    Console_Verbose("Preparing %d objects:\n", g_objectCount);
    return true;
}

// --- instance lists ---

static void InstList_Append(InstList& list, CInstance* inst) {
    // The node joins the tail of the object's list, keeping entry order, and the head of the
    // instance's chain. It stores the list's address, by which Object_RemoveInstance recognises
    // it, so a list must not move while it has nodes.
    InstListNode* n = (InstListNode*)malloc(sizeof(InstListNode));
    n->prev = list.last;
    n->next = nullptr;
    n->inst = inst;
    n->list = &list;
    n->nextOfInstance = inst->objectNodes;
    inst->objectNodes = n;
    if (list.last) list.last->next = n; else list.first = n;
    list.last = n;
    ++list.count;
    list.changes = ++g_listStamp;
}

// Unlinks the node from the object's list only; the caller must already have taken it off the
// instance's chain.
static void InstList_RemoveNode(InstListNode* n) {
    InstList& list = *n->list;
    if (n->prev) n->prev->next = n->next; else list.first = n->next;
    if (n->next) n->next->prev = n->prev; else list.last = n->prev;
    --list.count;
    list.changes = ++g_listStamp;
    free(n);
}

// Enters the instance in ownInstances of its object and in allInstances of the object and every
// ancestor: with a parent and a grandparent, that makes four nodes.
void Object_AddInstance(CObject* obj, CInstance* inst) {
    if (!obj || !inst) return;
    InstList_Append(obj->ownInstances, inst);
    obj->alarmsPending |= (uint16_t)inst->RunningAlarms();
    for (CObject* o = obj; o; o = o->parent) InstList_Append(o->allInstances, inst);
}

// Walks the instance's own chain and removes the nodes whose list belongs to obj or an ancestor.
// It uses the parent chain as it stands now, so this has to run before SetParent changes the chain
// the instance was added under.
void Object_RemoveInstance(CObject* obj, CInstance* inst) {
    if (!obj || !inst) return;
    InstListNode** link = &inst->objectNodes;
    while (*link) {
        InstListNode* n = *link;
        bool match = n->list == &obj->ownInstances;
        for (CObject* o = obj; o && !match; o = o->parent) match = n->list == &o->allInstances;
        if (match) {
            *link = n->nextOfInstance;
            InstList_RemoveNode(n);
        } else {
            link = &n->nextOfInstance;
        }
    }
}

void Object_ClearInstanceLists() {
    for (CObject* o : g_byIndex) {
        if (!o) continue;
        InstList_Clear(o->ownInstances);
        InstList_Clear(o->allInstances);
    }
}

// --- OBJT ---

static bool LoadObject(CObject* obj, uint32_t record) {
    // Offsets are absolute in the file image, not relative to the chunk, so the readers here span
    // the whole file. The fields must be read in file order.
    const uint8_t* data = g_GameData;
    uint32_t size = g_GameDataSize;
    ByteReader r(data, size, record);
    obj->Clear();
    uint32_t nameOffset = r.U32();
    uint32_t sprite = r.U32();
    // Drops the top bit when the three below it are clear: 0x80000005 becomes 5, while 0xffffffff
    // is left alone and gives -1, the value Clear sets.
    if ((sprite & 0x70000000u) == 0) sprite &= 0x7fffffffu;
    obj->spriteIndex = (int32_t)sprite;
    bool visible = r.U32() != 0, solid = r.U32() != 0;
    obj->depth = r.I32();
    bool persistent = r.U32() != 0;
    obj->parentIndex = r.I32();
    obj->maskIndex = r.I32();
    obj->flags = (obj->flags & ~(uint32_t)(OBJ_SOLID | OBJ_VISIBLE | OBJ_PERSISTENT)) |
                 (solid ? (uint32_t)OBJ_SOLID : 0u) | (visible ? (uint32_t)OBJ_VISIBLE : 0u) |
                 (persistent ? (uint32_t)OBJ_PERSISTENT : 0u);
    int v = g_Header.bytecodeVersion;
    if (v >= 6) {
        obj->usesPhysics = r.U32() != 0;
        obj->physicsSensor = r.U32() != 0;
        obj->physicsShape = r.I32();
        obj->physicsDensity = r.F32();
        obj->physicsRestitution = r.F32();
        obj->physicsGroup = r.I32();
        obj->physicsLinearDamping = r.F32();
        obj->physicsAngularDamping = r.F32();
        int32_t points = r.I32();
        if (v >= 9) {
            obj->physicsFriction = r.F32();
            obj->physicsAwake = r.U32() != 0;
            obj->physicsKinematic = r.U32() != 0;
        } else {
            obj->physicsFriction = 0.2f;
            obj->physicsAwake = true;
            obj->physicsKinematic = false;
        }
        // A point is two 4-byte floats, so 3 points need 24 bytes. Checking the count against the
        // bytes left also bounds the allocation.
        if (points < 0 || !r.Has((uint64_t)points * 8))
            return GameData_Fail("The game data file is damaged: object %d has a bad collision shape", obj->index);
        obj->physicsPointCount = points;
        if (points > 0) {
            obj->physicsPoints = (float*)malloc(sizeof(float) * 2 * (size_t)points);
            for (int i = 0; i < points * 2; ++i) obj->physicsPoints[i] = r.F32();
        }
    }
    if (r.failed) return GameData_Fail("The game data file is damaged: object %d is cut short", obj->index);
    obj->SetName(GameData_String(nameOffset));

    int32_t typeCount = r.I32();
    if (r.failed || typeCount < 0 || !r.Has((uint64_t)typeCount * 4))
        return GameData_Fail("The game data file is damaged: the event table of object %d is cut short", obj->index);
    // Entry t holds the offset of the list for event type t. Entry 4 thus lists the collisions,
    // whose subtype is the other object's index.
    uint32_t typeTable = r.pos;
    for (int t = 0; t < typeCount; ++t) {
        uint32_t listOffset = UINT32_MAX;   // a read that fails leaves an offset past the end
        ReadU32At(data, size, typeTable + (uint32_t)t * 4, &listOffset);
        ByteReader lr(data, size, listOffset);
        int32_t count = lr.I32();
        if (lr.failed || count < 0 || !lr.Has((uint64_t)count * 4))
            return GameData_Fail("The game data file is damaged: an event list of object %d lies outside the file",
                                 obj->index);
        for (int e = 0; e < count; ++e) {
            uint32_t eventOffset = lr.U32();
            ByteReader er(data, size, eventOffset);
            int32_t subtype = er.I32();
            int32_t actionCount = er.I32();
            // Only the first action is used: its offset follows the count, and the code index lies
            // 32 bytes into it. An event without actions is treated as damage.
            uint32_t actionOffset = actionCount > 0 ? er.U32() : 0;
            uint32_t codeIndex = 0;
            if (er.failed || actionCount <= 0 || !ReadU32At(data, size, actionOffset + 32, &codeIndex))
                return GameData_Fail("The game data file is damaged: an event of object %d lies outside the file",
                                     obj->index);
            CEvent* ev = new CEvent{Code_HasCompiled() ? Code_NewBlock((int32_t)codeIndex, 0) : nullptr, obj->index};
            int64_t key = Event_Key(t, subtype);
            // A repeated type and subtype replaces the earlier event. Nothing is inherited before
            // Object_Link runs, so the event found is in ownEvents; it must leave that list before
            // it is deleted, or Clear would delete it again.
            int existing = obj->events.Find(key);
            if (existing >= 0) {
                CEvent* old = obj->events.slots[existing].value;
                obj->ownEvents.erase(std::find(obj->ownEvents.begin(), obj->ownEvents.end(), old));
                Code_DeleteBlock(old->code);
                delete old;
            }
            obj->events.Insert(key, ev);
            obj->ownEvents.push_back(ev);
        }
    }
    return true;
}

// The count is checked before Object_FreeAll, so a list that does not fit leaves the present table
// untouched. A later failure leaves the objects read so far in the table, unlinked.
bool Object_LoadChunk(const uint8_t* chunk, uint32_t length) {
    ByteReader r(chunk, length);
    int32_t count = r.I32();
    if (r.failed || count < 0 || !r.Has((uint64_t)count * 4))
        return GameData_Fail("The game data file is damaged: the object list does not fit its chunk");
    Object_FreeAll();
    g_objectCount = count;
    for (int i = 0; i < count; ++i) {
        uint32_t offset = r.U32();
        if (offset == 0) continue;
        if (offset >= g_GameDataSize)
            return GameData_Fail("The game data file is damaged: object %d lies outside the file", i);
        CObject* obj = new CObject(i);
        // Inserted before loading, so that the table owns the object even if LoadObject fails.
        Table_Insert(obj);
        if (!LoadObject(obj, offset)) return false;
    }
    Object_Link();
    return true;
}

// --- linking ---

void Object_InheritEvents(CObject* obj) {
    // Climbs from the nearest ancestor and fills in missing keys only, so the nearest declaration
    // wins: if parent and grandparent both declare a step event, the parent's is taken. The shared
    // event is not added to ownEvents. As the whole chain is climbed, objects can be handled in
    // any order.
    if (obj->parentIndex < 0) return;
    int guard = 0;
    for (CObject* a = Object_FindByIndex(obj->parentIndex); a && guard < 100000;
         a = Object_FindByIndex(a->parentIndex), ++guard) {
        for (int i = 0; i < a->events.capacity; ++i) {
            const EventMap::Slot& s = a->events.slots[i];
            if (!s.hash) continue;
            int64_t key = s.Key();
            if (obj->events.Find(key) < 0) obj->events.Insert(key, s.value);
        }
        if (a->parentIndex < 0) break;
    }
}

// Extends obj's event for other to the descendants of other. If other has children 7 and 8 and obj
// already has an event for 8, only 7 gets this one and the walk does not go below 8. The key test
// also ends a loop in the child maps.
static void AddCollisionEventsForChildren(CObject* obj, CEvent* ev, CObject* other, int depth) {
    if (depth > 100000) return;
    for (int i = 0; i < other->children.capacity; ++i) {
        if (!other->children.slots[i].hash) continue;
        CObject* c = (CObject*)other->children.slots[i].value;
        int64_t key = Event_Key(EV_COLLISION, c->index);
        if (obj->events.Find(key) >= 0) continue;
        obj->events.Insert(key, ev);
        AddCollisionEventsForChildren(obj, ev, c, depth + 1);
    }
}

static void ExpandCollisionEvents(CObject* obj, int depth) {
    if ((obj->flags & OBJ_COLLISIONS_WIDENED) || depth > 100000) return;
    obj->flags |= OBJ_COLLISIONS_WIDENED;  // set first so a broken parent chain cannot recurse forever
    // Table order says nothing about ancestry, so the parent is widened first; its finished map is
    // copied further down.
    if (obj->parent && !(obj->parent->flags & OBJ_COLLISIONS_WIDENED)) ExpandCollisionEvents(obj->parent, depth + 1);
    std::vector<std::pair<CEvent*, CObject*>> collected;
    collected.reserve(256);
    // Collected before anything is inserted, because Insert can move the slots this loop walks.
    for (int i = 0; i < obj->events.capacity; ++i) {
        const EventMap::Slot& s = obj->events.slots[i];
        if (!s.hash || s.keyHigh != EV_COLLISION || s.value->owner != obj->index) continue;
        CObject* other = Object_FindByIndex(s.keyLow);
        if (other && other->children.count > 0) collected.push_back({s.value, other});
    }
    // The order does not matter when both an object and its descendant were collected: the walk
    // from the upper one stops at the lower one's key.
    for (auto& [ev, other] : collected) AddCollisionEventsForChildren(obj, ev, other, 0);
    if (obj->parent) {
        CObject* p = obj->parent;
        for (int i = 0; i < p->events.capacity; ++i) {
            const EventMap::Slot& s = p->events.slots[i];
            if (!s.hash || s.keyHigh != EV_COLLISION || !Object_Exists(s.keyLow)) continue;
            int64_t key = Event_Key(EV_COLLISION, s.keyLow);
            if (obj->events.Find(key) < 0) obj->events.Insert(key, s.value);
        }
    }
}

void Object_Link() {
    Object_ForEach([](CObject* o, void*) {
        if (o->parentIndex >= 0 && o->parentIndex <= 99999) {
            CObject* p = Object_FindByIndex(o->parentIndex);
            if (p && p != o) {
                o->parent = p;
                p->children.Insert(o->index, o);
            }
        }
    }, nullptr);
    // A damaged file may hold a parent cycle; cut it so no walk up the chain can loop.
    Object_ForEach([](CObject* o, void*) {
        int steps = 0;
        for (CObject* a = o->parent; a; a = a->parent) {
            // A chain without a cycle has fewer steps than there are objects, so exceeding the
            // count proves a cycle that o leads into without being on it, such as 1 to 2 to 3 to
            // 2.
            if (a == o || ++steps > Object_Count()) {
                o->parent = nullptr;
                o->parentIndex = -1;
                break;
            }
        }
    }, nullptr);
    int64_t start = Timing_Time();
    Object_ForEach([](CObject* o, void*) { Object_InheritEvents(o); }, nullptr);
    Object_ForEach([](CObject* o, void*) { ExpandCollisionEvents(o, 0); }, nullptr);
    Console_Main("Collision Event time(microsecs)=%ld\n", (long)(Timing_Time() - start));
}
