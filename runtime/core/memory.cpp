#include "core/memory.h"
#include "core/console.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Ahead of every block: its requested size and two marks by which the manager knows its own blocks.
struct BlockHeader {
    uint64_t size : 63;
    uint64_t counted : 1;   // the size is part of the total in use
    uint32_t mark1;
    uint32_t mark2;
};
static_assert(sizeof(BlockHeader) == 16, "the header keeps the system heap's 16-byte alignment");

constexpr uint32_t MARK1 = 0xdeadc0de;
constexpr uint32_t MARK2 = 0xbaadb00b;
constexpr uint32_t ALIGNED_MARK = 0x1234abcd;
constexpr uint32_t ALIGNED_DISTANCE_BIT = 0x80000000u;
// Sizes are 32-bit in the game's data and in the report; a larger request is refused outright
// instead of asking the heap for gigabytes on the strength of a bad count.
constexpr uint64_t LARGEST_REQUEST = 0xffffffffull - 32;

std::atomic<int64_t> g_TotalUsed{0};

// The total counts the blocks the game's allocator took from the general heap; the sizes it
// served from its fixed-size pools (up to 512 bytes, and exactly 16384) never entered it. Leaving
// them out also keeps the commonest small blocks, texts, free of a shared counter.
bool CountedSize(uint64_t size) { return size > 512 && size != 16384; }

void Count(BlockHeader* h, bool counted) {
    h->counted = counted;
    if (counted) g_TotalUsed.fetch_add((int64_t)h->size, std::memory_order_relaxed);
}

void Uncount(BlockHeader* h) {
    if (h->counted) g_TotalUsed.fetch_sub((int64_t)h->size, std::memory_order_relaxed);
}

std::atomic<MemoryFailureCallback> g_FailureCallback{nullptr};

// The blocks and bytes each thread asked for, counted per thread so that no shared counter is
// touched.
thread_local int64_t t_blocksAsked = 0, t_bytesAsked = 0;

// Recognising a block means looking just below a pointer that may not be ours (a name inside the
// game data, say): those bytes are read on purpose, so the address checker is told to let them be.
__attribute__((no_sanitize("address"))) uint32_t LoadWord(const void* p) {
    uint32_t w;
    __builtin_memcpy(&w, p, 4);
    return w;
}

BlockHeader* HeaderOf(void* block) {
    uint8_t* p = (uint8_t*)block;
    if (LoadWord(p - 8) == MARK1 && LoadWord(p - 4) == MARK2) return (BlockHeader*)(p - sizeof(BlockHeader));
    return nullptr;
}

// The header of a tracked block, also when the pointer was moved forward for alignment.
BlockHeader* FindHeader(void* block) {
    if (BlockHeader* h = HeaderOf(block)) return h;
    uint8_t* p = (uint8_t*)block;
    uint32_t distance = LoadWord(p - 4);
    if ((distance & ALIGNED_DISTANCE_BIT) && LoadWord(p - 8) == ALIGNED_MARK) {
        if (BlockHeader* h = HeaderOf(p - (distance & ~ALIGNED_DISTANCE_BIT))) return h;
    }
    return nullptr;
}

void* AllocTracked(size_t size, bool clear, bool alwaysCounted) {
    if (size > LARGEST_REQUEST) {
        MemoryManager_ReportFailure(size);
        return nullptr;
    }
    ++t_blocksAsked;
    t_bytesAsked += (int64_t)size;
    size_t total = size + sizeof(BlockHeader);
    BlockHeader* h = (BlockHeader*)(clear ? calloc(1, total) : malloc(total));
    if (!h) OutOfMemory_Handler(size);
    h->size = size;
    h->mark1 = MARK1;
    h->mark2 = MARK2;
    Count(h, alwaysCounted || CountedSize(size));
    return h + 1;
}

}  // namespace

void MemoryManager_Init() {
    // The system heap's own rule puts a large block in a mapping of its own only until such a block
    // is freed: it then raises that threshold to the freed block's size (up to 32 MB) and keeps
    // every later one of that size in the heap, which hands memory back only from its top. Each
    // room start frees and makes anew blocks of megabytes (surfaces, the graphics driver's copies
    // of them, glyph pages, recorded draws): in the heap they leave holes the next room's layout
    // does not fill, and a party race restarted ten times grew by 6 MB windowless and by 100 MB and
    // more in a window. A fixed threshold keeps every block of 1 MB or more in a mapping that goes
    // back to the system when the block is freed. No frame makes and frees such blocks; a room
    // start pays a few page faults for them.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Fixing that threshold also fixes the one for handing the heap's free top back, at 128 KB: a
    // save or a frame that frees a few hundred KB at the top gave it back and faulted it in again
    // at once. Blocks under the mapping threshold come from the heap, so its top is kept up to that
    // size; the game's end hands back all that is free (MemoryManager_GiveBack), a room change only
    // a free heap larger than the rooms take again (MemoryManager_GiveBackBetweenRooms).
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
}

void MemoryManager_GiveBack() { malloc_trim(0); }

int64_t MemoryManager_ResidentFreeHeap() {
    // The heap's own count of free bytes cannot tell: a chunk handed back stays in its free lists.
    // What the system still holds of the heap is read from its pages; the heap's mapping is the one
    // the maps list as "[heap]" (without one the figure is 0: nothing is handed back).
    FILE* maps = fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    uintptr_t begin = 0, end = 0;
    char line[512];
    while (fgets(line, sizeof line, maps)) {
        if (!strstr(line, "[heap]")) continue;
        unsigned long b = 0, e = 0;
        if (sscanf(line, "%lx-%lx", &b, &e) == 2) begin = b, end = e;
        break;
    }
    fclose(maps);
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    int64_t resident = 0;
    unsigned char in[4096];
    for (uintptr_t at = begin; at < end;) {
        const uintptr_t pages = std::min<uintptr_t>((end - at) / page, sizeof in);
        if (pages == 0 || mincore((void*)at, pages * page, in) != 0) break;
        for (uintptr_t k = 0; k < pages; ++k) resident += in[k] & 1;
        at += pages * page;
    }
    // The bytes in use count every arena's (the threads' too) and blocks not yet touched, so the
    // figure errs towards keeping, by about 1 MB.
    const int64_t used = (int64_t)mallinfo2().uordblks;
    return std::max<int64_t>(0, resident * (int64_t)page - used);
}

void MemoryManager_GiveBackBetweenRooms() {
    // Handing back all that was free before the next room's start made that start fault in again,
    // page by page, what the room before had freed: 1,700 faults more and 3 to 4 ms for the
    // menu's start. The heap hands back every free page it holds or none (malloc_trim releases the
    // free chunks inside the heap whatever its pad, which keeps only the top), so the room change
    // asks once the next room has laid itself out, and gives back only when what stays free and
    // resident then exceeds what the rooms' frames and the next change take again: up to 10 MB
    // (5 MB after a course's start, 10 MB after the editor's). A room that grew beyond that (a
    // large level built in the editor, a campaign room entered from the menu) gives it back then.
    constexpr int64_t kKeptBetweenRooms = 16 << 20;
    // What stays resident of the free heap is no more than all the heap holds free (the heap's
    // mapping may reach a page or two past its last chunk): below the bound, no reading of the
    // pages can say more than 16 MB, and the heap's own count is cheaper than the maps and pages.
    if ((int64_t)mallinfo2().fordblks + (1 << 20) <= kKeptBetweenRooms) return;
    if (MemoryManager_ResidentFreeHeap() > kKeptBetweenRooms) MemoryManager_GiveBack();
}

void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear) {
    if (size == 0) return nullptr;
    return AllocTracked(size, clear, false);
}

void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* file, int line, bool clear) {
    if (size == 0) return nullptr;
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > 0x40000000u) alignment = 16;
    if (size > LARGEST_REQUEST - alignment) {
        MemoryManager_ReportFailure((uint64_t)size + alignment);
        return nullptr;
    }
    // Aligned blocks never came from a pool: they always count.
    uint8_t* base = (uint8_t*)AllocTracked(size + alignment - 1, false, true);
    if (!base) return nullptr;
    uintptr_t at = ((uintptr_t)base + alignment - 1) & ~(uintptr_t)(alignment - 1);
    uint8_t* p = (uint8_t*)at;
    if (p != base) {
        // The header sits 16-aligned, so a move is always at least 16 bytes: room for both marks.
        uint32_t mark = ALIGNED_MARK, distance = (uint32_t)(p - base) | ALIGNED_DISTANCE_BIT;
        memcpy(p - 8, &mark, 4);
        memcpy(p - 4, &distance, 4);
    }
    if (clear) memset(p, 0, size);
    return p;
}

void MemoryManager_Free(void* block) {
    if (!block) return;
    if (BlockHeader* h = FindHeader(block)) {
        Uncount(h);
        h->mark1 = h->mark2 = 0;   // a second free of the same block is then a foreign pointer, not a double count
        free(h);
        return;
    }
    free(block);
}

void* MemoryManager_ReAlloc(void* block, size_t size, const char* file, int line) {
    if (!block) return MemoryManager_Alloc(size, file, line, true);
    BlockHeader* h = HeaderOf(block);
    if (!h) {
        Console_Debug("Why are we reallocing a block that we didn't alloc?!\n");
        abort();
    }
    uint64_t old = h->size;
    if (old >= size) return block;
    if (size > LARGEST_REQUEST) {
        MemoryManager_ReportFailure(size);
        return nullptr;
    }
    ++t_blocksAsked;
    t_bytesAsked += (int64_t)(size - old);
    bool wasCounted = h->counted;
    Uncount(h);
    BlockHeader* moved = (BlockHeader*)realloc(h, size + sizeof(BlockHeader));
    if (!moved) OutOfMemory_Handler(size);
    memset((uint8_t*)(moved + 1) + old, 0, size - old);
    moved->size = size;
    Count(moved, wasCounted || CountedSize(size));
    return moved + 1;
}

bool MemoryManager_IsAllocated(const void* block) {
    return block && FindHeader(const_cast<void*>(block)) != nullptr;
}

int64_t MemoryManager_TotalUsed() { return g_TotalUsed.load(std::memory_order_relaxed); }

int64_t MemoryManager_ThreadBlocksAsked() { return t_blocksAsked; }
int64_t MemoryManager_ThreadBytesAsked() { return t_bytesAsked; }

void MemoryManager_DumpUsage() {
    long total = (long)MemoryManager_TotalUsed();
    Console_Main("Total memory used = %ld(0x%08lx) bytes\n", total, (unsigned long)total);
}

void MemoryManager_TraceBegin(const char*) {}
void MemoryManager_TraceEnd() {}
void MemoryManager_TraceNothing() {}
void MemoryManager_TraceEvent(const char*, ...) {}

void MemoryManager_SetFailureCallback(MemoryFailureCallback callback) { g_FailureCallback.store(callback); }

void MemoryManager_ReportFailure(uint64_t size) {
    MemoryFailureCallback callback = g_FailureCallback.load();
    if (!callback) return;
    MemoryManager_DumpUsage();
    char message[1024];
    snprintf(message, sizeof message, "Memory allocation failed: Attempting to allocate %llu bytes\n",
             (unsigned long long)size);
    callback(message);
}

void OutOfMemory_Handler(size_t size) {
    // No message box here: without a window the notice is one line on standard error.
    fprintf(stderr, "Fatal Memory Error: Out of Memory!\n");
    printf("Out of Memory allocating %zu bytes\n", size);
    fflush(stdout);
    fflush(stderr);
    std::_Exit(-1);
}
