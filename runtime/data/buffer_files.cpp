// Buffers to and from files: saves go to the save area, loads look there first and then among
// the game's own files.
#include <cstring>

#include "core/memory.h"
#include "data/buffer.h"
#include "data/save_area.h"

bool IBuffer::Save(const char* name, int32_t offset, int32_t size) {
    int32_t off, n;
    ExtractRange(offset, size, &off, &n);
    return LoadSave_WriteFile(name, n > 0 ? m_pData + off : nullptr, n);
}

bool IBuffer::Load(const char* name, int32_t sourceOffset, int32_t size, int32_t destOffset) {
    if (!name || strncmp(name, "http://", 7) == 0 || strncmp(name, "https://", 8) == 0) return false;
    int32_t length = 0;
    uint8_t* block = nullptr;
    if (LoadSave_SaveFileExists(name)) block = LoadSave_ReadSaveFile(name, &length);
    else if (LoadSave_BundleFileExists(name)) block = LoadSave_ReadBundleFile(name, &length);
    if (!block) return false;
    CopyFromMemory(block, length, sourceOffset, size, destOffset);
    MemoryManager_Free(block);
    return true;
}
