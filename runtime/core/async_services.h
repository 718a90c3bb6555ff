// What the async stage needs of the data structures and buffers: event maps, the
// data-structure lock, and deleting a posted buffer.
#pragma once

int AsyncMap_Create();
bool AsyncMap_Exists(int index);
void AsyncMap_AddReal(int index, const char* key, double value);
void AsyncMap_AddString(int index, const char* key, const char* value);
void AsyncMap_Destroy(int index);
void Async_DestroyBuffer(int index);
void AsyncDs_Lock();
void AsyncDs_Unlock();

// Holds the data-structure lock ("DsMutex") for a scope.
struct AsyncDsLock {
    AsyncDsLock() { AsyncDs_Lock(); }
    ~AsyncDsLock() { AsyncDs_Unlock(); }
    AsyncDsLock(const AsyncDsLock&) = delete;
    AsyncDsLock& operator=(const AsyncDsLock&) = delete;
};
