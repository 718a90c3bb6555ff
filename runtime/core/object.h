// Objects: the templates of instances, their event maps and instance lists.
#pragma once
#include <cstdint>
#include <vector>
#include "core/int_ptr_map.h"

struct CInstance;
struct CCode;

enum EventType : int32_t {
    EV_CREATE = 0, EV_DESTROY = 1, EV_ALARM = 2, EV_STEP = 3, EV_COLLISION = 4, EV_KEYBOARD = 5,
    EV_MOUSE = 6, EV_OTHER = 7, EV_DRAW = 8, EV_KEYPRESS = 9, EV_KEYRELEASE = 10, EV_CLEANUP = 12,
    EV_GESTURE = 13, EV_PRECREATE = 14,
};
enum StepSubtype : int32_t { EV_STEP_NORMAL = 0, EV_STEP_BEGIN = 1, EV_STEP_END = 2 };
enum OtherSubtype : int32_t {
    EV_OTHER_OUTSIDE = 0, EV_OTHER_BOUNDARY = 1, EV_OTHER_GAME_START = 2, EV_OTHER_GAME_END = 3,
    EV_OTHER_ROOM_START = 4, EV_OTHER_ROOM_END = 5, EV_OTHER_ANIMATION_END = 7, EV_OTHER_END_OF_PATH = 8,
    EV_OTHER_USER0 = 10, EV_OTHER_OUTSIDE_VIEW0 = 40, EV_OTHER_BOUNDARY_VIEW0 = 50,
};
enum DrawSubtype : int32_t {
    EV_DRAW_NORMAL = 0, EV_DRAW_GUI = 64, EV_DRAW_RESIZE = 65, EV_DRAW_BEGIN = 72, EV_DRAW_END = 73,
    EV_DRAW_GUI_BEGIN = 74, EV_DRAW_GUI_END = 75, EV_DRAW_PRE = 76, EV_DRAW_POST = 77,
};

struct CEvent {
    CCode* code;
    int32_t owner;
};

inline int64_t Event_Key(int type, int subtype) {
    return (int64_t)(((uint64_t)(uint32_t)type << 32) | (uint64_t)(int64_t)subtype);
}

// Open-addressing map with robin-hood probing from event key to event.
struct EventMap {
    struct Slot {
        CEvent* value; int32_t keyLow; int32_t keyHigh; int32_t hash;
        int64_t Key() const { return (int64_t)(((uint64_t)(uint32_t)keyHigh << 32) | (uint32_t)keyLow); }
    };
    int32_t capacity = 0, count = 0, mask = 0, threshold = 0;
    // One bit for each key ever stored (a bit of its hash): most lookups ask for an event the
    // object lacks, and a clear bit answers them without a probe. Erase leaves the bit set.
    uint64_t present = 0;
    Slot* slots = nullptr;
    // The events every frame asks every object for (alarms, the steps, the draws), also held by
    // place: each frame's dispatch asks for them thousands of times, most for an event the object
    // lacks. Insert, Erase and Clear keep them equal to the map's entries.
    static constexpr int kHotCount = 23;
    uint32_t hotPresent = 0;
    CEvent* hot[kHotCount] = {};
    // The place of a key among the held events, or -1.
    static int HotIndex(int64_t key) {
        uint32_t type = (uint32_t)(key >> 32), subtype = (uint32_t)key;
        if (type == 2) return subtype < 12 ? (int)subtype : -1;                      // alarms
        if (type == 3) return subtype < 3 ? 12 + (int)subtype : -1;                  // steps
        if (type == 8) {                                                             // draws
            if (subtype == 0) return 15;
            if (subtype == 64) return 16;
            if (subtype - 72u < 6u) return 17 + (int)(subtype - 72u);
        }
        return -1;
    }

    explicit EventMap(int cap = 8);
    ~EventMap();
    EventMap(const EventMap&) = delete;
    EventMap& operator=(const EventMap&) = delete;
    static int32_t Hash(int64_t key);
    static uint64_t PresenceBit(int32_t hash) { return 1ull << ((uint32_t)hash >> 25); }
    int Find(int64_t key) const;
    void Insert(int64_t key, CEvent* value);
    void Erase(int slot);
    void Clear();
    CEvent* Get(int64_t key) const {
        int h = HotIndex(key);
        if (h >= 0) return (hotPresent >> h) & 1u ? hot[h] : nullptr;
        int s = Find(key);
        return s < 0 ? nullptr : slots[s].value;
    }
    bool Has(int64_t key) const {
        int h = HotIndex(key);
        if (h >= 0) return (hotPresent >> h) & 1u;
        return Find(key) >= 0;
    }
private:
    void Init(int cap);
    void NoteHot(int64_t key, CEvent* value, bool held);
    void Grow();
};

// Child objects by index share the generic integer-keyed map.
using ObjectChildMap = IntPtrMap;

// A node of an object instance list; an instance keeps a chain of its own nodes.
struct InstListNode {
    InstListNode* prev;
    InstListNode* next;
    CInstance* inst;
    struct InstList* list;
    InstListNode* nextOfInstance;
};
struct InstList {
    InstListNode* first = nullptr;
    InstListNode* last = nullptr;
    int32_t count = 0;
    // A stamp new at every entry and removal, unique over the run (no two lists, nor one list
    // before and after a reload, share one), so that an index built over the list knows it is stale.
    uint64_t changes = 0;
};

struct RefString;

enum ObjectFlags : uint32_t {
    OBJ_SOLID = 0x1, OBJ_VISIBLE = 0x2, OBJ_PERSISTENT = 0x4, OBJ_HAS_COLLISION_EVENTS = 0x8,
    OBJ_COLLISIONS_ENABLED = 0x10, OBJ_QUERIED = 0x20, OBJ_COLLISIONS_WIDENED = 0x40,
    // Noted when the event lists are built, so the per-frame animation pass skips the lookup.
    OBJ_HAS_ANIMATION_END = 0x80,
};

struct CObject {
    char* name = nullptr;
    // The name as one script text, made with the name and shared by every object_get_name: a
    // level's list of part names then holds a reference per part, not a copy of the text each.
    RefString* nameText = nullptr;
    CObject* parent = nullptr;
    ObjectChildMap children{4};
    EventMap events{8};
    // The events this object declares (the map also holds inherited ones that belong to an
    // ancestor, which may be freed first at shut-down).
    std::vector<CEvent*> ownEvents;
    float* physicsPoints = nullptr;
    bool usesPhysics = false, physicsSensor = false, physicsAwake = true, physicsKinematic = false;
    int32_t physicsShape = 0;
    int32_t physicsGroup = 0;
    float physicsDensity = 0, physicsRestitution = 0, physicsLinearDamping = 0, physicsAngularDamping = 0,
          physicsFriction = 0.2f;
    int32_t physicsPointCount = 0;
    // One bit for each alarm some instance on ownInstances may have running: the alarm stage walks
    // only the lists with the bit set, and clears it when its walk finds none left. Set by every
    // write that starts an alarm and by every entry to the list of an instance with one running.
    uint16_t alarmsPending = 0;
    InstList ownInstances;
    InstList allInstances;
    uint32_t flags = OBJ_VISIBLE | OBJ_COLLISIONS_ENABLED;
    int32_t spriteIndex = -1;
    int32_t depth = 0;
    int32_t parentIndex = -1;
    int32_t maskIndex = -1;
    int32_t index = 0;

    explicit CObject(int idx);
    ~CObject();
    void Clear();
    void SetName(const char* text);
    CEvent* GetEvent(int type, int subtype) const { return events.Get(Event_Key(type, subtype)); }
    CEvent* GetOwnEvent(int type, int subtype) const;
    bool HasEvent(int type, int subtype) const { return events.Has(Event_Key(type, subtype)); }
    bool HasAncestor(int idx) const;
    // Stores the parent index and resolves the parent (indexes 0..999999 naming an object; any
    // other leaves none), moving this object between the parents' child maps. Events are not
    // re-inherited here.
    void SetParent(int parentIdx);
    void RemoveInheritedEvents();
    void MarkIndexed();
};

// Object table.
void Object_Init();
bool Object_LoadChunk(const uint8_t* chunk, uint32_t length);
bool Object_Prepare();
void Object_Link();
int Object_Add();
bool Object_Delete(int index);
bool Object_Exists(int index);
CObject* Object_FindByIndex(int index);
int Object_Find(const char* name);
const char* Object_Name(int index);
int Object_Count();
void Object_AddInstance(CObject* obj, CInstance* inst);
void Object_RemoveInstance(CObject* obj, CInstance* inst);
void Object_ClearInstanceLists();
void Object_FreeAll();
// Copies the events of the object's parent chain that it does not define itself into its map.
void Object_InheritEvents(CObject* obj);
// Calls fn for each object in table order.
void Object_ForEach(void (*fn)(CObject*, void*), void* ctx);
