#include "data/buffer_table.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "core/memory.h"
#include "data/buffer.h"
#include "script/code.h"

namespace {

// "Buffer_Alloc": guards claiming a slot, so asynchronous work may create buffers.
std::mutex g_bufferAlloc;
// Tables replaced by a larger one stay alive until shut-down: a lookup on another thread may
// still be reading the old one.
std::vector<IBuffer**> g_retired;
// Claims a free slot (the lowest, else the first new one) and stores the buffer in it while the
// lock is held, so a table grown meanwhile by another thread cannot lose the store.
int32_t ClaimAndStore(IBuffer* buffer) {
    std::lock_guard<std::mutex> lock(g_bufferAlloc);
    for (int32_t i = 0; i < g_BufferSlotCount; ++i) {
        if (!g_BufferSlots[i]) {
            g_BufferSlots[i] = buffer;
            return i;
        }
    }
    int32_t count = g_BufferSlotCount ? g_BufferSlotCount * 2 : 32;
    IBuffer** grown = (IBuffer**)MemoryManager_Alloc(sizeof(IBuffer*) * (size_t)count, __FILE__, __LINE__, true);
    for (int32_t i = 0; i < g_BufferSlotCount; ++i) grown[i] = g_BufferSlots[i];
    if (g_BufferSlots) g_retired.push_back(g_BufferSlots);
    int32_t index = g_BufferSlotCount;
    grown[index] = buffer;
    __atomic_store_n(&g_BufferSlots, grown, __ATOMIC_RELEASE);
    g_BufferSlotCount = count;
    return index;
}

}  // namespace

IBuffer** g_BufferSlots = nullptr;
int32_t g_BufferSlotCount = 0;

int32_t Buffer_Adopt(IBuffer* buffer) {
    if (!buffer) return -1;
    return ClaimAndStore(buffer);
}

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
    if (type < 0 || type > 4) {
        Runtime_RaiseError("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
        return -1;
    }
    IBuffer* b = type == BUFFER_FAST ? (IBuffer*)new Buffer_Fast(size, type, alignment)
                                     : (IBuffer*)new Buffer_Standard(size, type, alignment);
    return ClaimAndStore(b);
}

int32_t Buffer_CreateFromMemory(void* block, int32_t size, bool owns) {
    IBuffer* b = new Buffer_Standard(block, size, BUFFER_FIXED, 1, owns);
    b->m_UsedSize = b->m_Size;
    return ClaimAndStore(b);
}

void Buffer_Destroy(int32_t index) {
    IBuffer* b = Buffer_Get(index);
    if (!b) return;
    g_BufferSlots[index] = nullptr;
    delete b;
}

void Buffer_DestroyAll() {
    std::lock_guard<std::mutex> lock(g_bufferAlloc);
    for (int32_t i = 0; i < g_BufferSlotCount; ++i) {
        delete g_BufferSlots[i];
        g_BufferSlots[i] = nullptr;
    }
    MemoryManager_Free(g_BufferSlots);
    g_BufferSlots = nullptr;
    g_BufferSlotCount = 0;
    for (IBuffer** old : g_retired) MemoryManager_Free(old);
    g_retired.clear();
}

int32_t Buffer_Count() {
    int32_t n = 0;
    for (int32_t i = 0; i < g_BufferSlotCount; ++i)
        if (g_BufferSlots[i]) ++n;
    return n;
}

int32_t Direct_buffer_write(int32_t index, int32_t type, const RValue* value) {
    IBuffer* b = Buffer_Get(index);
    if (!b) {
        Runtime_RaiseError("Illegal Buffer Index %d", index);
        return -1;
    }
    return b->Write(type, value);
}

int32_t Buffer_WriteBlock(int32_t index, const uint8_t* bytes, int32_t count) {
    IBuffer* b = Buffer_Get(index);
    if (!b) {
        Runtime_RaiseError("Illegal Buffer Index %d", index);
        return -1;
    }
    return b->WriteArray(BUFFER_U8, bytes, count);
}

bool SecureMap_KeyMatches(const char* fileText, const char* machineKey) {
    constexpr size_t KEY_LENGTH = 80;
    if (!fileText || !machineKey) return false;
    // Bounded lengths first: a short file must not be read past its end.
    if (strnlen(fileText, KEY_LENGTH) < KEY_LENGTH || strnlen(machineKey, KEY_LENGTH) < KEY_LENGTH) return false;
    for (size_t group = 0; group < 5; ++group)
        for (size_t half = 0; half < 2; ++half) {
            size_t at = group * 16 + half * 8;
            if (memcmp(fileText + at, machineKey + at, 8) != 0) return false;
        }
    return true;
}
