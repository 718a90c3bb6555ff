/*
 * Exercises the memory manager through its public calls: what enters the running total, how blocks
 * grow, how they are aligned, and how requests fail. The accounting tests take the total first and
 * compare against that baseline, so memory already in use does not disturb them. Two kinds of
 * failure are kept apart: a request too large for 32 bits returns null and reports through a
 * callback, while an exhausted system heap ends the process and therefore runs as a death test.
 * The room-change test watches resident free heap instead of the total.
 */
#include <cstring>
#include <string>
#include <vector>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "core/memory.h"

namespace {

TEST(MemoryManager, AllocFreeAndTheTotal) {
    EXPECT_EQ(MemoryManager_Alloc(0, __FILE__, __LINE__, false), nullptr);
    MemoryManager_Free(nullptr);

    int64_t before = MemoryManager_TotalUsed();
    // Pool-sized requests (up to 512 bytes, and exactly 16384) stay out of the total.
    struct Case { size_t size; int64_t counted; };
    // The sizes sit on both sides of each pool limit: 512 is not counted while 513 adds exactly
    // 513, and 16384 is not counted while 16385 is.
    const Case cases[] = {{1, 0}, {20, 0}, {512, 0}, {513, 513}, {16384, 0}, {16385, 16385}, {100000, 100000}};
    for (const Case& c : cases) {
        uint8_t* p = (uint8_t*)MemoryManager_Alloc(c.size, __FILE__, __LINE__, true);
        ASSERT_NE(p, nullptr) << c.size;
        for (size_t k = 0; k < c.size; ++k) ASSERT_EQ(p[k], 0) << c.size;
        EXPECT_TRUE(MemoryManager_IsAllocated(p));
        EXPECT_EQ(MemoryManager_TotalUsed(), before + c.counted) << c.size;
        MemoryManager_Free(p);
        EXPECT_EQ(MemoryManager_TotalUsed(), before) << c.size;
    }
    int local = 0;
    EXPECT_FALSE(MemoryManager_IsAllocated(&local));
}

TEST(MemoryManager, ReAllocNeverShrinksAndClearsWhatItAdds) {
    uint8_t* p = (uint8_t*)MemoryManager_Alloc(20, __FILE__, __LINE__, false);
    memset(p, 0xAB, 20);
    EXPECT_EQ(MemoryManager_ReAlloc(p, 10, __FILE__, __LINE__), p);
    // A size of 0 does not free the block here; the same pointer comes back and stays usable.
    EXPECT_EQ(MemoryManager_ReAlloc(p, 0, __FILE__, __LINE__), p);
    EXPECT_EQ(MemoryManager_ReAlloc(p, 20, __FILE__, __LINE__), p);
    // The 20-byte block is pool-sized and so absent from this baseline, which is why growth adds
    // the full 5000 and not 4980.
    int64_t before = MemoryManager_TotalUsed();
    uint8_t* q = (uint8_t*)MemoryManager_ReAlloc(p, 5000, __FILE__, __LINE__);
    for (int k = 0; k < 20; ++k) ASSERT_EQ(q[k], 0xAB) << k;
    for (int k = 20; k < 5000; ++k) ASSERT_EQ(q[k], 0) << k;
    EXPECT_EQ(MemoryManager_TotalUsed(), before + 5000);   // grown out of the pool sizes: now counted
    MemoryManager_Free(q);
    EXPECT_EQ(MemoryManager_TotalUsed(), before);

    // Growing from null acts as a new allocation, and all 64 bytes count as added, so they arrive
    // cleared.
    uint8_t* fresh = (uint8_t*)MemoryManager_ReAlloc(nullptr, 64, __FILE__, __LINE__);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(fresh[k], 0);
    MemoryManager_Free(fresh);
}

TEST(MemoryManager, AlignedBlocks) {
    int64_t before = MemoryManager_TotalUsed();
    const size_t alignments[] = {1, 16, 64, 4096};
    for (size_t alignment : alignments) {
        void* p = MemoryManager_AllocAligned(100, alignment, __FILE__, __LINE__, true);
        EXPECT_EQ((uintptr_t)p % alignment, 0u) << alignment;
        EXPECT_TRUE(MemoryManager_IsAllocated(p)) << alignment;
        // The padding is counted too: alignment 64 adds 100 + 63 = 163 bytes, and alignment 1 adds
        // just 100.
        EXPECT_EQ(MemoryManager_TotalUsed(), before + 100 + (int64_t)alignment - 1) << alignment;
        MemoryManager_Free(p);
    }
    EXPECT_EQ(MemoryManager_TotalUsed(), before);
}

std::string g_Failure;

TEST(MemoryManager, RequestsBeyondThirtyTwoBitsFailWithTheReport) {
    MemoryManager_SetFailureCallback([](const char* message) { g_Failure = message; });
    EXPECT_EQ(MemoryManager_Alloc(0xFFFFFFF0u, __FILE__, __LINE__, false), nullptr);
    EXPECT_EQ(g_Failure, "Memory allocation failed: Attempting to allocate 4294967280 bytes\n");
    void* p = MemoryManager_Alloc(8, __FILE__, __LINE__, false);
    g_Failure.clear();
    // The cast comes before the shift because shifting a 32-bit int by 33 is undefined.
    EXPECT_EQ(MemoryManager_ReAlloc(p, (size_t)1 << 33, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(g_Failure, "Memory allocation failed: Attempting to allocate 8589934592 bytes\n");
    MemoryManager_Free(p);   // the old block stays allocated after a failed growth
    // With the callback removed, an oversized request must still return null.
    MemoryManager_SetFailureCallback(nullptr);
    EXPECT_EQ(MemoryManager_Alloc(0xFFFFFFF0u, __FILE__, __LINE__, false), nullptr);
}

// Lowers the limit for the whole process, so it must run only in the death test's child. The 1 GiB
// request fits in 32 bits but exceeds the 256 MiB address space, so it gets past the size check
// and fails in the system heap.
void AllocateBeyondALimitedAddressSpace() {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = 256u << 20;
    setrlimit(RLIMIT_AS, &limit);
    MemoryManager_Alloc(1u << 30, __FILE__, __LINE__, false);
}

// A room change keeps a free heap of what rooms take again and hands back a larger one; the game's
// end hands back all. The blocks are freed below one kept block, so that they stay inside the heap
// rather than at its top, which the heap trims by itself.
TEST(MemoryManager, TheRoomChangeGivesBackOnlyAFreeHeapLargerThanRoomsTakeAgain) {
    struct Case { size_t mb; bool givenBack; };
    const Case cases[] = {{8, false}, {40, true}};
    constexpr size_t kBlock = 60000;
    constexpr int64_t MB = 1 << 20;
    for (const Case& c : cases) {
        MemoryManager_GiveBack();
        const int64_t base = MemoryManager_ResidentFreeHeap();
        std::vector<void*> blocks;
        for (size_t k = 0; k < c.mb * MB / kBlock; ++k) {
            blocks.push_back(MemoryManager_Alloc(kBlock, __FILE__, __LINE__, false));
            // Writing to the block makes its pages resident; untouched pages might not show up in
            // the resident figure.
            memset(blocks.back(), 0x5a, kBlock);
        }
        void* kept = MemoryManager_Alloc(kBlock, __FILE__, __LINE__, true);
        for (void* b : blocks) MemoryManager_Free(b);
        const int64_t freed = MemoryManager_ResidentFreeHeap();
        // Whole blocks fall slightly short of the target: 8 MB gives 139 blocks, or 8340000 of
        // 8388608 bytes. The 2 MB margin absorbs this.
        EXPECT_GE(freed - base, (int64_t)c.mb * MB - 2 * MB) << c.mb << " MB freed";
        MemoryManager_GiveBackBetweenRooms();
        const int64_t afterChange = MemoryManager_ResidentFreeHeap();
        if (c.givenBack) EXPECT_LE(afterChange, base + MB) << c.mb << " MB freed";
        else EXPECT_GE(afterChange, freed - MB) << c.mb << " MB freed";
        MemoryManager_GiveBack();
        EXPECT_LE(MemoryManager_ResidentFreeHeap(), base + MB) << c.mb << " MB freed, at the game's end";
        MemoryManager_Free(kept);
    }
}

TEST(MemoryManagerDeathTest, SystemHeapExhaustionIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AllocateBeyondALimitedAddressSpace(), testing::ExitedWithCode(255), "Out of Memory");
}

}  // namespace
