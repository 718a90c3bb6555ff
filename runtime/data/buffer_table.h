// The buffer table: script-visible buffer indexes are its slot numbers. Other subsystems create,
// find and destroy buffers through these functions.
#pragma once
#include <cstdint>

class IBuffer;
struct RValue;

// A new buffer's index; -1 (with its report) for a type outside 0..4. Type 3 makes a byte-only
// buffer.
int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment);
// A fixed buffer of alignment 1 over the block (no copy, used size = size); it frees the block
// only when owns is set.
int32_t Buffer_CreateFromMemory(void* block, int32_t size, bool owns);
// Takes a buffer made elsewhere into a slot; the table owns it from then on.
int32_t Buffer_Adopt(IBuffer* buffer);
// The table itself, read by the lookup below (every buffer builtin makes one).
extern IBuffer** g_BufferSlots;
extern int32_t g_BufferSlotCount;
// The buffer, or null for an index outside the table or a free slot.
inline IBuffer* Buffer_Get(int32_t index) {
    return (uint32_t)index < (uint32_t)g_BufferSlotCount ? g_BufferSlots[index] : nullptr;
}
void Buffer_Destroy(int32_t index);
// Every buffer goes (shut-down, or a new game in the same process).
void Buffer_DestroyAll();
int32_t Buffer_Count();

// The direct-call forms: "Illegal Buffer Index %d" and -1 for a bad index.
int32_t Direct_buffer_write(int32_t index, int32_t type, const RValue* value);
int32_t Buffer_WriteBlock(int32_t index, const uint8_t* bytes, int32_t count);

// Whether a secure map file begins with the 80-character machine key (compared in five groups
// of 16 characters, each as two halves of 8). False for a shorter text or key.
bool SecureMap_KeyMatches(const char* fileText, const char* machineKey);

// Registers the buffer builtins.
void InitBufferFunctions();
