// The collector of script objects: a generational mark-and-sweep over every registered
// QxObjectBase, one generation a frame, with a write barrier keeping each generation's remembered
// set, and a worker thread ("GC Thread") that frees the members of dead objects. Everything here
// does nothing unless the game uses the new object model.
#pragma once
#include <cstdint>

struct QxObjectBase;
struct RValue;

// One collection a frame; the generation after it is chosen from the last collection's figures.
void GC_Frame();
// Collects one generation (0..3); returns the microseconds it took (0 for a bad generation or with
// the collector off).
int64_t GC_Collect(int generation, int32_t frameCounter, bool withRoots);
// To be called after a reference to stored was put into container.
void GC_WriteBarrier(QxObjectBase* container, QxObjectBase* stored);
// The object being filled: barriers inside a copy without a named container are charged to it.
void GC_PushContext(QxObjectBase* obj);
void GC_PopContext();
QxObjectBase* GC_GetContextTop();
// Pops the context on scope exit.
struct GCContextGuard {
    explicit GCContextGuard(QxObjectBase* obj) { GC_PushContext(obj); }
    ~GCContextGuard() { GC_PopContext(); }
    GCContextGuard(const GCContextGuard&) = delete;
    GCContextGuard& operator=(const GCContextGuard&) = delete;
};

// Registration: the slot for a new object (generation 0), and its removal.
int32_t GC_ObjectTable_Add(QxObjectBase* obj);
void GC_ObjectTable_Remove(QxObjectBase* obj);
void GC_RemoveFromRememberedSets(QxObjectBase* obj);
// Hands a locals object that outlived its call to the collector.
void GC_AddToGenerations(QxObjectBase* obj);

// Full mark from every root. With an object: true when it is unreachable. Without: frees the
// unreachable objects of the next 256 table entries (the end-of-game sweep).
bool GC_CollectUnreachable(QxObjectBase* obj);
void GC_StartThread();
void GC_ResetGenerations();
// Frees every registered object without calling dispose methods (runner shut-down).
void GC_Shutdown();
// "MultithreadGCOn" / "MultithreadGCOff".
void GC_SetWorkerMode(bool on);
// Whether dispose methods may run when objects are freed.
bool GC_DisposeAllowed();

// Figures for tests and benchmarks.
struct GCStats {
    int32_t liveCount;            // registered objects
    int32_t tableCapacity;
    int32_t currentGeneration;    // the generation the next GC_Frame collects
    int32_t frameCounter;
    uint32_t collectorCounter;
    int32_t lastFreed[4];
    int32_t lastLive[4];
    int32_t rememberedCount[4];
};
GCStats GC_GetStats();
bool GC_IsRemembered(int generation, QxObjectBase* obj);
// Waits until the worker has freed everything queued for it and takes its freed objects and cells
// back (the next collection does this by itself).
void GC_WaitForWorker();
// Stops the worker thread (tests that end the collector's life).
void GC_StopThread();
