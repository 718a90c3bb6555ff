/*
 * Walks, searches, compares and edits NUL-terminated UTF-8 text, and grows the buffer that
 * replacing writes into. Cursors advance through Utf8_Decode, directly or by Utf8_Next, so the
 * routines agree on where a character starts. Utf8_Find does the matching for searching and
 * replacing, and UTF8_Skip turns character counts into byte positions for cutting. UTF8_Substring,
 * String_Append and String_Replace free the block their pointer held and leave a new one there,
 * which the caller then owns.
 */
#include "library/utf8.h"

#include <cstring>

#include "core/memory.h"
#include "library/utf8_inline.h"

uint32_t UTF8_GetChar(const char** cursor) { return Utf8_Decode(cursor); }

int UTF8_EncodedLength(uint32_t cp) { return Utf8_EncodedLength(cp); }

void UTF8_AddChar(char** cursor, uint32_t cp) { *cursor = Utf8_Encode(*cursor, cp); }

int32_t UTF8_Length(const char* text) {
    if (!text) return 0;
    int32_t n = 0;
    while (*text) {
        text = Utf8_Next(text);
        ++n;
    }
    return n;
}

int32_t UTF8_strncmp(const char* a, const char* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uint32_t ca = Utf8_Decode(&a);
        uint32_t cb = Utf8_Decode(&b);
        // A decoded code point has at most 21 bits, so the wrapped unsigned difference becomes the
        // right signed number: "a" against "b" gives -1.
        if (ca != cb) return (int32_t)(ca - cb);
        if (ca == 0) return 0;
    }
    return 0;
}

int32_t UTF8_strcasecmp(const char* a, const char* b) {
    // Only ASCII letters fold, as the "C" locale's lower-casing does.
    auto fold = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (;;) {
        uint32_t ca = Utf8_Decode(&a);
        uint32_t cb = Utf8_Decode(&b);
        if (fold(ca) != fold(cb)) return (int32_t)(ca - cb);
        if (ca == 0) return 0;
    }
}

const char* UTF8_Skip(const char* text, int32_t characters) {
    while (characters-- > 0 && *text) text = Utf8_Next(text);
    return text;
}

// The index counts characters while the result is a byte position: finding "l" in "héllo" sets
// *index to 2 but returns text + 3, because "é" takes two bytes.
const char* Utf8_Find(const char* text, const char* substring, int32_t* index) {
    *index = -1;
    if (!*text || !*substring) return nullptr;
    const char* rest = substring;
    uint32_t first = Utf8_Decode(&rest);
    // A substring of one character leaves 0 here, so the comparison below returns 0 at once and
    // the first code point alone decides.
    int32_t restLength = UTF8_Length(rest);
    int32_t i = 0;
    for (const char* p = text; *p; ++i) {
        const char* at = p;
        // Comparing the first code point inline keeps the common mismatch cheap.
        if (Utf8_Decode(&p) == first && UTF8_strncmp(p, rest, restLength) == 0) {
            *index = i;
            return at;
        }
    }
    return nullptr;
}

const char* UTF8_StrStr(const char* text, const char* substring) {
    if (!text || !*text) return nullptr;
    if (!substring || !*substring) return text;
    int32_t index;
    return Utf8_Find(text, substring, &index);
}

int32_t UTF8_StrPos(const char* substring, const char* text) {
    if (!text || !substring) return -1;
    int32_t index;
    Utf8_Find(text, substring, &index);
    return index;
}

const char* UTF8_FindLastOf(const char* text, uint32_t c1, uint32_t c2) {
    // Walked forwards by the lead-byte rule, so the characters seen are the ones every other routine
    // sees, even in malformed text where stepping back over continuation bytes would disagree.
    const char* found = nullptr;
    if (!text) return nullptr;
    for (const char* p = text; *p;) {
        const char* at = p;
        uint32_t c = Utf8_Decode(&p);
        if (c == c1 || c == c2) found = at;
    }
    return found;
}

namespace {

char* NewText(const char* bytes, size_t length) {
    char* block = (char*)MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false);
    if (length) memcpy(block, bytes, length);
    block[length] = 0;
    return block;
}

}  // namespace

void UTF8_Substring(char** out, const char* text, int32_t start, int32_t count) {
    // The old block goes first, so text must not point into *out.
    MemoryManager_Free(*out);
    if (!text) text = "";
    const char* from = UTF8_Skip(text, start < 0 ? 0 : start);
    const char* to = UTF8_Skip(from, count < 0 ? 0 : count);
    *out = NewText(from, (size_t)(to - from));
}

void UTF8_DeleteChars(char* text, int32_t index, int32_t count) {
    if (!text || count <= 0 || index < 1) return;
    char* from = (char*)UTF8_Skip(text, index - 1);
    if (!*from) return;   // index past the last character
    const char* to = UTF8_Skip(from, count);
    // The ranges overlap, hence memmove; the extra byte carries the NUL along. Deleting one
    // character at index 2 of "héllo" moves "llo" and its NUL from byte 3 to byte 1.
    memmove(from, to, strlen(to) + 1);
}

void String_Append(char** text, const char* tail) {
    const char* head = *text ? *text : "";
    if (!tail) tail = "";
    size_t a = strlen(head), b = strlen(tail);
    // The new block is filled before the old one is freed, so tail may point into *text itself.
    char* block = (char*)MemoryManager_Alloc(a + b + 1, __FILE__, __LINE__, false);
    memcpy(block, head, a);
    memcpy(block + a, tail, b + 1);
    MemoryManager_Free(*text);
    *text = block;
}

void String_Replace(char** out, const char* text, const char* substring, const char* replacement, bool all) {
    MemoryManager_Free(*out);
    *out = nullptr;
    if (!text) text = "";
    if (!replacement) replacement = "";
    if (!substring) substring = "";
    StringBuilder builder = {nullptr, 0, 0};
    size_t replacementLength = strlen(replacement);
    int32_t substringLength = UTF8_Length(substring);
    const char* remaining = text;
    // Replaced text is not searched again: "aa" replaced by "b" in "aaa" gives "ba". An empty
    // substring matches nothing here, so the text is copied unchanged.
    while (*remaining) {
        int32_t index;
        const char* match = Utf8_Find(remaining, substring, &index);
        if (!match) break;
        StringBuilder_AppendBytes(&builder, remaining, (int32_t)(match - remaining));
        StringBuilder_AppendBytes(&builder, replacement, (int32_t)replacementLength);
        // Stepping by characters of the text, not by bytes of the substring, holds even where
        // equal code points are encoded in different lengths.
        remaining = UTF8_Skip(match, substringLength);
        if (!all) break;
    }
    // Runs even when nothing remains, so an empty text still gets a terminated block.
    StringBuilder_AppendBytes(&builder, remaining, (int32_t)strlen(remaining));
    *out = builder.text ? builder.text : NewText("", 0);
}

char* StringBuilder_Reserve(StringBuilder* builder, int32_t n) {
    if (n < 0) n = 0;
    if ((int64_t)builder->capacity - builder->length - 1 < n) {
        // The sums are 64-bit so that they cannot wrap before the limit test; capacity itself is
        // stored in 32 bits.
        int64_t capacity = (builder->capacity ? (int64_t)builder->capacity : (int64_t)n) * 3 / 2;
        int64_t needed = (int64_t)builder->length + n;
        if (capacity < needed) capacity = needed * 3 / 2;
        if (capacity < needed + 1) capacity = needed + 1;
        if (capacity > 0x7fffffff) {
            MemoryManager_ReportFailure((uint64_t)capacity);
            return nullptr;
        }
        builder->text = (char*)MemoryManager_ReAlloc(builder->text, (size_t)capacity, __FILE__, __LINE__);
        builder->capacity = (int32_t)capacity;
    }
    return builder->text + builder->length;
}

void StringBuilder_AppendBytes(StringBuilder* builder, const char* bytes, int32_t count) {
    // The extra byte is for the NUL. Ten bytes into an empty builder ask for 11, which gives a
    // capacity of 11 * 3 / 2 = 16. When the room is refused, the append is dropped and the builder
    // stays as it was.
    char* at = StringBuilder_Reserve(builder, count + 1);
    if (!at) return;
    if (count > 0) memcpy(at, bytes, (size_t)count);
    builder->length += count > 0 ? count : 0;
    builder->text[builder->length] = 0;
}
