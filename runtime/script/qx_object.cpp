/*
 * Stores the variables of script objects and instances, and recycles the memory behind them. A
 * variable lives in a pooled cell that the object's VariableMap finds by slot number; an optional
 * dense array, laid out per object index, caches pointers to those cells. The map owns the cells
 * and the cache only borrows them, so the cache has to be cleared before cells return to the pool.
 * Some objects also carry a plain slot array, which is separate from the map. Freed plain objects
 * go to a pool of their own and are set up again by QxObjectBase_Alloc, while function values are
 * deleted outright.
 */
#include "script/qx_object.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/game_data.h"
#include "core/memory.h"
#include "objectmodel/gc.h"
#include "objectmodel/object_model.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/scripts.h"
#include "script/variables.h"

#define QX_FILE "Files/Object/QxObjectBase"

// ---- Value-cell pool ----

namespace {
// With 16-byte cells, 65535 of them take 1048560 bytes. An 8-byte block header and up to 15 bytes
// of alignment bring that to 1048583, which fits in the 1048600 allocated.
constexpr size_t kCellBlockBytes = 1048576 + 24;
constexpr int kCellsPerBlock = 65535;

struct CellBlock {
    CellBlock* next;
};
CellBlock* g_cellBlocks = nullptr;
RValue* g_freeCells = nullptr;   // linked through the first word of each cell
int64_t g_freeCellCount = 0;

// A free cell has no value, so its first word holds the link. Writing the link destroys a value
// still in the cell, so the value must be released first.
RValue*& NextCell(RValue* cell) { return *reinterpret_cast<RValue**>(cell); }
}  // namespace

void ValueCellPool_AddBlock() {
    uint8_t* raw = (uint8_t*)MemoryManager_Alloc(kCellBlockBytes, QX_FILE, __LINE__, false);
    memset(raw, 0x78, kCellBlockBytes);
    CellBlock* block = (CellBlock*)raw;
    block->next = g_cellBlocks;
    g_cellBlocks = block;
    uintptr_t start = ((uintptr_t)(raw + sizeof(CellBlock)) + 15) & ~(uintptr_t)15;
    RValue* cells = (RValue*)start;
    // Runs from the last cell down, so that the lowest address ends up at the head and a new block
    // is handed out in ascending order.
    for (int i = kCellsPerBlock - 1; i >= 0; --i) {
        NextCell(&cells[i]) = g_freeCells;
        g_freeCells = &cells[i];
    }
    g_freeCellCount += kCellsPerBlock;
}

// The cell comes back with leftover bytes, the old link among them. The caller has to write value,
// flags and kind before anything reads them.
RValue* ValueCell_Alloc() {
    if (!g_freeCells) ValueCellPool_AddBlock();
    RValue* cell = g_freeCells;
    g_freeCells = NextCell(cell);
    --g_freeCellCount;
    return cell;
}

void ValueCell_Free(RValue* cell) {
    NextCell(cell) = g_freeCells;
    g_freeCells = cell;
    ++g_freeCellCount;
}

int64_t ValueCellPool_FreeCount() { return g_freeCellCount; }

// Splices a ready-made chain into the free list without walking it, so tail must be its last cell
// and count its true length. QxObjectBase_FreeMembersTo builds such chains.
void ValueCell_ReturnList(RValue* head, RValue* tail, int64_t count) {
    if (!head) return;
    NextCell(tail) = g_freeCells;
    g_freeCells = head;
    g_freeCellCount += count;
}

// Frees nativeData1 and nativeData2 of an object. Whoever replaces it must match the allocator
// those blocks came from.
void (*QxObject_NativeFree)(void* block) = free;

// ---- VariableMap ----

VariableMap::VariableMap(int32_t initialCapacity) { Init(initialCapacity); }

VariableMap::~VariableMap() { MemoryManager_Free(entries); }

// The capacity is a power of two because mask replaces a modulo. A request for 20 gives 32. The
// entries have to start zeroed, since a hash of 0 marks an empty place.
void VariableMap::Init(int32_t initialCapacity) {
    int32_t cap = 8;
    while (cap < initialCapacity) cap *= 2;
    capacity = cap;
    mask = cap - 1;
    count = 0;
    threshold = (int32_t)(cap * 0.6);
    entries = (Entry*)MemoryManager_Alloc(sizeof(Entry) * (size_t)cap, QX_FILE, __LINE__, true);
}

void VariableMap::Grow() {
    Entry* old = entries;
    int32_t oldCapacity = capacity;
    capacity *= 2;
    mask = capacity - 1;
    threshold = (int32_t)(capacity * 0.6);
    count = 0;
    entries = (Entry*)MemoryManager_Alloc(sizeof(Entry) * (size_t)capacity, QX_FILE, __LINE__, true);
    // Insert counts the entries again, which is why count was set to 0. Only the entries move; the
    // cells keep their addresses, so cached pointers and array owners stay valid.
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].hash > 0) Insert(old[i].key, old[i].cell);
    MemoryManager_Free(old);
}

// Robin Hood hashing: an entry that has travelled further from its home takes the place of one
// that has travelled less, and the displaced entry is carried on. An existing key gets the new
// cell pointer and the old cell is not released, so callers look the key up first when it may be
// present.
void VariableMap::Insert(int32_t key, RValue* cell) {
    // Capacity 8 has threshold 4, so the insert that finds 5 entries grows the map to 16 with
    // threshold 9.
    if (count > threshold) Grow();
    ++count;
    Entry carried{cell, key, Hash(key)};
    int32_t i = carried.hash & mask;
    for (int32_t d = 0;; ++d) {
        Entry& e = entries[i];
        if (e.hash == 0) {
            e = carried;
            return;
        }
        if (e.hash == carried.hash && e.key == carried.key) {
            e.cell = carried.cell;
            --count;
            return;
        }
        // Adding capacity handles chains that wrap round. With capacity 8, home 6 and place 1 the
        // distance is (8 + 1 - 6) & 7 = 3.
        int32_t residentDistance = (capacity + i - (e.hash & mask)) & mask;
        if (residentDistance < d) {
            Entry displaced = e;
            e = carried;
            carried = displaced;
            d = residentDistance;
        }
        i = (i + 1) & mask;
    }
}

// Live entries have a hash above 0; 0 is empty and -1 is taken out. Start with a cursor of 0.
// Inserting during the walk may grow the map and make the cursor meaningless.
int32_t VariableMap::Next(int32_t* cursor) const {
    for (int32_t i = *cursor; i < capacity; ++i)
        if (entries[i].hash > 0) {
            *cursor = i + 1;
            return i;
        }
    *cursor = capacity;
    return -1;
}

// Hands the cell over to the caller, who must release its value and return it to the pool.
int32_t VariableMap::TakeNext(int32_t* cursor, int32_t* key, RValue** cell) {
    int32_t i = Next(cursor);
    if (i < 0) return -1;
    *key = entries[i].key;
    *cell = entries[i].cell;
    // Taking entries out one by one is only done while emptying the whole map, so the probe
    // chains left behind do not need mending.
    entries[i].hash = -1;
    entries[i].cell = nullptr;
    --count;
    return i;
}

// ---- Slot layouts ----

namespace {
// By object index. A layout replaced for another slot count moves to g_retiredLayouts: instances
// made before may still read it. Both live until the process ends.
std::vector<std::unique_ptr<SlotLayout>> g_layouts;
std::vector<std::unique_ptr<SlotLayout>> g_retiredLayouts;

// Declared after both vectors and therefore destroyed before them, while the layouts it reads
// still exist.
struct LayoutTable {
    ~LayoutTable() {
        for (auto& l : g_layouts) if (l) free(l->position);
        for (auto& l : g_retiredLayouts) free(l->position);
    }
} g_layoutTableOwner;
}  // namespace

SlotLayout* SlotLayout_ForObject(int32_t objectIndex, int32_t slotLimit) {
    if (objectIndex < 0 || slotLimit <= 0) return nullptr;
    // Positions are 16-bit; the slots past the last one are left to the map.
    uint32_t limit = (uint32_t)slotLimit < SLOT_LAYOUT_NONE ? (uint32_t)slotLimit : SLOT_LAYOUT_NONE;
    // The resize has to come before the reference below is taken, because it may move the
    // elements. Pointers returned earlier stay valid, as the layouts themselves are separate
    // allocations.
    if ((size_t)objectIndex >= g_layouts.size()) g_layouts.resize((size_t)objectIndex + 1);
    std::unique_ptr<SlotLayout>& layout = g_layouts[(size_t)objectIndex];
    if (layout && layout->slotLimit == limit) return layout.get();
    if (layout) g_retiredLayouts.push_back(std::move(layout));
    layout = std::make_unique<SlotLayout>();
    layout->position = (uint16_t*)malloc(sizeof(uint16_t) * limit);
    if (!layout->position) {
        // Leaves the entry empty so that a later call tries again.
        layout.reset();
        return nullptr;
    }
    // Every 16-bit position becomes 0xFFFF, the mark for a slot that has no dense position yet.
    memset(layout->position, 0xFF, sizeof(uint16_t) * limit);
    layout->slotLimit = limit;
    return layout.get();
}

// ---- QxObjectBase ----

void QxObjectBase::UseSlotLayout(SlotLayout* layout) {
    // Cached pointers are indexed by the old layout's positions and mean nothing under another
    // one. The cells themselves stay in varMap, and a null layout turns the cache off.
    ClearCellCache();
    free(denseCells);
    denseCells = nullptr;
    denseCount = 0;
    denseLayout = layout;
    densePosition = layout ? layout->position : nullptr;
    denseLimit = layout ? layout->slotLimit : 0;
}

// Requires varMap to exist. A hit is cached through the const_cast, which changes how fast the
// next lookup is but not what it finds.
RValue* QxObjectBase::FindSlotInMap(int32_t slot) const {
    RValue* cell = varMap->Find(slot);
    if (cell && denseLayout) const_cast<QxObjectBase*>(this)->CacheCell(slot, cell);
    return cell;
}

void QxObjectBase::CacheCell(int32_t slot, RValue* cell) {
    // The unsigned comparison also turns away negative slots.
    if (!denseLayout || (uint32_t)slot >= denseLimit) return;
    uint32_t d = denseLayout->position[slot];
    if (d == SLOT_LAYOUT_NONE) {
        // The layout is shared, so a position given out here holds for the other instances using
        // it. Once the positions run out, further slots are found through the map alone.
        if (denseLayout->count >= SLOT_LAYOUT_NONE) return;
        d = denseLayout->count++;
        denseLayout->position[slot] = (uint16_t)d;
    }
    if (d >= denseCount) {
        // The first instances of an object grow the layout a position at a time; later ones take
        // all of it at once.
        uint32_t n = denseLayout->count > d + 1 ? denseLayout->count : d + 1;
        // An empty array with layout count 3 grows to 8; with layout count 20 it goes straight to
        // 20. An array of 8 that needs position 8 grows to at least 16.
        if (n < denseCount * 2) n = denseCount * 2;
        if (n < 8) n = 8;
        if (n > SLOT_LAYOUT_NONE) n = SLOT_LAYOUT_NONE;
        RValue** grown = (RValue**)realloc(denseCells, sizeof(RValue*) * n);
        // Failure loses nothing: the old array remains and the variable is still found through the
        // map.
        if (!grown) return;
        // A null entry means not cached, so the new part must be zeroed.
        memset(grown + denseCount, 0, sizeof(RValue*) * (n - denseCount));
        denseCells = grown;
        denseCount = n;
    }
    denseCells[d] = cell;
}

void QxObjectBase::ClearCellCache() {
    if (denseCells) memset(denseCells, 0, sizeof(RValue*) * denseCount);
}

void QxSlot_Release(RValue* cell) { RValue_Clear(cell); }

// Overwrites without releasing, so it is meant for slots that hold no live value.
static void ResetSlotKinds(RValue* slots, int32_t count, uint32_t kind) {
    for (int32_t i = 0; i < count; ++i) {
        slots[i].v64 = 0;
        slots[i].flags = 0;
        slots[i].kind = kind;
    }
}

QxObjectBase::QxObjectBase(int32_t count, uint32_t kind)
    : slotCount(count), capacity((uint32_t)(count > 0 ? count : 0)), defaultKind(kind) {}

QxObjectBase::~QxObjectBase() {
    if (collectorSlot >= 0) GC_ObjectTable_Remove(this);
    QxObjectBase_FreeMembers(this, false);
    // Freeing the members only zeroes the cache; the array itself is released here.
    free(denseCells);
}

RValue* QxObjectBase::GetOrAddSlot(int32_t slot) { return QxObjectBase_GetOrAddSlot(this, slot); }

// Returns the variable's cell, creating it with the object's default kind when absent. The cell's
// address stays the same until the variable is freed, even when the map grows.
RValue* QxObjectBase_GetOrAddSlot(QxObjectBase* obj, int32_t slot) {
    if (!obj->varMap) obj->CreateVariableMap();
    if (RValue* found = obj->varMap->Find(slot)) {
        if (obj->denseLayout) obj->CacheCell(slot, found);
        return found;
    }
    RValue* cell = ValueCell_Alloc();
    cell->v64 = 0;
    cell->flags = 0;
    cell->kind = obj->defaultKind;
    obj->varMap->Insert(slot, cell);
    if (obj->denseLayout) obj->CacheCell(slot, cell);
    return cell;
}

void QxObjectBase::CreateVariableMap() {
    if (varMap) return;
    varMap = new VariableMap(8);
}

void QxObjectBase::AllocateSlots(int32_t count) {
    if (count <= 0) return;
    if (!slots || capacity < (uint32_t)count) {
        RValue* grown = (RValue*)MemoryManager_ReAlloc(slots, sizeof(RValue) * (size_t)count, QX_FILE, __LINE__);
        // Capacity can be set while slots is still null, as the constructor does. Then no old slot
        // exists and the whole new array needs initial values.
        uint32_t had = slots ? capacity : 0;
        slots = grown;
        ResetSlotKinds(slots + had, count - (int32_t)had, defaultKind);
        capacity = (uint32_t)count;
    }
    slotCount = count;
}

void QxObjectBase::CopyVariablesFrom(const QxObjectBase* other) {
    // A source without a map leaves this object's variables as they were; otherwise they are
    // replaced, not merged. The slot array is not copied.
    if (!other->varMap) return;
    if (varMap) {
        ClearCellCache();
        int32_t cursor = 0, key;
        RValue* cell;
        while (varMap->TakeNext(&cursor, &key, &cell) >= 0) {
            QxSlot_Release(cell);
            ValueCell_Free(cell);
        }
        delete varMap;
        varMap = nullptr;
    }
    CreateVariableMap();
    int32_t cursor = 0;
    for (int32_t i; (i = other->varMap->Next(&cursor)) >= 0;) {
        RValue* cell = ValueCell_Alloc();
        RValue_Copy(cell, other->varMap->entries[i].cell);
        // An array shared by the copy gets this cell as its writer when nobody owns it yet.
        if (cell->Kind() == VALUE_ARRAY && cell->arr && !cell->arr->owner) {
            cell->arr->owner = cell;
            cell->flags |= RVALUE_FLAG_OWNED;
        }
        varMap->Insert(other->varMap->entries[i].key, cell);
    }
}

RValue* QxObjectBase::GetSlotByName(const char* name) {
    return GetVarSlot(Variable_SlotForName(this, name));
}

RValue* QxObjectBase::FindSlotByName(const char* name) {
    int32_t slot = Variable_FindSlotForObject(this, name);
    return slot < 0 ? nullptr : GetVarSlot(slot);
}

// Asks the map directly, so the question adds no cell. A cell that exists but is unset counts as
// no member.
bool QxObjectBase::HasMember(const char* name) {
    if (!varMap) return false;
    int32_t slot = Variable_FindSlotForObject(this, name);
    if (slot < 0) return false;
    RValue* cell = varMap->Find(slot);
    return cell && cell->Kind() != VALUE_UNSET;
}

// The cell a member adder writes, emptied; null when the object takes no members.
static RValue* AdderCell(QxObjectBase* obj, const char* name) {
    if (!obj->IsExtensible()) return nullptr;
    RValue* cell = obj->GetVarSlot(Variable_SlotForName(obj, name));
    QxSlot_Release(cell);
    return cell;
}

void QxObjectBase::AddString(const char* name, const char* text, uint32_t propertyFlags) {
    if (RValue* cell = AdderCell(this, name)) {
        RValue_InitString(cell, text);
        // Flags go in after the value, because writing the value may replace them. The other
        // adders keep the same order.
        cell->flags = propertyFlags;
    }
}

void QxObjectBase::AddRValue(const char* name, const RValue* value, uint32_t propertyFlags) {
    if (RValue* cell = AdderCell(this, name)) {
        RValue_Copy(cell, value);
        cell->flags = propertyFlags;
    }
}

void QxObjectBase::AddInt(const char* name, int64_t value, uint32_t propertyFlags) {
    // Stored as a double, so whole numbers beyond 2^53 may be rounded: 9007199254740993 becomes
    // 9007199254740992.
    AddReal(name, (double)value, propertyFlags);
}

void QxObjectBase::AddReal(const char* name, double value, uint32_t propertyFlags) {
    if (RValue* cell = AdderCell(this, name)) {
        *cell = RValue_Real(value);
        cell->flags = propertyFlags;
    }
}

void QxObjectBase::AddObject(const char* name, QxObjectBase* object, uint32_t propertyFlags) {
    if (RValue* cell = AdderCell(this, name)) {
        cell->v64 = 0;
        cell->obj = object;
        cell->kind = VALUE_OBJECT;
        cell->flags = propertyFlags;
        if (object && Value_ObjectHooks.writeBarrier) Value_ObjectHooks.writeBarrier(object);
    }
}

void QxObjectBase::AddPtr(const char* name, void* pointer, uint32_t propertyFlags) {
    if (RValue* cell = AdderCell(this, name)) {
        *cell = RValue_Ptr(pointer);
        cell->flags = propertyFlags;
    }
}

void QxObjectBase::AddBool(const char* name, bool value, uint32_t propertyFlags) {
    if (RValue* cell = AdderCell(this, name)) {
        *cell = RValue_Bool(value);
        cell->flags = propertyFlags;
    }
}

// With head given, the cells are chained there for ValueCell_ReturnList instead of going back one
// by one. The caller starts *head at null and *count at 0; the first cell chained becomes *tail.
// Without head, tail and count are unused.
void QxObjectBase_FreeMembersTo(QxObjectBase* obj, bool keepSmallMap, RValue** head, RValue** tail, int64_t* count) {
    obj->ClearCellCache();
    if (obj->slots) {
        for (uint32_t i = 0; i < obj->capacity; ++i) QxSlot_Release(&obj->slots[i]);
        MemoryManager_Free(obj->slots);
        obj->slots = nullptr;
    }
    obj->capacity = 0;
    obj->slotCount = 0;
    if (VariableMap* map = obj->varMap) {
        int32_t cursor = 0, key;
        RValue* cell;
        while (map->TakeNext(&cursor, &key, &cell) >= 0) {
            QxSlot_Release(cell);
            if (head) {
                NextCell(cell) = *head;
                if (!*head) *tail = cell;
                *head = cell;
                ++*count;
            } else {
                ValueCell_Free(cell);
            }
        }
        if (keepSmallMap && map->capacity <= 8) {
            // TakeNext left hashes of -1, which Insert does not regard as empty. Zeroing the
            // entries makes the map usable again. Capacity 8 is the smallest, so a map that has
            // grown is deleted.
            memset(map->entries, 0, sizeof(VariableMap::Entry) * (size_t)map->capacity);
            map->count = 0;
        } else {
            delete map;
            obj->varMap = nullptr;
        }
    }
    if (obj->nativeData1) QxObject_NativeFree(obj->nativeData1);
    if (obj->nativeData2) QxObject_NativeFree(obj->nativeData2);
    obj->nativeData1 = obj->nativeData2 = nullptr;
    obj->prototype = nullptr;
}

void QxObjectBase_FreeMembers(QxObjectBase* obj, bool keepSmallMap) {
    QxObjectBase_FreeMembersTo(obj, keepSmallMap, nullptr, nullptr, nullptr);
}

// ---- Pool of plain objects ----

namespace {
QxObjectBase* g_pool = nullptr;
int g_poolCount = 0;
}

// Takes a pooled object if there is one and resets its count, kind and flags. It may arrive with
// an empty map kept by keepSmallMap. Without withSlotArray, capacity can be set although no array
// exists.
QxObjectBase* QxObjectBase_Alloc(int32_t count, uint32_t kind, bool withSlotArray) {
    QxObjectBase* obj;
    if (g_pool) {
        obj = g_pool;
        g_pool = obj->poolNext;
        obj->poolNext = nullptr;
        --g_poolCount;
        if (obj->capacity < (uint32_t)count) {
            if (withSlotArray && obj->slots) {
                uint32_t had = obj->capacity;
                obj->slots = (RValue*)MemoryManager_ReAlloc(obj->slots, sizeof(RValue) * (size_t)count, QX_FILE, __LINE__);
                ResetSlotKinds(obj->slots + had, count - (int32_t)had, kind);
            }
            obj->capacity = (uint32_t)count;
        }
        obj->slotCount = count;
        obj->defaultKind = kind;
        obj->objectKind = QX_KIND_PLAIN;
        obj->qxFlags = QX_EXTENSIBLE;
        if (kind != VALUE_UNDEFINED && obj->slots) ResetSlotKinds(obj->slots, (int32_t)obj->capacity, kind);
    } else {
        obj = new QxObjectBase(count, kind);
    }
    if (withSlotArray && !obj->slots && count > 0) {
        obj->slots = (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)count, QX_FILE, __LINE__, false);
        obj->capacity = (uint32_t)count;
        ResetSlotKinds(obj->slots, count, kind);
    }
    if (g_NewObjectModel) GC_ObjectTable_Add(obj);
    return obj;
}

// Frees no members; QxObjectBase_Free does that beforehand. The object must also have left the
// collector's table, because its collectorSlot is overwritten here.
void QxObjectBase_PoolPush(QxObjectBase* obj) {
    obj->collectorSlot = -1;
    obj->generation = 0;
    obj->className = nullptr;
    obj->prototype = nullptr;
    obj->scope = nullptr;
    obj->getOwnProperty = nullptr;
    obj->deleteProperty = nullptr;
    obj->defineProperty = nullptr;
    obj->poolNext = g_pool;
    g_pool = obj;
    ++g_poolCount;
}

RValue QxObjectBase_GetDisposeMethod(QxObjectBase* obj) {
    RValue none = RValue_Unset();
    // Objects with a slot array, such as those from Locals_Create, and objects already marked
    // disposed give an unset value.
    if (!obj || obj->objectKind != QX_KIND_PLAIN || obj->slots || (obj->qxFlags & QX_DISPOSED)) return none;
    RValue found = RValue_Unset();
    JS_GetProperty(obj, &found, "dispose");
    if (found.Kind() == VALUE_OBJECT && JS_IsCallable(&found)) return found;
    return none;
}

void QxObjectBase_Free(QxObjectBase* obj, bool keepSmallMap) {
    if (!obj) return;
    // A function value has fields of its own, so it cannot be pooled and handed out later as a
    // plain object.
    if (obj->objectKind == QX_KIND_SCRIPT_FUNCTION) {
        delete obj;
        return;
    }
    if (obj->collectorSlot >= 0) GC_ObjectTable_Remove(obj);
    obj->className = nullptr;
    QxObjectBase_FreeMembers(obj, keepSmallMap);
    QxObjectBase_PoolPush(obj);
}

int QxObjectBase_PoolCount() { return g_poolCount; }

void QxObjectBase_ClearPool() {
    while (g_pool) {
        QxObjectBase* obj = g_pool;
        // The link is read before the delete destroys it. The destructor also frees a map kept in
        // the pooled object.
        g_pool = obj->poolNext;
        delete obj;
    }
    g_poolCount = 0;
}

// ---- Function values and locals ----

CScriptRef::CScriptRef(int32_t count, uint32_t kind) : QxObjectBase(count, kind) {
    objectKind = QX_KIND_SCRIPT_FUNCTION;
    scopeValue = RValue_Unset();
    boundSelf = RValue_Unset();
    if (g_NewObjectModel) GC_ObjectTable_Add(this);
}

CScriptRef::~CScriptRef() {
    RValue_Free(&scopeValue);
    RValue_Free(&boundSelf);
}

void RValue_SetNewScriptRef(RValue* value, int callId) {
    CScriptRef* ref = new CScriptRef(0, VALUE_UNSET);
    // Ids from VARIABLE_USER_BASE to 499999 name scripts: VARIABLE_USER_BASE + 7 is script 7.
    // Other ids are looked up as builtins, and an unknown one sets neither code nor native.
    if (callId >= VARIABLE_USER_BASE && callId < 500000) {
        ref->code = Script_Get(callId - VARIABLE_USER_BASE);
    } else if (const RFunction* f = Function_Get(callId)) {
        ref->native = f->function;
    }
    RValue_Free(value);
    value->v64 = 0;
    value->obj = ref;
    value->flags = 0;
    value->kind = VALUE_OBJECT;
}

QxObjectBase* Locals_Create(int32_t slotCount) {
    QxObjectBase* obj = QxObjectBase_Alloc(slotCount, VALUE_UNSET, true);
    obj->className = "Locals";
    obj->scope = nullptr;
    return obj;
}

// ---- Instance variables ----

void InstanceVars_Free(CInstance* inst) { QxObjectBase_FreeMembers(inst, false); }

void InstanceVars_CopyFrom(CInstance* dst, const CInstance* src) { dst->CopyVariablesFrom(src); }
