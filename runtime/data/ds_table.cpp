/*
 * Keeps script-visible data structures in six index tables, one per kind, and offers the services
 * that work across them: create, look up, count, visit and free. A structure is claimed into a
 * table slot, and the slot number is the index that scripts use from then on. Clearing a holder
 * runs inside a DsCascade: Ds_ReleaseMarked takes nested maps and lists out of their tables and
 * queues them, and the outermost DsCascade deletes the queue when it ends. The functions that walk
 * whole tables hold the one recursive mutex while they do so.
 */
#include "data/ds_table.h"

#include <mutex>
#include <vector>

#include "core/memory.h"
#include "data/ds_containers.h"
#include "data/ds_grid.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "core/runtime_error.h"

#define DS_FILE "Files/Support/Support_Data_Structures"

DsIndexTable<CDS_List> g_DsLists;
DsIndexTable<CDS_Map> g_DsMaps;
DsIndexTable<CDS_Grid> g_DsGrids;
DsIndexTable<CDS_Stack> g_DsStacks;
DsIndexTable<CDS_Queue> g_DsQueues;
DsIndexTable<CDS_Priority> g_DsPriorities;

// Tolerance that Ds_Compare hands to RValue_Compare, so it affects equality and order inside the
// structures.
double DsPrecision = 1e-08;

namespace {

// Recursive, so a thread that already holds the lock can call another locking function such as
// Ds_Count without blocking itself. Each lock needs its own unlock.
std::recursive_mutex& DsMutex() {
    // Created on first use and never destroyed: worker threads may still take it during shut-down.
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

}  // namespace

// ---- Storage ----

RValue* Ds_GrowValues(RValue* block, int64_t count) {
    // The range is tested before the multiplication and before the heap is touched. A count of
    // exactly 67,108,864 passes; one more is refused.
    if (count < 0 || count > DS_MAX_ELEMENTS) return nullptr;
    return (RValue*)MemoryManager_ReAlloc(block, (size_t)count * sizeof(RValue), DS_FILE, __LINE__);
}

void Ds_FreeValues(RValue* block) { MemoryManager_Free(block); }

// DsIndexTable::Claim asks for count + 16 slots, so a full table of 16 grows to 32. The new slots
// need no clearing here, since Get and the scan in Claim stop at count and a slot is written
// before count passes it.
void* Ds_GrowSlots(void* block, int64_t count) {
    return MemoryManager_ReAlloc(block, (size_t)count * sizeof(void*), DS_FILE, __LINE__);
}

// ---- Lock, precision, switch, reports ----

void DsMutex_Lock() { DsMutex().lock(); }
void DsMutex_Unlock() { DsMutex().unlock(); }

// The sign is dropped: -0.001 sets a tolerance of 0.001.
void Ds_SetPrecision(double precision) { DsPrecision = precision < 0 ? -precision : precision; }

bool g_DsChecking = true;
bool Ds_CheckingEnabled() { return g_DsChecking; }

DsReportHook Ds_ReportHook = nullptr;

void Ds_ReportError(const char* message) {
    // An installed hook replaces the runtime's report; the message does not go to both.
    if (Ds_ReportHook) {
        Ds_ReportHook(message);
        return;
    }
    RuntimeError_Report(message, false);
}

// ---- Nested structures ----

namespace {

// A structure that has left its table and waits for deletion. isMap picks the type to cast back
// to, because delete through void* would not run the destructor.
struct PendingDestroy {
    bool isMap;
    void* structure;
};
std::vector<PendingDestroy> g_Pending;
int g_CascadeDepth = 0;
const void* g_CascadeRoot = nullptr;

// Reads the table index held by a value and returns false for kinds that carry no number, leaving
// *index unset. A 64-bit value keeps its low 32 bits, so 4294967301 gives index 5.
bool MarkIndex(const RValue* v, int32_t* index) {
    switch (v->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: *index = Real_ToInt32(v->real); return true;
    case VALUE_INT32: *index = v->v32; return true;
    case VALUE_INT64: *index = (int32_t)v->v64; return true;
    default: return false;
    }
}

}  // namespace

DsCascade::DsCascade(const void* holder) {
    // Inner scopes raise the depth but leave the root as it is.
    if (g_CascadeDepth++ == 0) g_CascadeRoot = holder;
}

DsCascade::~DsCascade() {
    if (g_CascadeDepth > 1) {
        --g_CascadeDepth;
        return;
    }
    // Outermost: destroy what the clears detached. Each may detach more; the root stays the
    // holder whose clear began it all, so a mark naming the root never destroys it under its caller.
    while (!g_Pending.empty()) {
        // The entry is copied and popped before the delete, because the destructor may push onto
        // g_Pending and move its storage. The depth is still 1 here, so a DsCascade opened during
        // the delete counts as an inner one and returns early; its finds are handled by this loop
        // instead of by recursion.
        PendingDestroy p = g_Pending.back();
        g_Pending.pop_back();
        if (p.isMap) delete (CDS_Map*)p.structure;
        else delete (CDS_List*)p.structure;
    }
    g_CascadeDepth = 0;
    g_CascadeRoot = nullptr;
}

// Take empties the slot at once, so a second mark with the same index finds null and the structure
// is queued a single time. If two elements both name list 3, the first queues it and the second
// does nothing. The actual delete waits for ~DsCascade.
void Ds_ReleaseMarked(const RValue* value) {
    int32_t index;
    if (!MarkIndex(value, &index)) return;
    // The map mark wins when both bits are set.
    if (value->kind & DS_MARK_MAP) {
        CDS_Map* map = g_DsMaps.Get(index);
        if (map && map != g_CascadeRoot) g_Pending.push_back({true, g_DsMaps.Take(index)});
    } else if (value->kind & DS_MARK_LIST) {
        CDS_List* list = g_DsLists.Get(index);
        if (list && list != g_CascadeRoot) g_Pending.push_back({false, g_DsLists.Take(index)});
    }
}

// ---- Services ----

bool Ds_Exists(int32_t index, int32_t kind) {
    DsLockGuard lock;
    switch (kind) {
    case DS_TYPE_MAP: return g_DsMaps.Get(index) != nullptr;
    case DS_TYPE_LIST: return g_DsLists.Get(index) != nullptr;
    case DS_TYPE_STACK: return g_DsStacks.Get(index) != nullptr;
    case DS_TYPE_QUEUE: return g_DsQueues.Get(index) != nullptr;
    case DS_TYPE_GRID: return g_DsGrids.Get(index) != nullptr;
    case DS_TYPE_PRIORITY: return g_DsPriorities.Get(index) != nullptr;
    default: return false;
    }
}

template <class T>
static int32_t LiveCount(const DsIndexTable<T>& table) {
    int32_t n = 0;
    // Emptied slots below the high-water mark are not counted: a table with count 5 and two slots
    // taken back yields 3.
    for (int32_t i = 0; i < table.count; ++i) n += table.slots[i] != nullptr;
    return n;
}

int32_t Ds_Count(int32_t kind) {
    DsLockGuard lock;
    switch (kind) {
    case DS_TYPE_MAP: return LiveCount(g_DsMaps);
    case DS_TYPE_LIST: return LiveCount(g_DsLists);
    case DS_TYPE_STACK: return LiveCount(g_DsStacks);
    case DS_TYPE_QUEUE: return LiveCount(g_DsQueues);
    case DS_TYPE_GRID: return LiveCount(g_DsGrids);
    case DS_TYPE_PRIORITY: return LiveCount(g_DsPriorities);
    default: return 0;
    }
}

int32_t DsList_Create() { return g_DsLists.Claim(new CDS_List); }

// Reports a missing index and returns null, which is why the list functions below can simply skip
// their work on null.
CDS_List* DsList_Get(int32_t index) {
    CDS_List* list = g_DsLists.Get(index);
    if (!list) Ds_ReportBadIndex();
    return list;
}

void DsList_AddInt64(int32_t index, int64_t value) {
    if (CDS_List* list = DsList_Get(index)) {
        RValue v = RValue_Int64(value);
        list->Add(&v);
    }
}

void DsList_AddMap(int32_t index, int32_t map) {
    if (CDS_List* list = DsList_Get(index)) {
        RValue v = RValue_Real(map);
        list->Add(&v);
        // The mark is set on the stored element, which is the last one after Add, because a later
        // clear looks at the stored elements to find nested structures.
        list->Get(list->Size() - 1)->kind |= DS_MARK_MAP;
    }
}

void DsList_ClearByIndex(int32_t index) {
    if (CDS_List* list = DsList_Get(index)) list->Clear();
}

// Negative sizes count as 0, so -3 by 4 asks for a 0 by 4 grid. If SetSize refuses, the grid is
// deleted before it ever gets an index, and -1 is returned.
int32_t DsGrid_Create(int32_t width, int32_t height) {
    CDS_Grid* grid = new CDS_Grid;
    if (!grid->SetSize(width < 0 ? 0 : width, height < 0 ? 0 : height)) {
        delete grid;
        return -1;
    }
    return g_DsGrids.Claim(grid);
}

// Unlike DsList_Get, this makes no report; a missing grid is just null.
CDS_Grid* DsGrid_Get(int32_t index) { return g_DsGrids.Get(index); }

int32_t DsStack_Create() { return g_DsStacks.Claim(new CDS_Stack); }

void Ds_FreeAll() {
    DsLockGuard lock;
    // Each slot is emptied before its structure is deleted. A destructor that cascades may empty
    // further slots; the loops then get null from Take, and deleting null does nothing. The tables
    // keep their size, but freeHint drops back to 0, so the next claim gets index 0 again.
    for (int32_t i = 0; i < g_DsMaps.count; ++i) delete g_DsMaps.Take(i);
    for (int32_t i = 0; i < g_DsLists.count; ++i) delete g_DsLists.Take(i);
    for (int32_t i = 0; i < g_DsStacks.count; ++i) delete g_DsStacks.Take(i);
    for (int32_t i = 0; i < g_DsQueues.count; ++i) delete g_DsQueues.Take(i);
    for (int32_t i = 0; i < g_DsGrids.count; ++i) delete g_DsGrids.Take(i);
    for (int32_t i = 0; i < g_DsPriorities.count; ++i) delete g_DsPriorities.Take(i);
}

// The visitor receives pointers straight into live storage while the lock is held. It must not add
// or remove elements or structures, since that could move or free what the loops are walking.
void Ds_VisitValues(void (*visit)(RValue* value, void* context), void* context) {
    DsLockGuard lock;
    for (int32_t i = 0; i < g_DsMaps.count; ++i)
        if (CDS_Map* m = g_DsMaps.slots[i])
            for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n)) {
                visit(&n->key, context);
                visit(&n->value, context);
            }
    for (int32_t i = 0; i < g_DsLists.count; ++i)
        if (CDS_List* l = g_DsLists.slots[i])
            for (int32_t k = 0; k < l->Size(); ++k) visit(l->Get(k), context);
    // Stacks and queues are walked over their whole capacity, so the visitor also sees values in
    // slots outside the part in use.
    for (int32_t i = 0; i < g_DsStacks.count; ++i)
        if (CDS_Stack* s = g_DsStacks.slots[i])
            for (int32_t k = 0; k < s->Capacity(); ++k) visit(&s->Storage()[k], context);
    for (int32_t i = 0; i < g_DsQueues.count; ++i)
        if (CDS_Queue* q = g_DsQueues.slots[i])
            for (int32_t k = 0; k < q->Capacity(); ++k) visit(&q->Storage()[k], context);
    for (int32_t i = 0; i < g_DsGrids.count; ++i)
        if (CDS_Grid* g = g_DsGrids.slots[i])
            for (int32_t y = 0; y < g->Height(); ++y)
                for (int32_t x = 0; x < g->Width(); ++x) visit(g->Cell(x, y), context);
    for (int32_t i = 0; i < g_DsPriorities.count; ++i)
        if (CDS_Priority* p = g_DsPriorities.slots[i])
            for (int32_t k = 0; k < p->ValueCapacity(); ++k) {
                visit(&p->Values()[k], context);
                visit(&p->Priorities()[k], context);
            }
}
