// Binary buffers: a block of bytes with a read/write position through which scripts and the
// runtime read and write typed little-endian values. Network packets, saves, emulated files,
// compressed data and surface pixels all travel in them. The table of script-visible indexes is
// in buffer_table.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/value.h"
#include "script/value_io.h"

enum BufferType : int32_t {
    BUFFER_FIXED = 0,
    BUFFER_GROW = 1,
    BUFFER_WRAP = 2,
    BUFFER_FAST = 3,
    BUFFER_VBUFFER = 4,   // behaves as fixed
};

enum BufferDataType : int32_t {
    BUFFER_U8 = 1, BUFFER_S8 = 2, BUFFER_U16 = 3, BUFFER_S16 = 4, BUFFER_U32 = 5, BUFFER_S32 = 6,
    BUFFER_F16 = 7, BUFFER_F32 = 8, BUFFER_F64 = 9, BUFFER_BOOL = 10, BUFFER_STRING = 11,
    BUFFER_U64 = 12, BUFFER_TEXT = 13,
};

enum BufferSeekBase : int32_t { BUFFER_SEEK_START = 0, BUFFER_SEEK_RELATIVE = 1, BUFFER_SEEK_END = 2 };

// Byte count of a fixed-size data type; 0 for the texts and unknown codes.
int Buffer_SizeOfType(int type);
// binary16 from a float's bits, rounding half away from zero at the dropped bits.
uint16_t Half_FromFloat(float value);
float Half_ToFloat(uint16_t half);

// The largest buffer size: every size and position is a 32-bit count.
constexpr int32_t BUFFER_MAX_SIZE = 0x7FFFFFFF - 1024;

class IBuffer : public ValueStream {
public:
    // A zero-filled buffer; the alignment is reduced mod 512 and rounded up to a power of two.
    IBuffer(int32_t size, int32_t type, int32_t alignment);
    // Adopts block as it is (not re-aligned); frees it at the end only when owns is set.
    IBuffer(void* block, int32_t size, int32_t type, int32_t alignment, bool owns);
    // No block: an empty grow buffer of alignment 1.
    IBuffer();
    ~IBuffer() override;
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // At the aligned position: 0; -1 bad type or text; -2 does not fit (nothing written);
    // -4 (fast) not u8.
    int Write(int type, const RValue* value) override;
    // Bytes at the position, unaligned: 0; -2 does not fit; -4 the type is not u8.
    virtual int WriteArray(int type, const uint8_t* bytes, int32_t count);
    // out holds nothing on entry. 0; -1 outside (out the real -3) or bad type; fast: -2, -4.
    int Read(int type, RValue* out) override;
    virtual int32_t Seek(int base, int32_t offset);
    // Exact offset, no alignment, the position stays; out is left as preset when nothing fits.
    virtual void Peek(int32_t offset, int type, RValue* out);
    virtual void Poke(int32_t offset, int type, const RValue* value);
    virtual bool Save(const char* name, int32_t offset, int32_t size);
    // False when the file cannot be read; `loaded`, when given, gets the bytes placed.
    virtual bool Load(const char* name, int32_t sourceOffset, int32_t size, int32_t destOffset,
                      int32_t* loaded = nullptr);
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t size);
    virtual bool Base64Decode(const char* text, int32_t destOffset, int32_t size);
    virtual void MD5(RValue* out, int32_t offset, int32_t size);
    virtual void SHA1(RValue* out, int32_t offset, int32_t size);
    virtual void Resize(int32_t newSize);
    // End offset in the destination, or -1.
    virtual int32_t Copy(int32_t sourceOffset, int32_t size, IBuffer* dest, int32_t destOffset);
    virtual void Fill(int32_t offset, int32_t size, int type, const RValue* value, int32_t valueLength, bool zeroGaps);
    // A new block (MemoryManager_Free) with the zlib stream of the range, or null.
    virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* outSize);
    // A new block with the inflated used bytes, or null.
    virtual uint8_t* Decompress(int32_t* outSize);

    // Unaligned byte transfers at the position for file emulation and archives; the byte count.
    int32_t ReadBytes(void* destination, int32_t elementSize, int32_t count);
    int32_t WriteBytes(const void* source, int32_t elementSize, int32_t count);
    // A new copy of the next string (Code_FreeMemory), or null.
    char* ReadString() override;
    // A null text is written as the one-character text 0x04.
    void WriteString(const char* text) override;
    // The range over the used size: offset clamped, a negative size meaning to the used end.
    void ExtractRange(int32_t offset, int32_t size, int32_t* outOffset, int32_t* outSize) const;
    // Copies into this buffer, growing a grow or empty buffer, wrapping a wrap buffer.
    int32_t CopyFromMemory(const uint8_t* block, int32_t blockSize, int32_t sourceOffset, int32_t size, int32_t destOffset);

    uint8_t* m_pBlock = nullptr;
    int32_t m_AllocSize = 0;
    uint8_t* m_pData = nullptr;
    int32_t m_Size = 0;
    int32_t m_Alignment = 1;
    int32_t m_Type = BUFFER_GROW;
    int32_t m_Position = 0;
    int32_t m_UsedSize = 0;
    int32_t m_WrapOffset = 0;
    RValue m_Scratch;
    bool m_OwnsData = true;
    int32_t m_UserCount = 0;

protected:
    bool Wraps() const { return m_Type == BUFFER_WRAP && m_Size > 0; }
    // Aligns the position and brings it back into a wrap buffer.
    void AlignPosition();
    void NoteUsed(int64_t end);
};

class Buffer_Standard final : public IBuffer {
public:
    using IBuffer::IBuffer;
};

// Bytes only: buffer_u8 reads and writes, never aligned or wrapped; reads give reals.
class Buffer_Fast final : public IBuffer {
public:
    using IBuffer::IBuffer;
    int Write(int type, const RValue* value) override;
    int Read(int type, RValue* out) override;
    void Peek(int32_t offset, int type, RValue* out) override;
    void Poke(int32_t offset, int type, const RValue* value) override;
};

// Copies size bytes (negative: all) of a block into a buffer with the clipping and wrapping
// rules of buffer copies. The end offset in the destination, or -1.
int32_t Buffer_CopyMemoryToBuffer(IBuffer* dest, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                                  int32_t size, int32_t destOffset, bool grow, bool destWraps, bool sourceWraps);
// The same rules between two raw blocks (vertex buffers built from buffers).
int32_t Buffer_CopyBetweenMemory(uint8_t* dest, int32_t destLength, const uint8_t* source, int32_t sourceLength,
                                 int32_t sourceOffset, int32_t size, int32_t destOffset, bool destWraps, bool sourceWraps);

// Inflation stops with a failure past this many output bytes: a few hundred bytes of hostile
// zlib data must not take all memory.
extern int64_t Buffer_DecompressLimit;
