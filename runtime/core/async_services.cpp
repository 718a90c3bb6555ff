// The async stage's event maps are data-structure maps; posted buffers live in the buffer table.
#include "core/async_services.h"

#include "data/buffer_table.h"
#include "data/data.h"

int AsyncMap_Create() { return DsMap_Create(); }
bool AsyncMap_Exists(int index) { return index >= 0 && DsMap_Get(index) != nullptr; }
void AsyncMap_AddReal(int index, const char* key, double value) { DsMap_AddRealLocked(index, key, value); }
void AsyncMap_AddString(int index, const char* key, const char* value) { DsMap_AddStringLocked(index, key, value); }
void AsyncMap_Destroy(int index) {
    if (AsyncMap_Exists(index)) DsMap_DestroyByBuiltin(index);
}
void Async_DestroyBuffer(int index) { Buffer_Destroy(index); }
void AsyncDs_Lock() { DsMutex_Lock(); }
void AsyncDs_Unlock() { DsMutex_Unlock(); }
