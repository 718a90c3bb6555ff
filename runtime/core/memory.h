// The runtime's one allocator: every block is tagged with the source file and line that asked for it.
// It is a thin layer over the system heap: blocks carry a small header with their size so that a
// reallocation can zero-fill the grown part and never shrinks.
#pragma once
#include <cstddef>
#include <cstdint>

// Sets the system heap up for the runtime's pattern of use; a game's start calls it first.
void MemoryManager_Init();
// Hands the heap's free memory back to the system: at the game's end, never within a frame (what a
// frame frees it soon takes again).
void MemoryManager_GiveBack();
// At a room change, once the next room has started: hands the free heap back only when more of it
// stays resident than the rooms take again.
void MemoryManager_GiveBackBetweenRooms();
// Bytes of the heap's free memory the system still holds (its resident pages less the bytes in use).
int64_t MemoryManager_ResidentFreeHeap();

// Null for size 0. With clear set the block is zero-filled.
void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear);
// alignment: a power of two.
void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* file, int line, bool clear);
// Null is ignored; a pointer the manager did not hand out goes to the system heap unchanged.
void MemoryManager_Free(void* block);
// A block whose capacity already covers size comes back unchanged (blocks never shrink); a grown
// block keeps its bytes and the new part is zero. Null behaves as a cleared allocation.
void* MemoryManager_ReAlloc(void* block, size_t size, const char* file, int line);
template <class T>
inline T* MemoryManager_Resize(T*& variable, size_t size, const char* file, int line) {
    variable = (T*)MemoryManager_ReAlloc((void*)variable, size, file, line);
    return variable;
}
// True for blocks this manager handed out (aligned ones included).
bool MemoryManager_IsAllocated(const void* block);
// Bytes requested by the blocks alive now, leaving out the small sizes (up to 512 bytes, and
// exactly 16384) that the game's allocator serves from pools; aligned blocks always count.
int64_t MemoryManager_TotalUsed();
// The blocks the calling thread has asked for since it started (each allocation, and each
// reallocation that had to grow its block) and their bytes (a grown block's growth): the game
// thread's counts over a frame are the frame's allocations.
int64_t MemoryManager_ThreadBlocksAsked();
int64_t MemoryManager_ThreadBytesAsked();
// "Total memory used = ..." on the main console.
void MemoryManager_DumpUsage();

// Tracing hooks the loader calls around chunks; they record nothing.
void MemoryManager_TraceBegin(const char* label);
void MemoryManager_TraceEnd();
void MemoryManager_TraceNothing();
void MemoryManager_TraceEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A request too large to describe (it does not fit the 32-bit size the game's data was made for):
// reported to the failure callback, which start-up sets to raise a fatal runtime error. Without a
// callback the request just gives null.
typedef void (*MemoryFailureCallback)(const char* message);
void MemoryManager_SetFailureCallback(MemoryFailureCallback callback);
// Reports such a failure for a request of size bytes (also used by callers that refuse a size themselves).
void MemoryManager_ReportFailure(uint64_t size);

// The system heap could not give a block: the report and the exit with status -1.
[[noreturn]] void OutOfMemory_Handler(size_t size);
