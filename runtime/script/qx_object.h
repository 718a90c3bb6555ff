// Script objects and their variable slots: every instance, the global object, locals objects,
// function values and the object model's objects are QxObjectBase. Members are keyed by the
// user-variable slot number, never by name.
#pragma once
#include <cstdint>

#include "script/value.h"

struct QxObjectBase;
struct CScript;
struct CInstance;

// Members by slot number: open addressing, robin-hood probing, power-of-two capacity.
struct VariableMap {
    struct Entry {
        RValue* cell;
        int32_t key;
        int32_t hash;   // 0: empty
    };
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t mask = 0;
    int32_t threshold = 0;
    Entry* entries = nullptr;

    explicit VariableMap(int32_t initialCapacity = 8);
    ~VariableMap();
    VariableMap(const VariableMap&) = delete;
    VariableMap& operator=(const VariableMap&) = delete;

    // (key * 0x9E3779B1 + 1) with the top bit cleared. The one key class whose hash is 0 would
    // pass for an empty entry and be lost, so it is moved to 1; lookups compare keys, not only hashes.
    static int32_t Hash(int32_t key) {
        int32_t h = (int32_t)(((uint32_t)key * 0x9E3779B1u + 1u) & 0x7fffffffu);
        return h ? h : 1;
    }
    int32_t FindIndex(int32_t key) const {
        if (!entries) return -1;
        int32_t h = Hash(key);
        int32_t i = h & mask;
        for (int32_t d = 0;; ++d) {
            const Entry& e = entries[i];
            if (e.hash == 0) return -1;
            if (e.hash == h && e.key == key) return i;
            if (d > ((capacity + i - (e.hash & mask)) & mask)) return -1;
            i = (i + 1) & mask;
        }
    }
    RValue* Find(int32_t key) const {
        int32_t i = FindIndex(key);
        return i < 0 ? nullptr : entries[i].cell;
    }
    // Stores the cell under key; an existing entry for the key takes the new cell.
    void Insert(int32_t key, RValue* cell);
    // The next used entry at or after *cursor (cursor moves past it), or -1.
    int32_t Next(int32_t* cursor) const;
    // As Next, and the entry is taken out of the map.
    int32_t TakeNext(int32_t* cursor, int32_t* key, RValue** cell);
    void Init(int32_t initialCapacity);
    void Grow();
};

// Value cells of members come from a pool of 16-byte cells carved from 1 MiB blocks.
RValue* ValueCell_Alloc();
void ValueCell_Free(RValue* cell);
void ValueCellPool_AddBlock();
int64_t ValueCellPool_FreeCount();

// Where each slot sits in the cell cache of an object's instances: one layout per object, shared
// by its instances. Positions are handed out in the order the object's instances first hold the
// slots, so the variables an object's code uses end up side by side. A position, once given, never
// changes: every instance holding the layout reads it the same way.
constexpr uint16_t SLOT_LAYOUT_NONE = 0xFFFF;
struct SlotLayout {
    uint16_t* position = nullptr;   // by slot; SLOT_LAYOUT_NONE for a slot given no position yet
    uint32_t slotLimit = 0;         // slots at or past this are never cached
    uint32_t count = 0;             // positions handed out
};
// The layout for the instances of an object created now, covering slotLimit slots. A layout made
// for another slot count stays alive for the instances that hold it; new instances get a new one.
SlotLayout* SlotLayout_ForObject(int32_t objectIndex, int32_t slotLimit);

enum QxObjectKind : int32_t {
    QX_KIND_PLAIN = 0, QX_KIND_INSTANCE = 1, QX_KIND_NATIVE = 2, QX_KIND_SCRIPT_FUNCTION = 3,
};
enum QxObjectFlags : uint32_t { QX_EXTENSIBLE = 0x1, QX_DISPOSED = 0x2 };

// The object model's own-property hooks; a null hook means the nearest one up the prototype chain.
typedef void (*QxGetOwnPropertyHook)(QxObjectBase* obj, RValue* result, const char* name);
typedef bool (*QxDeletePropertyHook)(QxObjectBase* obj, RValue* result, const char* name, bool strict);
// 1 done, 0 rejected, 2 rejected while raise is set.
typedef int (*QxDefinePropertyHook)(QxObjectBase* obj, const char* name, RValue* value, bool raise);

struct QxObjectBase {
    RValue* slots = nullptr;              // direct slot array, or null when members live in the map
    QxObjectBase* poolNext = nullptr;     // pool of free plain objects, or the collector's chain
    QxObjectBase* scope = nullptr;        // enclosing scope of a locals object
    QxObjectBase* prototype = nullptr;
    void* nativeData1 = nullptr;
    void* nativeData2 = nullptr;
    const char* className = nullptr;
    QxGetOwnPropertyHook getOwnProperty = nullptr;
    QxDeletePropertyHook deleteProperty = nullptr;
    QxDefinePropertyHook defineProperty = nullptr;
    VariableMap* varMap = nullptr;
    // A cache in front of the map, for instances: denseCells[position of a slot in the layout] is
    // null or the very cell the map holds for that slot. The map stays the store (its order is the
    // variables' order everywhere), cells never move while the map holds them, and everything that
    // takes cells out of the map empties the cache.
    const uint16_t* densePosition = nullptr;
    RValue** denseCells = nullptr;
    SlotLayout* denseLayout = nullptr;
    uint32_t denseLimit = 0;
    uint32_t denseCount = 0;
    int32_t slotCount = 0;
    uint32_t qxFlags = QX_EXTENSIBLE;
    uint32_t capacity = 0;
    uint32_t markStamp = 0;
    int32_t generation = 0;
    uint32_t creationStamp = 0;
    int32_t collectorSlot = -1;
    int32_t objectKind = QX_KIND_PLAIN;
    uint32_t defaultKind = VALUE_UNSET;
    uint32_t visitStamp = 0;              // the text conversion's cycle check

    QxObjectBase(int32_t slotCount, uint32_t defaultKind);
    virtual ~QxObjectBase();
    // The member cell of a slot, created with the default kind when absent.
    virtual RValue* GetOrAddSlot(int32_t slot);
    QxObjectBase(const QxObjectBase&) = delete;
    QxObjectBase& operator=(const QxObjectBase&) = delete;

    // The direct slot when there is an array, else the map's cell (created when absent). A slot
    // past the array goes to the map rather than past the end of the array.
    RValue* GetVarSlot(int32_t slot) {
        if (slots && (uint32_t)slot < capacity) return &slots[slot];
        if (RValue* cell = CachedCell(slot)) return cell;
        return GetOrAddSlot(slot);
    }
    // The cell of a slot without creating it: null when the object does not hold it.
    RValue* FindSlot(int32_t slot) const {
        if (slots && (uint32_t)slot < capacity) return &slots[slot];
        if (RValue* cell = CachedCell(slot)) return cell;
        return varMap ? FindSlotInMap(slot) : nullptr;
    }
    // The map's cell of a slot (noted in the cache), or null.
    RValue* FindSlotInMap(int32_t slot) const;
    // The cache's cell of a slot, or null when the cache does not know it (the map may). A
    // negative slot (a builtin variable's id less the user base) is never cached.
    [[gnu::always_inline]] RValue* CachedCell(int32_t slot) const {
        if ((uint32_t)slot >= denseLimit) return nullptr;
        uint32_t d = densePosition[slot];
        return d < denseCount ? denseCells[d] : nullptr;
    }
    // Takes the layout the cache reads (null: no cache); the cache starts empty.
    void UseSlotLayout(SlotLayout* layout);
    // Notes the map's cell of a slot in the cache (a slot past the layout is left to the map).
    void CacheCell(int32_t slot, RValue* cell);
    // Forgets every cached cell (before cells leave the map).
    void ClearCellCache();
    bool IsExtensible() const { return (qxFlags & QX_EXTENSIBLE) != 0; }
    void CreateVariableMap();
    void CopyVariablesFrom(const QxObjectBase* other);
    // Gives the object a direct array of count slots, all of the default kind.
    void AllocateSlots(int32_t count);

    RValue* GetSlotByName(const char* name);
    RValue* FindSlotByName(const char* name);
    bool HasMember(const char* name);

    void AddString(const char* name, const char* text, uint32_t propertyFlags);
    void AddRValue(const char* name, const RValue* value, uint32_t propertyFlags);
    void AddInt(const char* name, int64_t value, uint32_t propertyFlags);
    void AddReal(const char* name, double value, uint32_t propertyFlags);
    void AddObject(const char* name, QxObjectBase* object, uint32_t propertyFlags);
    void AddPtr(const char* name, void* pointer, uint32_t propertyFlags);
    void AddBool(const char* name, bool value, uint32_t propertyFlags);
};

RValue* QxObjectBase_GetOrAddSlot(QxObjectBase* obj, int32_t slot);
// A plain object from the pool (or new) with count slots of the default kind.
QxObjectBase* QxObjectBase_Alloc(int32_t count, uint32_t defaultKind, bool withSlotArray);
// Releases every member; keepSmallMap leaves an emptied map of capacity 8 or less in place.
void QxObjectBase_FreeMembers(QxObjectBase* obj, bool keepSmallMap);
// As QxObjectBase_FreeMembers, the member cells going onto a private list (head, tail, count)
// instead of the shared free list: the collector's worker frees members this way.
void QxObjectBase_FreeMembersTo(QxObjectBase* obj, bool keepSmallMap, RValue** head, RValue** tail, int64_t* count);
// Puts a private list of cells back on the shared free list (main thread).
void ValueCell_ReturnList(RValue* head, RValue* tail, int64_t count);
// Puts an object whose members are gone into the pool of plain objects.
void QxObjectBase_PoolPush(QxObjectBase* obj);
// The object's callable "dispose" member, or unset: only plain objects without a slot array
// whose dispose method has not run since they were last found alive have one.
RValue QxObjectBase_GetDisposeMethod(QxObjectBase* obj);
// Frees what the native data blocks hold (a compiled pattern); free() until the object model sets it.
extern void (*QxObject_NativeFree)(void* block);
// Returns an unreachable object: script functions are deleted, plain objects go back to the pool.
void QxObjectBase_Free(QxObjectBase* obj, bool keepSmallMap);
int QxObjectBase_PoolCount();
void QxObjectBase_ClearPool();

// Releases what a member cell holds (an owned pointer deletes its object) and makes it undefined.
void QxSlot_Release(RValue* cell);

typedef void (*BuiltinFunction)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A function or method value.
struct CScriptRef : QxObjectBase {
    int32_t reserved = 0;
    CScript* code = nullptr;              // script run when called; null for a native function
    BuiltinFunction native = nullptr;     // builtin run when called; null for a script
    RValue scopeValue;
    RValue boundSelf;
    // The object model's "new" and instanceof for this function; null for none.
    BuiltinFunction construct = nullptr;
    int (*hasInstance)(CScriptRef* function, const RValue* value) = nullptr;

    CScriptRef(int32_t slotCount, uint32_t defaultKind);
    ~CScriptRef() override;
};

// value becomes a new function value for the script or builtin with this call id.
void RValue_SetNewScriptRef(RValue* value, int callId);

// A generic object holding the locals of one script run: count unset slots, class "Locals".
QxObjectBase* Locals_Create(int32_t slotCount);
