// CStream: a growable little-endian byte stream in memory. The data-structure text form writes and
// reads through it; asset loaders read their data with it.
#pragma once
#include <cstddef>
#include <cstdint>

class CStream {
public:
    explicit CStream(int64_t initialCapacity = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    // Frees the block unless it belongs to someone else; size 0.
    void Free();
    static void Delete(CStream* stream);
    // Reads the caller's block in place (the stream never frees it); position 0.
    void Wrap(const void* block, int64_t size);

    uint8_t* GetBuffer() const { return m_data; }
    // For a stream being written the size is its capacity; the position is the bytes written.
    int64_t GetSize() const { return m_size; }
    int64_t GetPosition() const { return m_position; }
    void SetPosition(int64_t position) { m_position = position; }
    int64_t Seek(int64_t offset, int origin);
    int64_t Remaining() const { return (m_position >= 0 && m_position < m_size) ? m_size - m_position : 0; }

    // Copies up to count bytes from the position; gives the count copied.
    int64_t Read(void* destination, int64_t count);
    int64_t ReadBytes(void* destination, int64_t count) { return Read(destination, count); }
    // 0 when fewer bytes remain, and the position stays.
    uint32_t ReadInt32();
    uint64_t ReadInt64();
    double ReadDouble();
    // A new NUL-terminated text (free with MemoryManager_Free), clipped to what remains; null for
    // length 0 or when the length itself is not there.
    char* ReadString();

    // Appends at the position, growing the block; 0 for nothing written.
    int64_t Write(const void* bytes, int64_t count);
    void WriteInt32(uint32_t value);
    void WriteInt64(uint64_t value);
    void WriteDouble(double value);
    // 32-bit length (0 for null), then the bytes without terminator.
    void WriteString(const char* text);
    void WriteString(const char* text, uint32_t length);

    // The leading pairs of hexadecimal digits become the data; an empty text changes nothing.
    void FromHexText(const char* text);
    // Upper-case hexadecimal of the first position bytes in a new block (MemoryManager_Free);
    // null when nothing was written.
    char* ToHexText() const;

    // Takes bytes from source: size 0 copies the whole source; with reference set the stream refers
    // to the source's block instead of copying. Gives the count taken.
    int64_t ReadStream(CStream* source, int64_t size, bool reference);
    // Replaces the data with the file's bytes from offset, looked up in the save area first and
    // then among the game's own files; a missing file leaves the stream empty. The position stays.
    void LoadFile(const char* name, int64_t offset);
    // Called on a source positioned at a 32-bit length and that many zlib bytes (length 0: the
    // whole stream is the zlib data): a new stream holding the inflated bytes at position 0, or
    // null when the data does not inflate.
    CStream* ZDecompressStream();

    // Replaces each byte of the range through the inverse of a seeded byte permutation;
    // count <= 0 means to the end.
    void Unscramble(uint32_t seed, int64_t start, int64_t count);
    // The permutation Unscramble inverts, for writers of scrambled data.
    static void ScrambleTable(uint32_t seed, uint8_t table[256]);

    // The most one inflation may produce: a few bytes of hostile data cannot claim all memory.
    static constexpr int64_t MAX_INFLATED_SIZE = int64_t(256) << 20;

private:
    bool EnsureRoom(int64_t count);

    bool m_external = false;
    uint8_t* m_data = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
};

// Inflates the source from its position into the destination: 0 at the end of the zlib stream,
// -3 for damaged or cut data, -4 out of memory, -1 when output cannot be written (or passes
// CStream::MAX_INFLATED_SIZE).
int CStream_Inflate(CStream* source, CStream* destination);
