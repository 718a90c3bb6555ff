// Data structures as other subsystems reach them: integer handles for lists, maps, grids, stacks,
// queues and priority queues, the services that build and fill them from C++, and the lock that
// guards them. The classes themselves are in ds_list.h, ds_map.h, ds_grid.h and ds_containers.h.
#pragma once
#include <cstddef>
#include <cstdint>

struct RValue;
class CDS_List;
class CDS_Map;
class CDS_Grid;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;

// Kind codes that ds_exists takes (the ds_type_ constants).
enum DsKind : int32_t {
    DS_TYPE_MAP = 1, DS_TYPE_LIST = 2, DS_TYPE_STACK = 3,
    DS_TYPE_QUEUE = 4, DS_TYPE_GRID = 5, DS_TYPE_PRIORITY = 6,
};

// Nesting marks in a stored value's kind word: the holder owns the structure the number names.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;

// ---- Registration, lock, precision, shut-down ----
void InitDataStructureFunctions();
// "DsMutex": recursive, guards the map table, every map, list and map clearing, and ds_exists.
void DsMutex_Lock();
void DsMutex_Unlock();
struct DsLockGuard {
    DsLockGuard() { DsMutex_Lock(); }
    ~DsLockGuard() { DsMutex_Unlock(); }
    DsLockGuard(const DsLockGuard&) = delete;
    DsLockGuard& operator=(const DsLockGuard&) = delete;
};
// The epsilon of every comparison inside the structures; 1e-08 at start.
extern double DsPrecision;
void Ds_SetPrecision(double precision);
// The checking switch's effect here: ds_grid_get/ds_grid_set and the direct grid accessors test
// their arguments only while checking is on.
void Ds_SelectGridAccessors(bool checking);
bool Ds_CheckingEnabled();
// Non-fatal reports ("Data structure with index does not exist." and the like) go to the
// runtime-error report unless a hook takes them (tests).
typedef void (*DsReportHook)(const char* message);
extern DsReportHook Ds_ReportHook;
// Destroys every structure of every kind (nested ones go with their holders).
void Ds_FreeAll();
// 1 when the index is live for the kind.
bool Ds_Exists(int32_t index, int32_t kind);
// The number of live structures of the kind.
int32_t Ds_Count(int32_t kind);

// ---- Lists ----
int32_t DsList_Create();
// The list of that index; a bad index reports "Data structure with index does not exist." and gives null.
CDS_List* DsList_Get(int32_t index);
void DsList_AddInt64(int32_t list, int64_t value);
// Appends the map index and marks it, so the list owns the map.
void DsList_AddMap(int32_t list, int32_t map);
void DsList_ClearByIndex(int32_t list);

// ---- Maps (safe from any thread: each takes DsMutex) ----
int32_t DsMap_Create();
// n triples (const char* key, double real, const char* text or null); the text wins when given,
// and the first triple of a key wins.
int32_t DsMap_CreateFromArgs(int count, ...);
// The map of that index, or null (no report).
CDS_Map* DsMap_Get(int32_t index);
// False for a null key or a dead index.
bool DsMap_AddReal(int32_t map, const char* key, double value);
// The index is trusted: callers pass a map they created.
bool DsMap_AddRealLocked(int32_t map, const char* key, double value);
bool DsMap_AddStringLocked(int32_t map, const char* key, const char* value);
// The direct-call form of ds_map_add: a bad index is the fatal runtime error.
bool Direct_ds_map_add(int32_t map, const RValue* key, const RValue* value);
void DsMap_AddRealByBuiltin(int32_t map, const char* key, double value);
void DsMap_AddIntByBuiltin(int32_t map, const char* key, int32_t value);
void DsMap_AddInt64ByBuiltin(int32_t map, const char* key, int64_t value);
void DsMap_AddStringByBuiltin(int32_t map, const char* key, const char* value);
void DsMap_AddListByBuiltin(int32_t map, const char* key, int32_t list);
void DsMap_ClearByBuiltin(int32_t map);
void DsMap_DestroyByBuiltin(int32_t map);

// ---- Grids ----
// -1 when the size cannot be held.
int32_t DsGrid_Create(int32_t width, int32_t height);
CDS_Grid* DsGrid_Get(int32_t index);
void Direct_ds_grid_get(RValue* out, int32_t grid, int32_t x, int32_t y);
void Direct_ds_grid_set(int32_t grid, int32_t x, int32_t y, const RValue* value);
// The grid of a CSV text (every cell a string), or -1 for a text without lines.
int32_t DsGrid_FromCsvText(const char* text, size_t length);
// load_csv: the file from the save area, else from the game's own files; -1 when in neither.
int32_t DsGrid_LoadCsvFile(const char* name);

// ---- Stacks and queues ----
int32_t DsStack_Create();
// args[0] is the stack index; the rest are pushed in order.
void Direct_ds_stack_push(int argc, RValue** args);
// The popped slot (copy it at once), a shared undefined value when empty, null for a bad index.
const RValue* Direct_ds_stack_pop(int32_t stack);
void DsQueue_DequeueByBuiltin(int32_t queue, RValue* out);
int32_t DsQueue_SizeByBuiltin(int32_t queue);

// Walks every value held by any structure (keys included), holding DsMutex: the collector's roots.
void Ds_VisitValues(void (*visit)(RValue* value, void* context), void* context);
