// The buffer codings: base64, digests and zlib.
#include <cstring>

#include <zlib.h>

#include "core/console.h"
#include "core/memory.h"
#include "core/text_utils.h"
#include "data/buffer.h"
#include "data/digest.h"

namespace {

// The codings work on a range of the buffer's bytes and return either a new string or a newly
// allocated block. Text results pass through SetNewString, and both digests share DigestRange,
// which feeds the bytes in pieces. Blocks from Compress and Decompress belong to the caller, while
// a null return means there is nothing to free and the size is 0.
int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }

// out (preset by the caller, possibly holding a text) becomes a string of length bytes that
// fill() writes.
template <class Fill>
void SetNewString(RValue* out, size_t length, Fill fill) {
    RefString* rs = RefString_NewBuffer(length);
    // The text is written before the old value of out is released, so out is never left pointing
    // at freed text.
    fill(rs->text);
    if (RValue_NeedsFree(*out)) RValue_FreeSlow(out);
    out->str = rs;
    out->flags = 0;
    out->kind = VALUE_STRING;
}

// Feeds offset..offset+size of the buffer's whole size (not its used size) to a digest: a wrap
// buffer runs round its end, others clip. False when the buffer has no bytes.
template <class Feed>
bool DigestRange(const IBuffer& b, int32_t offset, int32_t size, Feed feed) {
    if (b.m_Size <= 0 || !b.m_pData) return false;
    int64_t total = b.m_Size;
    int64_t off = offset;
    int64_t n = size;
    if (b.m_Type == BUFFER_WRAP) {
        // For a size of 10, offset -3 becomes 7. A length of 8 then feeds bytes 7 to 9 and 0 to 4,
        // and a negative length stops at the end.
        off %= total;
        if (off < 0) off += total;
        if (n < 0) n = total - off;
        while (n > 0) {
            int64_t piece = Min64(n, total - off);
            feed(b.m_pData + off, (size_t)piece);
            n -= piece;
            off = 0;
        }
        return true;
    }
    if (off < 0) off = 0;
    // An offset past the end is pulled back to the last byte, so size 10 and offset 15 digest byte
    // 9 at most.
    if (off > total - 1) off = total - 1;
    if (n < 0 || off + n > total) n = total - off;
    feed(b.m_pData + off, (size_t)n);
    return true;
}

}  // namespace

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t size) {
    int32_t off, n;
    ExtractRange(offset, size, &off, &n);
    // Each started group of three bytes takes four characters: 4 bytes give 8, and 0 bytes give an
    // empty string.
    size_t length = ((size_t)n + 2) / 3 * 4;
    SetNewString(out, length, [&](char* text) { Base64_Encode(m_pData + off, (size_t)n, text); });
}

bool IBuffer::Base64Decode(const char* text, int32_t destOffset, int32_t size) {
    if (!text) return false;
    // The decoded size is judged from the text itself, so the block bounds every write.
    int decodedSize = Base64_DecodedSize(text);
    if (decodedSize <= 0) return false;
    uint8_t* block = (uint8_t*)MemoryManager_Alloc((size_t)decodedSize, __FILE__, __LINE__, false);
    int written = Base64_Decode(text, decodedSize, block, false);
    if (written > 0) CopyFromMemory(block, written, 0, size, destOffset);
    MemoryManager_Free(block);
    return written > 0;
}

void IBuffer::MD5(RValue* out, int32_t offset, int32_t size) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    if (!DigestRange(*this, offset, size, [&](const uint8_t* p, size_t n) { MD5Update(&ctx, p, n); })) return;
    MD5Final(&ctx);
    SetNewString(out, 32, [&](char* text) {
        // The hex routine gets room for a terminator here, and just the 32 digits are copied,
        // which is the length the string was made for.
        char hex[33];
        MD5_ToHex(ctx.digest, hex);
        memcpy(text, hex, 32);
    });
}

void IBuffer::SHA1(RValue* out, int32_t offset, int32_t size) {
    SHA1Context ctx;
    SHA1_Reset(&ctx);
    if (!DigestRange(*this, offset, size, [&](const uint8_t* p, size_t n) { SHA1_Input(&ctx, p, n); })) return;
    SHA1_Result(&ctx);
    SetNewString(out, 40, [&](char* text) {
        char hex[41];
        SHA1_ToHex(ctx.digest, hex);
        memcpy(text, hex, 40);
    });
}

uint8_t* IBuffer::Compress(int32_t offset, int32_t size, int32_t* outSize) {
    *outSize = 0;
    int32_t off, n;
    ExtractRange(offset, size, &off, &n);
    if (n <= 0) return nullptr;
    uLongf capacity = compressBound((uLong)n);
    uint8_t* block = (uint8_t*)MemoryManager_Alloc(capacity, __FILE__, __LINE__, false);
    // compress reads length as the room available and overwrites it with the size produced.
    uLongf length = capacity;
    if (compress(block, &length, m_pData + off, (uLong)n) != Z_OK || length > (uLongf)BUFFER_MAX_SIZE) {
        MemoryManager_Free(block);
        return nullptr;
    }
    *outSize = (int32_t)length;
    return block;
}

uint8_t* IBuffer::Decompress(int32_t* outSize) {
    *outSize = 0;
    if (!m_pData || m_UsedSize <= 0) return nullptr;
    z_stream zs;
    // Zeroed allocator fields make zlib use its default allocation functions.
    memset(&zs, 0, sizeof zs);
    zs.next_in = m_pData;
    zs.avail_in = (uInt)m_UsedSize;
    int rc = inflateInit(&zs);
    if (rc != Z_OK) {
        Console_Debug("inflateInit failed with error:%d\n", rc);
        return nullptr;
    }
    int64_t limit = Min64(Buffer_DecompressLimit, BUFFER_MAX_SIZE);
    // The first guess is twice the input, but at least 8192 and at most the limit: 1000 bytes
    // start at 8192, 10000 at 20000.
    int64_t capacity = Min64(2 * (int64_t)m_UsedSize > 8192 ? 2 * (int64_t)m_UsedSize : 8192, limit);
    uint8_t* block = (uint8_t*)MemoryManager_Alloc((size_t)capacity, __FILE__, __LINE__, false);
    bool ok = false;
    for (;;) {
        // The output pointer is worked out afresh on each pass because growing the block may move
        // it.
        zs.next_out = block + zs.total_out;
        zs.avail_out = (uInt)(capacity - (int64_t)zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (rc == Z_OK && zs.avail_out > 0) continue;   // the next call tells a cut stream apart
        // A full block means more room is needed. Z_BUF_ERROR with room to spare means the input
        // ran out, which falls through to failure.
        if ((rc == Z_OK || rc == Z_BUF_ERROR) && zs.avail_out == 0) {
            if (capacity >= limit) {
                Console_Debug("inflate failed with error:%d %s\n", Z_MEM_ERROR, "output exceeds the size limit");
                break;
            }
            // Doubling keeps a large result from being copied once per small step.
            capacity = Min64(capacity * 2, limit);
            block = (uint8_t*)MemoryManager_ReAlloc(block, (size_t)capacity, __FILE__, __LINE__);
            continue;
        }
        Console_Debug("inflate failed with error:%d %s\n", rc, zs.msg ? zs.msg : "");
        break;
    }
    int64_t total = (int64_t)zs.total_out;
    inflateEnd(&zs);
    if (!ok) {
        MemoryManager_Free(block);
        return nullptr;
    }
    *outSize = (int32_t)total;
    return block;
}
