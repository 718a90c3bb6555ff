// Streams filled from outside: whole files through the save area, and zlib blocks.
#include "data/memory_stream.h"

#include <cstring>

#include <zlib.h>

#include "core/console.h"
#include "core/memory.h"
#include "data/save_area.h"

#define STREAM_FILE "Files/Support/Support_Stream"

void CStream::LoadFile(const char* name, int64_t offset) {
    Free();
    int32_t size = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name)) bytes = LoadSave_ReadBundleFile(name, &size);
    if (!bytes) return;
    if (offset < 0) offset = 0;
    if (offset < size) {
        int64_t n = size - offset;
        m_data = (uint8_t*)MemoryManager_Alloc((size_t)n, STREAM_FILE, __LINE__, false);
        memcpy(m_data, bytes + offset, (size_t)n);
        m_size = n;
    }
    MemoryManager_Free(bytes);
}

namespace {
voidpf ZAlloc(voidpf, uInt items, uInt size) {
    return MemoryManager_Alloc((size_t)items * size, STREAM_FILE, __LINE__, true);
}
void ZFree(voidpf, voidpf block) { MemoryManager_Free(block); }
}  // namespace

int CStream_Inflate(CStream* source, CStream* destination) {
    constexpr int64_t CHUNK = 16384;
    z_stream z{};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    int status = inflateInit(&z);
    if (status != Z_OK) return status;
    uint8_t out[CHUNK];
    int64_t produced = 0;
    do {
        int64_t available = source->Remaining();
        if (available > CHUNK) available = CHUNK;
        if (available == 0) {
            status = Z_DATA_ERROR;   // the input ended before the zlib stream did
            break;
        }
        z.next_in = source->GetBuffer() + source->GetPosition();
        z.avail_in = (uInt)available;
        source->SetPosition(source->GetPosition() + available);
        do {
            z.next_out = out;
            z.avail_out = (uInt)CHUNK;
            status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_NEED_DICT) status = Z_DATA_ERROR;
            if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) break;
            int64_t have = CHUNK - z.avail_out;
            produced += have;
            if (produced > CStream::MAX_INFLATED_SIZE || (have > 0 && destination->Write(out, have) != have)) {
                status = Z_ERRNO;
                break;
            }
        } while (z.avail_out == 0);
        if (status != Z_OK && status != Z_BUF_ERROR) break;
    } while (status != Z_STREAM_END);
    // Input the inflater did not use goes back to the source.
    source->SetPosition(source->GetPosition() - z.avail_in);
    inflateEnd(&z);
    if (status == Z_STREAM_END) return Z_OK;
    if (status == Z_OK || status == Z_BUF_ERROR) return Z_DATA_ERROR;
    return status;
}

CStream* CStream::ZDecompressStream() {
    uint32_t length = m_position < m_size ? ReadInt32() : 0;
    CStream* packed = new CStream;
    if (length != 0) {
        // Only the bytes really there: a length past the end must not reach beyond the block.
        int64_t n = length < Remaining() ? (int64_t)length : Remaining();
        packed->Wrap(m_data + (n > 0 ? m_position : 0), n);
        m_position += length;
    } else {
        packed->ReadStream(this, 0, false);
    }
    Console_Main("ZDecompressStream %d\n", (int)length);
    CStream* result = new CStream;
    if (CStream_Inflate(packed, result) != Z_OK) {
        delete result;
        result = nullptr;
    }
    Console_Main("Done ZDecompressStream\n");
    delete packed;
    if (result) {
        // Only the inflated bytes: a written stream's size is its capacity, and a reader must not
        // take the spare room for data.
        result->m_size = result->m_position;
        result->m_position = 0;
    }
    return result;
}
