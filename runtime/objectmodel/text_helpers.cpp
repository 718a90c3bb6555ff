/*
 * Decodes UTF-8 into code points and UTF-16 units and appends text to growable or caller-sized
 * buffers. One private decoder serves both the UTF-16 constructor and the single-step reader, so
 * they agree on sequence lengths and on where a text ends. Searches then work on the stored units,
 * with no decoding.
 */
#include "objectmodel/text_helpers.h"

#include <cstring>

#include "core/memory.h"
#include "library/utf8.h"

namespace {

// The lead byte decides the length, as the runtime's decoder does; false at the end of the text,
// including a sequence the NUL cuts short.
bool Decode(const unsigned char** cursor, uint32_t* cp) {
    const unsigned char* p = *cursor;
    unsigned char b = p[0];
    if (b == 0) return false;
    // The four-byte test must come before the 0x20 test, since 0xF0 has that bit set too. 0xE2
    // gives 3, 0xC3 gives 2.
    int n = b < 0x80 ? 1 : (b & 0xF8) == 0xF0 ? 4 : (b & 0x20) ? 3 : 2;
    uint32_t c = n == 1 ? b : n == 4 ? (b & 0x07u) : n == 3 ? (b & 0x0Fu) : (b & 0x1Fu);
    for (int i = 1; i < n; ++i) {
        if (p[i] == 0) {
            *cursor = p + i;
            return false;
        }
        c = c << 6 | (p[i] & 0x3Fu);
    }
    *cursor = p + n;
    *cp = c;
    return true;
}

}  // namespace

C_UTF16String::C_UTF16String(const char* utf8) {
    if (!utf8) return;
    int64_t count = 0;
    uint32_t cp;
    // The first pass only counts units; the second repeats the same decoding, so it fills exactly
    // what was allocated.
    for (const unsigned char* p = (const unsigned char*)utf8; Decode(&p, &cp);) count += cp > 0xFFFF ? 2 : 1;
    if (count == 0 || count > INT32_MAX) return;
    units = (uint16_t*)MemoryManager_Alloc((size_t)count * 2, __FILE__, __LINE__, true);
    length = (int32_t)count;
    int32_t i = 0;
    for (const unsigned char* p = (const unsigned char*)utf8; Decode(&p, &cp);) {
        if (cp <= 0xFFFF) {
            units[i++] = (uint16_t)cp;
        } else {
            // U+1F600 becomes 0xD83D, 0xDE00. The low half needs no subtraction because 0x10000
            // has its low ten bits clear.
            units[i++] = (uint16_t)(0xD800 | (((cp - 0x10000) >> 10) & 0x3FF));
            units[i++] = (uint16_t)(0xDC00 | (cp & 0x3FF));
        }
    }
}

C_UTF16String::~C_UTF16String() { MemoryManager_Free(units); }

int32_t C_UTF16String::IndexOf(const C_UTF16String& needle, int32_t start) const {
    if (start < 0) start = 0;
    if (needle.length == 0) return start < length ? start : length;
    if (start >= length) return -1;
    // The 64-bit position keeps p + needle.length from overflowing.
    for (int64_t p = start; p + needle.length <= length; ++p)
        if (memcmp(units + p, needle.units, (size_t)needle.length * 2) == 0) return (int32_t)p;
    return -1;
}

uint32_t UTF8_StepDecode(const char** reader) {
    const unsigned char* p = (const unsigned char*)*reader;
    uint32_t cp = 0;
    if (!Decode(&p, &cp)) cp = 0;
    *reader = (const char*)p;
    return cp;
}

void StringBuilder_Append(TextBuffer* buffer, const char* text) {
    if (!text) return;
    size_t n = strlen(text);
    if (n > INT32_MAX - 1) return;
    StringBuilder_AppendBytes(buffer, text, (int32_t)n);
}

int32_t TextBuffer_AppendChar(char* text, char character) {
    if (character == 0) return 1;
    size_t n = strlen(text);
    text[n] = character;
    text[n + 1] = 0;
    return 2;
}

int32_t TextBuffer_AppendText(char* text, const char* tail) {
    size_t n = strlen(tail);
    // n + 1 bytes bring the terminator along.
    memcpy(text + strlen(text), tail, n + 1);
    return (int32_t)n + 1;
}
