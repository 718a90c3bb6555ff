// Services whose subsystems have not landed yet, in their quiet form. Each entry leaves this
// file when its subsystem arrives.
#include "core/run.h"
#include "script/instance.h"

// Collision index.
void Collision_MarkBBoxDirty(CInstance*) {}
void Collision_RemoveInstance(CInstance*) {}
void Collision_AddInstance(CInstance*) {}
void Collision_HandleEvents() {}


// Event maps and buffers for the async stage (the data structures and buffers replace these).
#include <mutex>
#include "core/async_services.h"
static int s_nextMap = 0;
int AsyncMap_Create() { return s_nextMap++; }
bool AsyncMap_Exists(int) { return false; }
void AsyncMap_AddReal(int, const char*, double) {}
void AsyncMap_AddString(int, const char*, const char*) {}
void AsyncMap_Destroy(int) {}
void Async_DestroyBuffer(int) {}
static std::recursive_mutex s_dsMutex;
void AsyncDs_Lock() { s_dsMutex.lock(); }
void AsyncDs_Unlock() { s_dsMutex.unlock(); }
