/*
 * Stores raw bytes that are read and written as typed values. EncodeValue turns a value into
 * little-endian bytes and DecodeValue turns them back; Write and Read use them at the moving
 * position after aligning it, while Peek, Poke and Fill take explicit offsets. Writers report
 * through NoteUsed how far the content reaches, and ExtractRange works within that used size.
 * Range copies meet in CopyCore. Resize replaces the block, so pointers into the data do not
 * outlive it. Buffer_Fast handles single unsigned bytes only and skips the alignment.
 */
#include "data/buffer.h"

#include <cstring>

#include "core/memory.h"
#include "core/text_utils.h"
#include "script/value.h"

namespace {

// Indexed by the type number. Zero marks a type without a fixed size, which Read and Peek test
// before they copy bytes.
constexpr int SIZE_OF_TYPE[14] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};

int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }
// Remainder that is never negative.
int64_t Mod64(int64_t a, int64_t m) {
    // The % operator keeps the sign of a: -3 % 8 is -3, which becomes 5. m must be positive.
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// The low 9 bits, rounded up to a power of two; at least 1.
int32_t EffectiveAlignment(int32_t alignment) {
    // 3 becomes 4 and 300 becomes 512, while 512 itself masks to 0 and becomes 1. The result is a
    // power of two from 1 to 512, as the mask arithmetic in AlignUp and AlignPosition needs.
    uint32_t a = (uint32_t)alignment & 511u;
    return a == 0 ? 1 : (int32_t)NextPowerOfTwo(a);
}

uint8_t* AlignUp(uint8_t* p, int32_t alignment) {
    // With alignment 16 the address 0x1003 moves to 0x1010; an aligned address stays. The move is
    // at most alignment - 1 bytes.
    uintptr_t v = ((uintptr_t)p + (uintptr_t)alignment - 1) & ~((uintptr_t)alignment - 1);
    return (uint8_t*)v;
}

void PutLE(uint8_t* out, uint64_t bits, int size) {
    // Shifting, unlike copying the integer's memory, gives the same layout whatever the byte order
    // of the machine.
    for (int k = 0; k < size; ++k) out[k] = (uint8_t)(bits >> (8 * k));
}

uint64_t GetLE(const uint8_t* in, int size) {
    uint64_t bits = 0;
    for (int k = 0; k < size; ++k) bits |= (uint64_t)in[k] << (8 * k);
    return bits;
}

// A value in its byte form for one data type. Texts point into the value or into a text the
// conversion made (owned, freed by the destructor).
struct Encoded {
    // bytes usually points at this array inside the same object, so an Encoded must not be copied
    // once filled: the copy would point into the first one, and both destructors would free owned.
    uint8_t small[8];
    const uint8_t* bytes = nullptr;
    int64_t size = 0;
    char* owned = nullptr;
    ~Encoded() { Code_FreeMemory(owned); }
};

// False for a bad type or a text argument that gives no text.
bool EncodeValue(int type, const RValue* value, Encoded* e) {
    e->bytes = e->small;
    switch (type) {
    case BUFFER_U8: case BUFFER_S8:
        // Only the low byte is kept, so 300 is stored as 44 and -1 as 255.
        e->small[0] = (uint8_t)RValue_ToInt32(value);
        e->size = 1;
        return true;
    case BUFFER_U16:
        PutLE(e->small, (uint32_t)RValue_ToInt64(value), 2);
        e->size = 2;
        return true;
    case BUFFER_S16:
        PutLE(e->small, (uint32_t)RValue_ToInt32(value), 2);
        e->size = 2;
        return true;
    case BUFFER_U32:
        // The 64-bit conversion has room for unsigned values above 2147483647, such as 4000000000,
        // before the cast keeps the low 32 bits.
        PutLE(e->small, (uint32_t)RValue_ToInt64(value), 4);
        e->size = 4;
        return true;
    case BUFFER_S32:
        PutLE(e->small, (uint32_t)RValue_ToInt32(value), 4);
        e->size = 4;
        return true;
    case BUFFER_F16:
        PutLE(e->small, Half_FromFloat((float)RValue_ToReal(value)), 2);
        e->size = 2;
        return true;
    case BUFFER_F32: {
        float f = (float)RValue_ToReal(value);
        uint32_t bits;
        memcpy(&bits, &f, 4);
        PutLE(e->small, bits, 4);
        e->size = 4;
        return true;
    }
    case BUFFER_F64: {
        double d = RValue_ToReal(value);
        uint64_t bits;
        memcpy(&bits, &d, 8);
        PutLE(e->small, bits, 8);
        e->size = 8;
        return true;
    }
    case BUFFER_BOOL:
        e->small[0] = RValue_ToBool(value) ? 1 : 0;
        e->size = 1;
        return true;
    case BUFFER_U64:
        PutLE(e->small, (uint64_t)RValue_ToInt64(value), 8);
        e->size = 8;
        return true;
    case BUFFER_STRING: case BUFFER_TEXT: {
        const char* text;
        if (value->Kind() == VALUE_STRING) {
            // The text is borrowed, so the value must stay unchanged while e is in use.
            text = RValue_GetText(value);
        } else {
            e->owned = RValue_ToNewText(value);
            text = e->owned;
        }
        if (!text) return false;
        e->bytes = (const uint8_t*)text;
        // The string type carries its terminator.
        e->size = (int64_t)strlen(text) + (type == BUFFER_STRING ? 1 : 0);
        return true;
    }
    default:
        return false;
    }
}

// Sets out (holding nothing) to the value of a fixed-size type's bytes.
void DecodeValue(int type, const uint8_t* b, RValue* out) {
    switch (type) {
    case BUFFER_U8: *out = RValue_Int32(b[0]); break;
    // The cast restores the sign: byte 0xFF reads as -1 here and as 255 for BUFFER_U8.
    case BUFFER_S8: *out = RValue_Int32((int8_t)b[0]); break;
    case BUFFER_U16: *out = RValue_Int32((int32_t)GetLE(b, 2)); break;
    case BUFFER_S16: *out = RValue_Int32((int16_t)GetLE(b, 2)); break;
    // Widened to 64 bits because a 32-bit result would turn 0xFFFFFFFF into -1 where 4294967295 is
    // meant.
    case BUFFER_U32: *out = RValue_Int64((int64_t)GetLE(b, 4)); break;
    case BUFFER_S32: *out = RValue_Int32((int32_t)(uint32_t)GetLE(b, 4)); break;
    case BUFFER_F16: *out = RValue_Real(Half_ToFloat((uint16_t)GetLE(b, 2))); break;
    case BUFFER_F32: {
        uint32_t bits = (uint32_t)GetLE(b, 4);
        float f;
        memcpy(&f, &bits, 4);
        *out = RValue_Real(f);
        break;
    }
    case BUFFER_F64: {
        uint64_t bits = GetLE(b, 8);
        double d;
        memcpy(&d, &bits, 8);
        *out = RValue_Real(d);
        break;
    }
    // The stored byte comes back as it is, so a 5 put there as another type reads as 5 and not as
    // 1.
    case BUFFER_BOOL: *out = RValue_Int32(b[0]); break;
    // Values from 2^63 up come out negative.
    case BUFFER_U64: *out = RValue_Int64((int64_t)GetLE(b, 8)); break;
    default: *out = RValue_Real(0); break;
    }
}

// Overwrites a preset value (which may hold a text) with a new one.
void Replace(RValue* out, const RValue& v) {
    if (RValue_NeedsFree(*out)) RValue_FreeSlow(out);
    *out = v;
}

// The copy shared by buffer copies and raw-block copies. used (may be null) follows every piece.
int32_t CopyCore(uint8_t* dest, int64_t destSize, int32_t* used, const uint8_t* source, int64_t sourceLength,
                 int64_t sourceOffset, int64_t size, int64_t destOffset, bool destWraps, bool sourceWraps,
                 bool clipDest) {
    // A negative size asks for the whole source. From 10 source bytes, offset 8 and size 4 give
    // bytes 8, 9, 0, 1 when the source wraps, and only 8 and 9 when it does not.
    int64_t count = size < 0 ? sourceLength : size;
    int64_t so = sourceOffset;
    bool wrapSource = false;
    if (sourceWraps) {
        so = Mod64(so, sourceLength);
        wrapSource = so + count > sourceLength;
    } else {
        // An offset past the end is pulled back to the last byte, so offset 12 in a source of 10
        // copies byte 9 and does not fail.
        so = Min64(Max64(so, 0), sourceLength - 1);
        count = Min64(count, sourceLength - so);
    }
    int64_t d = Max64(destOffset, 0);
    bool wrapDest = false;
    if (clipDest) {
        if (destSize < 1) return -1;
        if (!destWraps) {
            if (d >= destSize) return -1;
            count = Min64(count, destSize - d);
        } else {
            // Starts from destOffset and not from the clamped d, so a negative offset counts back
            // from the end: -2 in 8 bytes gives 6.
            d = Mod64(destOffset, destSize);
            wrapDest = d + count > destSize;
        }
    }
    auto noteUsed = [&](int64_t end) {
        if (used) *used = (int32_t)Min64(Max64(*used, end), destSize);
    };
    if (count <= 0) return (int32_t)d;
    if (!wrapSource && !wrapDest) {
        // memmove, because source and destination can be ranges of the same buffer that overlap.
        memmove(dest + d, source + so, (size_t)count);
        noteUsed(d + count);
        return (int32_t)(d + count);
    }
    int64_t rest = count;
    while (rest > 0) {
        // Each piece stops at the nearer of the two ends. Copying 4 bytes to offset 6 of an 8-byte
        // wrapping destination writes 2 bytes at 6 and 2 at 0, and returns 2 as the next offset.
        int64_t piece = Min64(rest, Min64(destSize - d, sourceLength - so));
        if (piece <= 0) break;
        memmove(dest + d, source + so, (size_t)piece);
        d += piece;
        so += piece;
        rest -= piece;
        noteUsed(d);
        if (wrapDest && d >= destSize) d = 0;
        if (so >= sourceLength) so = 0;
    }
    return (int32_t)d;
}

}  // namespace

int64_t Buffer_DecompressLimit = 256ll << 20;

int Buffer_SizeOfType(int type) { return type >= 1 && type <= 13 ? SIZE_OF_TYPE[type] : 0; }

uint16_t Half_FromFloat(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    uint16_t sign = (uint16_t)((bits >> 16) & 0x8000);
    uint32_t e = (bits >> 23) & 0xff;
    uint32_t m = bits & 0x7fffff;
    // NaN is tested before the overflow case, whose exponent range includes it; its payload is
    // dropped.
    if (e == 255 && (m & 0x400000)) return sign | 0x7E00;
    // Adds one unit of the kept 10-bit mantissa when the highest dropped bit is set. A carry out
    // of the mantissa runs into the exponent through the addition below, which is the right next
    // value.
    uint32_t r = m + ((m & 0x1000) ? 0x2000 : 0);
    // Exponent 143 stands for 2^16, beyond the largest finite half, so the result is infinity.
    if (e >= 143) return sign | 0x7C00;
    // The exponent bias goes from 127 to 15, hence the 112: 1.0f has exponent 127 and gives 15 *
    // 1024 = 0x3C00.
    if (e >= 113) return (uint16_t)(sign | ((e - 112) * 1024 + (r >> 13)));
    // Below 2^-14 the half is subnormal: the hidden leading one is made explicit and shifted down.
    // 2^-15 has exponent 112, so shift 14 gives 0x200. From shift 24 on nothing would remain, and
    // the test also keeps the shift below the width of the type.
    uint32_t shift = 126 - e;
    if (shift >= 24) return sign;
    return (uint16_t)(sign | ((r + 0x800000) >> shift));
}

float Half_ToFloat(uint16_t half) {
    uint32_t sign = (uint32_t)(half & 0x8000) << 16;
    uint32_t e = (half >> 10) & 0x1f;
    uint32_t m = half & 0x3ff;
    uint32_t bits;
    if (e == 0x1f) {
        bits = sign | 0x7f800000 | (m << 13);
    } else if (e != 0) {
        bits = sign | ((e + 112) << 23) | (m << 13);
    } else if (m == 0) {
        bits = sign;
    } else {
        // A subnormal half is a normal float: shift the mantissa up to its leading one.
        int32_t exponent = 113;
        // Each step doubles the mantissa and lowers the exponent to match: 0x200 needs one step,
        // ends with exponent 112 and is 2^-15. The zero case above must come first, or this loop
        // would not end.
        while (!(m & 0x400)) {
            m <<= 1;
            --exponent;
        }
        bits = sign | ((uint32_t)exponent << 23) | ((m & 0x3ff) << 13);
    }
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// ---- Construction ----

IBuffer::IBuffer(int32_t size, int32_t type, int32_t alignment) {
    if (size < 0) size = 0;
    if (size > BUFFER_MAX_SIZE) size = BUFFER_MAX_SIZE;
    m_Alignment = EffectiveAlignment(alignment);
    m_Type = type;
    m_Size = size;
    // The extra bytes cover the distance AlignUp may move the start, so m_Size bytes fit after it.
    m_AllocSize = size + m_Alignment;
    m_pBlock = (uint8_t*)MemoryManager_Alloc((size_t)m_AllocSize, __FILE__, __LINE__, true);
    m_pData = AlignUp(m_pBlock, m_Alignment);
    m_OwnsData = true;
    m_Scratch = RValue_Real(0);
}

// Takes the block as it is, neither copied nor moved to an aligned address. With owns set the
// destructor passes it to MemoryManager_Free, so it must come from the memory manager. A null
// block gives size 0.
IBuffer::IBuffer(void* block, int32_t size, int32_t type, int32_t alignment, bool owns) {
    m_Alignment = EffectiveAlignment(alignment);
    m_Type = type;
    m_pBlock = (uint8_t*)block;
    m_pData = (uint8_t*)block;
    m_Size = block && size > 0 ? size : 0;
    m_AllocSize = m_Size + m_Alignment;
    m_OwnsData = owns;
    m_Scratch = RValue_Real(0);
}

IBuffer::IBuffer() { m_Scratch = RValue_Real(0); }

IBuffer::~IBuffer() {
    // Frees the block and not m_pData, which may lie some bytes after the block's start.
    if (m_OwnsData) MemoryManager_Free(m_pBlock);
    m_pBlock = nullptr;
    m_pData = nullptr;
    m_Size = 0;
    m_AllocSize = 0;
    m_UsedSize = 0;
    RValue_Free(&m_Scratch);
}

// ---- Position ----

void IBuffer::AlignPosition() {
    // Alignment counts along the whole stream, with m_WrapOffset carrying what earlier passes
    // added. With size 10 and alignment 4, position 9 moves to 12, which wraps to 2 and sets the
    // offset to 2. Position 3 then moves to 6, since 13 in the stream rounds up to 16.
    int64_t a = m_Alignment;
    int64_t p = (((int64_t)m_Position + m_WrapOffset + a - 1) & ~(a - 1)) - m_WrapOffset;
    if (Wraps() && p >= m_Size) {
        // Each pass round the end moves the alignment phase by the size; counted at once so a far
        // position does not loop once per pass.
        int64_t passes = p / m_Size;
        p -= passes * m_Size;
        m_WrapOffset = (int32_t)((m_WrapOffset + (passes % a) * (m_Size % a)) % a);
    }
    m_Position = (int32_t)Min64(p, INT32_MAX);
}

void IBuffer::NoteUsed(int64_t end) {
    // The used size only grows here and never exceeds the buffer.
    m_UsedSize = (int32_t)Min64(Max64(m_UsedSize, end), m_Size);
}

int32_t IBuffer::Seek(int base, int32_t offset) {
    switch (base) {
    case BUFFER_SEEK_START:
        // The offset is not held to the size: a position past the end is allowed, and a later Read
        // or a fixed buffer's Write reports it.
        m_Position = offset < 0 ? 0 : offset;
        m_WrapOffset = 0;
        break;
    case BUFFER_SEEK_RELATIVE: {
        int64_t p = (int64_t)m_Position + offset;
        if (!Wraps()) {
            m_Position = (int32_t)Min64(Max64(p, 0), INT32_MAX);
            break;
        }
        int64_t size = m_Size, a = m_Alignment;
        if (p < 0) {
            // Adds just enough whole passes to bring p back to 0 or more and takes their share off
            // the alignment phase. With size 10, position 2 and offset -5, p is -3, one pass is
            // added and the position becomes 7.
            int64_t passes = (-p + size - 1) / size;
            p += passes * size;
            m_WrapOffset = (int32_t)Mod64(m_WrapOffset - (passes % a) * (size % a), a);
        }
        if (p >= size) {
            int64_t passes = p / size;
            p -= passes * size;
            m_WrapOffset = (int32_t)((m_WrapOffset + (passes % a) * (size % a)) % a);
        }
        m_Position = (int32_t)p;
        break;
    }
    case BUFFER_SEEK_END:
        // The offset counts backwards from the end: 3 in a buffer of 10 gives 7, a negative one
        // gives 10 and one larger than the buffer gives 0.
        m_Position = m_Size - (int32_t)Min64(m_Size, Max64(offset, 0));
        m_WrapOffset = 0;
        break;
    default:
        break;
    }
    return m_Position;
}

// ---- Typed values ----

int IBuffer::Write(int type, const RValue* value) {
    // Returns 0 when written, -1 for a type or value that cannot be encoded and -2 when there is
    // no room. The position stays aligned even after a failure.
    AlignPosition();
    if (m_Position >= m_Size && m_Type != BUFFER_GROW) return -2;
    if (type < 1 || type > 13) return -1;
    Encoded e;
    if (!EncodeValue(type, value, &e)) return -1;
    int64_t end = (int64_t)m_Position + e.size;
    bool wrapCopy = false;
    if (end > m_Size) {
        if (m_Type == BUFFER_GROW) {
            if (end > BUFFER_MAX_SIZE) return -2;
            // Doubles until the value fits: size 10 with an end at 25 goes to 20, then 40.
            // Repeated small writes therefore seldom move the block.
            int64_t n = m_Size > 0 ? m_Size : 1;
            while (n < end) n *= 2;
            Resize((int32_t)Min64(n, BUFFER_MAX_SIZE));
        } else if (Wraps()) {
            wrapCopy = true;
        } else {
            // A value never lands half in a fixed buffer.
            return -2;
        }
    }
    if (!wrapCopy) {
        memcpy(m_pData + m_Position, e.bytes, (size_t)e.size);
        m_Position = (int32_t)end;
        NoteUsed(end);
        return 0;
    }
    int64_t p = m_Position;
    for (int64_t k = 0; k < e.size; ++k) {
        m_pData[p++] = e.bytes[k];
        if (p == m_Size) {
            p = 0;
            // Crossing the end shifts the alignment phase by the size, as in AlignPosition.
            m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
            // Every byte up to the end has been written: a save must keep them.
            m_UsedSize = m_Size;
        }
    }
    m_Position = (int32_t)p;
    NoteUsed(p);
    return 0;
}

// out is overwritten without being freed, so it must not hold a text; ReadString frees its scratch
// value first for this reason. Past the end the result is -1 with out set to -3.
int IBuffer::Read(int type, RValue* out) {
    *out = RValue_Real(0);
    AlignPosition();
    if (m_Position >= m_Size) {
        out->real = -3;
        return -1;
    }
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        // Up to the first NUL or the end of the buffer, without wrapping.
        const char* start = (const char*)m_pData + m_Position;
        // The length is bounded by the bytes left, so a text without a terminator ends at the end
        // of the buffer.
        size_t length = strnlen(start, (size_t)(m_Size - m_Position));
        out->str = RefString_New(start, length);
        out->flags = 0;
        out->kind = VALUE_STRING;
        // Steps over the terminator as well: "ab" read at position 0 leaves the position at 3. If
        // no terminator was found, the position ends one past the size and the next read of a
        // buffer that does not wrap fails.
        m_Position = (int32_t)Min64((int64_t)m_Position + (int64_t)length + 1, INT32_MAX);
        return 0;
    }
    int n = Buffer_SizeOfType(type);
    if (n == 0) return -1;
    uint8_t bytes[8];
    if ((int64_t)m_Position + n <= m_Size) {
        memcpy(bytes, m_pData + m_Position, (size_t)n);
        m_Position += n;
    } else if (Wraps()) {
        // A value that straddles the end is gathered byte by byte from both ends, as Write stores
        // it.
        int64_t p = m_Position;
        for (int k = 0; k < n; ++k) {
            bytes[k] = m_pData[p++];
            if (p == m_Size) {
                p = 0;
                m_WrapOffset = (m_WrapOffset + m_Size) % m_Alignment;
            }
        }
        m_Position = (int32_t)p;
    } else {
        out->real = -3;
        return -1;
    }
    DecodeValue(type, bytes, out);
    return 0;
}

void IBuffer::Peek(int32_t offset, int type, RValue* out) {
    // Single bytes inside the buffer are by far the most common peek; the same answer for every
    // buffer type.
    if (type == BUFFER_U8 && (uint32_t)offset < (uint32_t)m_Size) {
        Replace(out, RValue_Int32(m_pData[offset]));
        return;
    }
    // Peeking neither aligns nor moves the position. An offset out of range leaves out with the
    // value the caller preset, which is how a default gets through.
    if (offset < 0) return;
    int n = Buffer_SizeOfType(type);
    if (Wraps()) {
        offset = (int32_t)(offset % m_Size);
    } else if ((int64_t)offset > (int64_t)m_Size - n) {
        return;
    }
    if (n == 0) {
        // Texts are not peeked.
        Replace(out, RValue_Real(0));
        return;
    }
    uint8_t bytes[8];
    if ((int64_t)offset + n <= m_Size) {
        memcpy(bytes, m_pData + offset, (size_t)n);
    } else {
        for (int k = 0; k < n; ++k) bytes[k] = m_pData[(offset + k) % m_Size];
    }
    RValue v;
    DecodeValue(type, bytes, &v);
    Replace(out, v);
}

// A value that does not fit is dropped without a result code, and a growing buffer is not enlarged
// for it.
void IBuffer::Poke(int32_t offset, int type, const RValue* value) {
    if (offset < 0 || type < 1 || type > 13 || m_Size <= 0) return;
    Encoded e;
    if (!EncodeValue(type, value, &e)) return;
    if (Wraps()) {
        int64_t p = offset % m_Size;
        for (int64_t k = 0; k < e.size; ++k) {
            m_pData[p] = e.bytes[k];
            if (++p == m_Size) p = 0;
        }
        // A poke that crosses the end gives a sum above the size, which NoteUsed cuts to the whole
        // buffer; the bytes up to the end were written.
        NoteUsed((int64_t)(offset % m_Size) + e.size);
        return;
    }
    if ((int64_t)offset + e.size > m_Size) return;
    memcpy(m_pData + offset, e.bytes, (size_t)e.size);
    NoteUsed((int64_t)offset + e.size);
}

// Writes at the position without aligning it. Returns -4 for other types and -2 when the block
// does not fit. A wrapping buffer is not wrapped here.
int IBuffer::WriteArray(int type, const uint8_t* bytes, int32_t count) {
    if (type != BUFFER_U8) return -4;
    if (count <= 0 || !bytes) return 0;
    int64_t end = (int64_t)m_Position + count;
    if (end > m_Size) {
        if (m_Type != BUFFER_GROW || end > BUFFER_MAX_SIZE) return -2;
        Resize((int32_t)Min64(Max64(2 * (int64_t)m_Size, end), BUFFER_MAX_SIZE));
    }
    memcpy(m_pData + m_Position, bytes, (size_t)count);
    m_Position = (int32_t)end;
    NoteUsed(end);
    return 0;
}

// ---- Bytes and strings for the runtime ----

int32_t IBuffer::ReadBytes(void* destination, int32_t elementSize, int32_t count) {
    int64_t n = Min64((int64_t)elementSize * count, INT32_MAX);
    if (n <= 0 || !destination) return 0;
    uint8_t* out = (uint8_t*)destination;
    if (Wraps()) {
        // A request longer than the buffer goes round again: 25 bytes from a buffer of 10 give its
        // content two and a half times.
        int64_t p = Mod64(m_Position, m_Size);
        for (int64_t done = 0; done < n;) {
            int64_t piece = Min64(n - done, m_Size - p);
            memcpy(out + done, m_pData + p, (size_t)piece);
            done += piece;
            p += piece;
            if (p == m_Size) p = 0;
        }
        m_Position = (int32_t)p;
        return (int32_t)n;
    }
    if (m_Position < 0) m_Position = 0;
    if (m_Position >= m_Size) return 0;
    n = Min64(n, (int64_t)m_Size - m_Position);
    memcpy(out, m_pData + m_Position, (size_t)n);
    m_Position += (int32_t)n;
    return (int32_t)n;
}

int32_t IBuffer::WriteBytes(const void* source, int32_t elementSize, int32_t count) {
    int64_t n = (int64_t)elementSize * count;
    if (n <= 0 || !source) {
        // Even an empty write marks everything before the position as used, for example after a
        // seek forward.
        NoteUsed(m_Position);
        return 0;
    }
    const uint8_t* in = (const uint8_t*)source;
    if (m_Type == BUFFER_GROW) {
        int64_t end = (int64_t)m_Position + n;
        if (end > BUFFER_MAX_SIZE) return 0;
        // Grows to exactly the needed end, unlike Write, which doubles.
        if (end > m_Size) Resize((int32_t)end);
    } else if (Wraps()) {
        int64_t p = Mod64(m_Position, m_Size);
        for (int64_t done = 0; done < n;) {
            int64_t piece = Min64(n - done, m_Size - p);
            memcpy(m_pData + p, in + done, (size_t)piece);
            done += piece;
            p += piece;
            NoteUsed(p);
            if (p == m_Size) p = 0;
        }
        m_Position = (int32_t)p;
        return (int32_t)Min64(n, INT32_MAX);
    } else {
        if (m_Size == 0 || m_Position >= m_Size) return 0;
        // A fixed buffer takes the part that fits and returns its byte count, where Write refuses
        // a value that does not fit whole.
        n = Min64(n, (int64_t)m_Size - m_Position);
    }
    memcpy(m_pData + m_Position, in, (size_t)n);
    m_Position += (int32_t)n;
    NoteUsed(m_Position);
    return (int32_t)n;
}

char* IBuffer::ReadString() {
    RValue_Free(&m_Scratch);
    if (Read(BUFFER_STRING, &m_Scratch) != 0) {
        RValue_Free(&m_Scratch);
        m_Scratch = RValue_Real(0);
        return nullptr;
    }
    // Copied because the scratch value's text is released before returning. Null means that the
    // read failed.
    char* copy = String_Duplicate(RValue_GetText(&m_Scratch));
    RValue_Free(&m_Scratch);
    m_Scratch = RValue_Real(0);
    return copy;
}

void IBuffer::WriteString(const char* text) {
    RValue v = RValue_Undefined();
    // A null text is stored as a one-character text, so reading it back gives that character and
    // not null.
    RValue_InitString(&v, text ? text : "\x04");
    Write(BUFFER_STRING, &v);
    RValue_Free(&v);
}

// ---- Ranges, copies, fill and resize ----

void IBuffer::ExtractRange(int32_t offset, int32_t size, int32_t* outOffset, int32_t* outSize) const {
    if (m_UsedSize <= 0) {
        *outOffset = 0;
        *outSize = 0;
        return;
    }
    // Limited by the used size, not the buffer size: with 10 bytes used, offset 8 and size 5 give
    // 8 and 2. A negative size takes all up to the used end.
    int64_t off = Min64(Max64(offset, 0), m_UsedSize - 1);
    int64_t n = size;
    if (n < 0 || off + n > m_UsedSize) n = m_UsedSize - off;
    *outOffset = (int32_t)off;
    *outSize = (int32_t)n;
}

int32_t IBuffer::CopyFromMemory(const uint8_t* block, int32_t blockSize, int32_t sourceOffset, int32_t size,
                                int32_t destOffset) {
    return Buffer_CopyMemoryToBuffer(this, block, blockSize, sourceOffset, size, destOffset,
                                     m_Type == BUFFER_GROW || m_Size == 0, m_Type == BUFFER_WRAP, false);
}

int32_t IBuffer::Copy(int32_t sourceOffset, int32_t size, IBuffer* dest, int32_t destOffset) {
    if (!dest) return -1;
    return Buffer_CopyMemoryToBuffer(dest, m_pData, m_Size, sourceOffset, size, destOffset,
                                     dest->m_Type == BUFFER_GROW || dest->m_Size == 0,
                                     dest->m_Type == BUFFER_WRAP, m_Type == BUFFER_WRAP);
}

int32_t Buffer_CopyMemoryToBuffer(IBuffer* dest, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                                  int32_t size, int32_t destOffset, bool grow, bool destWraps, bool sourceWraps) {
    if (!dest || !source || sourceLength < 1) return -1;
    bool clipDest = true;
    if (grow && dest->m_Type == BUFFER_GROW) {
        // Work out what the source gives before growing the destination to hold it.
        int64_t count = size < 0 ? sourceLength : size;
        if (!sourceWraps) {
            int64_t so = Min64(Max64(sourceOffset, 0), sourceLength - 1);
            count = Min64(count, sourceLength - so);
        }
        // A wrapping source repeats, so its count is not limited by the source length, and the
        // destination may grow beyond that length.
        int64_t end = Max64(destOffset, 0) + count;
        if (end > BUFFER_MAX_SIZE) return -1;
        if (dest->m_Size < end) dest->Resize((int32_t)end);
        clipDest = false;
    }
    // A grown destination has room for the whole count; clipping to it changes nothing.
    return CopyCore(dest->m_pData, dest->m_Size, &dest->m_UsedSize, source, sourceLength, sourceOffset, size,
                    destOffset, destWraps && clipDest, sourceWraps, true);
}

int32_t Buffer_CopyBetweenMemory(uint8_t* dest, int32_t destLength, const uint8_t* source, int32_t sourceLength,
                                 int32_t sourceOffset, int32_t size, int32_t destOffset, bool destWraps, bool sourceWraps) {
    if (!dest || !source || sourceLength < 1) return -1;
    return CopyCore(dest, destLength, nullptr, source, sourceLength, sourceOffset, size, destOffset, destWraps,
                    sourceWraps, true);
}

void IBuffer::Fill(int32_t offset, int32_t size, int type, const RValue* value, int32_t valueLength, bool zeroGaps) {
    if (m_Size <= 0 || type < 1 || type > 13) return;
    Encoded e;
    if (!EncodeValue(type, value, &e)) return;
    int64_t n = e.size;
    int64_t unit = m_Alignment;
    // A given value length takes the place of the alignment as the distance between values and
    // cuts longer values to it.
    if (valueLength > 0) {
        n = Min64(n, valueLength);
        unit = valueLength;
    }
    // An empty value would never move the walk forward.
    if (n <= 0) return;
    // A negative size covers as many bytes as the buffer holds.
    int64_t count = size < 0 ? m_Size : size;
    int64_t start;
    bool wraps = m_Type == BUFFER_WRAP;
    if (wraps) {
        start = Mod64(offset, m_Size);
    } else {
        if (offset < 0 || offset >= m_Size) return;
        start = offset;
        count = Min64(count, (int64_t)m_Size - start);
    }
    // Logical positions run from start to start + count; a wrap buffer folds them onto its bytes.
    auto put = [&](int64_t at, const uint8_t* bytes, int64_t length) {
        for (int64_t k = 0; k < length;) {
            int64_t p = wraps ? (at + k) % m_Size : at + k;
            int64_t piece = Min64(length - k, m_Size - p);
            if (bytes) memcpy(m_pData + p, bytes + k, (size_t)piece);
            else memset(m_pData + p, 0, (size_t)piece);
            k += piece;
            NoteUsed(p + piece);
        }
    };
    int64_t end = start + count;
    // With size 10, alignment 4 and a 2-byte value, values land at 0, 4 and 8. Bytes 2, 3, 6 and 7
    // are gaps, zeroed only when zeroGaps is set. Alignment is judged on the physical offset, so a
    // wrapped walk uses the same places as one from the start.
    for (int64_t pos = start; pos < end;) {
        int64_t physical = wraps ? pos % m_Size : pos;
        if (physical % unit == 0 && n <= end - pos) {
            put(pos, e.bytes, n);
            pos += n;
            continue;
        }
        // A gap up to the next aligned place; at an aligned place the value no longer fits, so
        // the rest of the range is the last gap.
        int64_t next = physical % unit == 0 ? end : Min64(pos + (unit - physical % unit), end);
        if (zeroGaps) put(pos, nullptr, next - pos);
        pos = next;
    }
}

void IBuffer::Resize(int32_t newSize) {
    // A size out of range is ignored without a result, so the buffer keeps its old block.
    if (newSize < 0 || newSize > BUFFER_MAX_SIZE) return;
    int32_t allocSize = newSize + m_Alignment;
    uint8_t* block = (uint8_t*)MemoryManager_Alloc((size_t)allocSize, __FILE__, __LINE__, true);
    uint8_t* data = AlignUp(block, m_Alignment);
    int32_t keep = m_Size < newSize ? m_Size : newSize;
    if (keep > 0 && m_pData) memcpy(data, m_pData, (size_t)keep);
    // Freed only after the copy above. A block the buffer does not own is left alone, and from
    // here on the buffer owns its new one.
    if (m_OwnsData) MemoryManager_Free(m_pBlock);
    m_pBlock = block;
    m_pData = data;
    m_AllocSize = allocSize;
    m_Size = newSize;
    m_OwnsData = true;
    // A position at or past the new end starts over at 0 with a fresh alignment phase, not at the
    // last byte.
    if (m_Position >= newSize) {
        m_Position = 0;
        m_WrapOffset = 0;
    }
    m_UsedSize = (int32_t)Min64(Max64(m_UsedSize, m_Position), newSize);
}

// ---- The byte-only buffer ----

int Buffer_Fast::Write(int type, const RValue* value) {
    if (type != BUFFER_U8) return -4;
    // A full buffer gives -2 and is not enlarged.
    if (m_Position >= m_Size) return -2;
    m_pData[m_Position] = (uint8_t)RValue_ToInt32(value);
    ++m_Position;
    // The byte just written counts: a save of the used range must include it.
    NoteUsed(m_Position);
    return 0;
}

int Buffer_Fast::Read(int type, RValue* out) {
    *out = RValue_Real(0);
    if (type != BUFFER_U8) return -4;
    // Past the end the result is -2 with out left at 0, where IBuffer::Read gives -1 and -3.
    if (m_Position < 0 || m_Position >= m_Size) return -2;
    out->real = m_pData[m_Position++];
    return 0;
}

void Buffer_Fast::Peek(int32_t offset, int type, RValue* out) {
    double v = 0;
    // Out of range or for another type the answer is 0, replacing the caller's preset value that
    // IBuffer::Peek would keep.
    if (type == BUFFER_U8 && offset >= 0 && offset < m_Size) v = m_pData[offset];
    Replace(out, RValue_Real(v));
}

void Buffer_Fast::Poke(int32_t offset, int type, const RValue* value) {
    if (type != BUFFER_U8 || offset < 0 || offset >= m_Size) return;
    m_pData[offset] = (uint8_t)RValue_ToInt32(value);
    // The offset is zero-based, so poking byte 4 makes the used size at least 5.
    NoteUsed((int64_t)offset + 1);
}
