/*
 * Keeps a block of bytes with a single position that reads and writes share, so a stream just
 * written has to be moved back before it is read. Typed reads and writes go through that position:
 * reads are clipped by Remaining, and writes first call EnsureRoom, which may move the block, so a
 * pointer from GetBuffer can go stale. The block is either owned or borrowed, as m_external tells.
 * Free drops borrowed blocks without releasing them, and writing or unscrambling first moves their
 * bytes into an owned copy.
 */
#include "data/memory_stream.h"

#include <cstring>

#include "core/memory.h"

#define STREAM_FILE "Files/Support/Support_Stream"

CStream::CStream(int64_t initialCapacity) {
    if (initialCapacity > 0) {
        m_data = (uint8_t*)MemoryManager_Alloc((size_t)initialCapacity, STREAM_FILE, __LINE__, true);
        if (m_data) m_size = initialCapacity;
    }
}

CStream::~CStream() { Free(); }

void CStream::Free() {
    if (!m_external) MemoryManager_Free(m_data);
    m_data = nullptr;
    m_external = false;
    m_size = 0;
    m_position = 0;
}

void CStream::Delete(CStream* stream) { delete stream; }

void CStream::Wrap(const void* block, int64_t size) {
    Free();
    m_data = (uint8_t*)const_cast<void*>(block);
    m_size = block && size > 0 ? size : 0;
    // Has to follow Free, which clears the flag.
    m_external = true;
    m_position = 0;
}

// Origin 0 counts from the start, 1 from the position and 2 from the end: with size 10, offset -4
// from origin 2 gives 6. Nothing is clamped; outside the data Remaining is 0, so reads give
// nothing.
int64_t CStream::Seek(int64_t offset, int origin) {
    switch (origin) {
    case 0: m_position = offset; break;
    case 1: m_position += offset; break;
    case 2: m_position = m_size + offset; break;
    default: break;
    }
    return m_position;
}

int64_t CStream::Read(void* destination, int64_t count) {
    if (!destination || count <= 0) return 0;
    int64_t n = Remaining();
    if (count < n) n = count;
    if (n > 0) memcpy(destination, m_data + m_position, (size_t)n);
    m_position += n;
    return n;
}

uint32_t CStream::ReadInt32() {
    if (Remaining() < 4) return 0;
    uint32_t v;
    // memcpy because the position need not be aligned for the type.
    memcpy(&v, m_data + m_position, 4);
    m_position += 4;
    return v;
}

uint64_t CStream::ReadInt64() {
    if (Remaining() < 8) return 0;
    uint64_t v;
    memcpy(&v, m_data + m_position, 8);
    m_position += 8;
    return v;
}

double CStream::ReadDouble() {
    uint64_t bits = ReadInt64();
    double d;
    memcpy(&d, &bits, 8);
    return d;
}

char* CStream::ReadString() {
    if (Remaining() < 4) return nullptr;
    // Held in 64 bits, so a length with its top bit set stays positive and is clipped below.
    int64_t length = ReadInt32();
    if (length == 0) return nullptr;
    if (length > Remaining()) length = Remaining();
    char* text = (char*)MemoryManager_Alloc((size_t)length + 1, STREAM_FILE, __LINE__, false);
    if (!text) return nullptr;
    Read(text, length);
    text[length] = 0;
    return text;
}

bool CStream::EnsureRoom(int64_t count) {
    // A negative position would write before the block; nothing sensible can be appended there.
    if (m_position < 0 || count < 0) return false;
    // A borrowed block fails this test even when the bytes would fit, so Write never changes it.
    if (count <= m_size - m_position && !m_external) return true;
    // Doubling keeps small appends cheap: with size 16 and position 10, 10 more bytes give 32,
    // while 40 more need 50.
    int64_t wanted = m_size * 2;
    if (m_position + count > wanted) wanted = m_position + count;
    if (m_external) {
        // The block is someone else's: growing it in place would free or resize memory we do not own.
        uint8_t* copy = (uint8_t*)MemoryManager_Alloc((size_t)wanted, STREAM_FILE, __LINE__, true);
        if (!copy) return false;
        if (m_data && m_size > 0) memcpy(copy, m_data, (size_t)m_size);
        m_data = copy;
        m_external = false;
    } else {
        uint8_t* grown = (uint8_t*)MemoryManager_ReAlloc(m_data, (size_t)wanted, STREAM_FILE, __LINE__);
        if (!grown) return false;
        m_data = grown;
    }
    m_size = wanted;
    return true;
}

int64_t CStream::Write(const void* bytes, int64_t count) {
    if (!bytes || count <= 0) return 0;
    if (!EnsureRoom(count)) return 0;
    memcpy(m_data + m_position, bytes, (size_t)count);
    m_position += count;
    return count;
}

void CStream::WriteInt32(uint32_t value) { Write(&value, 4); }
void CStream::WriteInt64(uint64_t value) { Write(&value, 8); }
void CStream::WriteDouble(double value) { Write(&value, 8); }

void CStream::WriteString(const char* text) {
    WriteString(text, text ? (uint32_t)strlen(text) : 0);
}

void CStream::WriteString(const char* text, uint32_t length) {
    // Null and empty text both become a bare length 0, which ReadString returns as null.
    if (!text) length = 0;
    WriteInt32(length);
    Write(text, length);
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

void CStream::FromHexText(const char* text) {
    if (!text || !*text) return;
    // The terminator is no digit and && stops at it, so the count never reads past the text.
    // "12AFx" gives two pairs, 0x12 and 0xAF; an odd last digit is dropped.
    size_t pairs = 0;
    while (HexValue(text[2 * pairs]) >= 0 && HexValue(text[2 * pairs + 1]) >= 0) ++pairs;
    Free();
    if (pairs > 0) {
        m_data = (uint8_t*)MemoryManager_Alloc(pairs, STREAM_FILE, __LINE__, false);
        for (size_t i = 0; i < pairs; ++i)
            m_data[i] = (uint8_t)(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
    }
    m_size = (int64_t)pairs;
}

char* CStream::ToHexText() const {
    // The position can lie past the end after a Seek, hence the cap. Straight after FromHexText it
    // is 0, so this gives null until the position is moved.
    int64_t n = m_position < m_size ? m_position : m_size;
    if (n <= 0) return nullptr;
    static const char digits[] = "0123456789ABCDEF";
    char* text = (char*)MemoryManager_Alloc((size_t)n * 2 + 1, STREAM_FILE, __LINE__, false);
    for (int64_t i = 0; i < n; ++i) {
        text[2 * i] = digits[m_data[i] >> 4];
        text[2 * i + 1] = digits[m_data[i] & 15];
    }
    text[2 * n] = 0;
    return text;
}

int64_t CStream::ReadStream(CStream* source, int64_t size, bool reference) {
    // Reading from itself would free the bytes before they are copied.
    if (!source || source == this) return 0;
    if (size == 0) {
        Free();
        int64_t n = source->m_size;
        if (n > 0) {
            m_data = (uint8_t*)MemoryManager_Alloc((size_t)n, STREAM_FILE, __LINE__, false);
            memcpy(m_data, source->m_data, (size_t)n);
        }
        m_size = n;
        source->m_position = source->m_size;
        return n;
    }
    int64_t available = source->Remaining();
    int64_t n = size < available ? size : available;
    if (n < 0) n = 0;
    if (reference) {
        // Only the bytes really there are referred to, so a size past the source's end cannot
        // reach outside its block.
        Free();
        // Points into the source's block, so it is valid only while the source keeps that block.
        m_data = n > 0 ? source->m_data + source->m_position : nullptr;
        m_size = n;
        // A referring stream starts at its end and must be rewound before reading; the copying
        // branches leave the position at 0.
        m_position = n;
        m_external = true;
    } else {
        Free();
        if (n > 0) {
            m_data = (uint8_t*)MemoryManager_Alloc((size_t)n, STREAM_FILE, __LINE__, false);
            memcpy(m_data, source->m_data + source->m_position, (size_t)n);
        }
        m_size = n;
    }
    source->m_position += size;
    return n;
}

void CStream::ScrambleTable(uint32_t seed, uint8_t table[256]) {
    for (int i = 0; i < 256; ++i) table[i] = (uint8_t)i;
    uint32_t x = seed;
    // Enough neighbour exchanges that every byte value travels far from its start.
    for (int step = 0; step < 10000; ++step) {
        // The unsigned arithmetic wraps, so a seed always gives the same table. Exchanges only
        // reorder the values, which keeps the table invertible.
        x = x * 1103515245u + 12345u;
        int i = (int)((x >> 16) & 0xff);
        // The mask makes entry 255 exchange with entry 0.
        int j = (i + 1) & 0xff;
        uint8_t t = table[i];
        table[i] = table[j];
        table[j] = t;
    }
}

void CStream::Unscramble(uint32_t seed, int64_t start, int64_t count) {
    uint8_t table[256], inverse[256];
    ScrambleTable(seed, table);
    // If table[5] is 200, inverse[200] is 5, so a byte scrambled to 200 turns back into 5.
    for (int i = 0; i < 256; ++i) inverse[table[i]] = (uint8_t)i;
    if (start < 0) start = 0;
    // Counted from the clamped start: start -3 with count 10 covers bytes 0 to 9.
    int64_t end = count <= 0 ? m_size : start + count;
    if (end > m_size) end = m_size;
    if (m_external && start < end) {
        // Never rewrite a block we only borrow: work on a private copy.
        uint8_t* copy = (uint8_t*)MemoryManager_Alloc((size_t)m_size, STREAM_FILE, __LINE__, false);
        // Copies the whole block, not just the range, since the copy replaces it for later reads.
        memcpy(copy, m_data, (size_t)m_size);
        m_data = copy;
        m_external = false;
    }
    for (int64_t i = start; i < end; ++i) m_data[i] = inverse[m_data[i]];
}
