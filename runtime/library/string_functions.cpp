#include "library/string_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

#include "core/memory.h"
#include "library/unicode_case.h"
#include "library/utf8.h"
#include "library/utf8_inline.h"

namespace {

char* NewText(const char* bytes, size_t length) {
    char* block = (char*)MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false);
    if (length) memcpy(block, bytes, length);
    block[length] = 0;
    return block;
}

char* NewText(const char* text) { return NewText(text, strlen(text)); }

template <bool upper>
inline uint32_t Map(uint32_t cp) { return upper ? Unicode_ToUpper(cp) : Unicode_ToLower(cp); }

// The character at *p and its mapping. A character the end of the text cuts short is no letter:
// it maps to itself, so its bytes are kept.
template <bool upper>
inline uint32_t MappedChar(const char** p, uint32_t* mapped) {
    const unsigned char* at = (const unsigned char*)*p;
    // Latin, Greek and Cyrillic letters are two bytes: decoded here without the general loop.
    if ((at[0] & 0xE0) == 0xC0 && (at[1] & 0xC0) == 0x80) {
        uint32_t cp = (uint32_t)(at[0] & 0x1F) << 6 | (at[1] & 0x3F);
        *p += 2;
        *mapped = Map<upper>(cp);
        return cp;
    }
    uint32_t cp = Utf8_Decode(p);
    *mapped = *p - (const char*)at < Utf8_LeadLength(at[0]) ? cp : Map<upper>(cp);
    return cp;
}

// Every code point the table maps is re-encoded; every other character keeps its bytes.
template <bool upper>
size_t CaseLength(const char* text) {
    size_t size = 0;
    for (const char* p = text; *p;) {
        if ((unsigned char)*p < 0x80) {
            ++p;
            ++size;
            continue;
        }
        const char* at = p;
        uint32_t mapped, cp = MappedChar<upper>(&p, &mapped);
        size += mapped == cp ? (size_t)(p - at) : (size_t)Utf8_EncodedLength(mapped);
    }
    return size;
}

template <bool upper>
void CaseMap(const char* text, char* w) {
    for (const char* p = text; *p;) {
        unsigned char b = (unsigned char)*p;
        if (b < 0x80) {
            *w++ = (char)Map<upper>(b);
            ++p;
            continue;
        }
        const char* at = p;
        uint32_t mapped, cp = MappedChar<upper>(&p, &mapped);
        if (mapped == cp) {
            memcpy(w, at, (size_t)(p - at));
            w += p - at;
        } else {
            w = Utf8_Encode(w, mapped);
        }
    }
    *w = 0;
}

}  // namespace

size_t String_CaseLength(const char* text, bool upper) {
    if (!text) return 0;
    return upper ? CaseLength<true>(text) : CaseLength<false>(text);
}

void String_CaseMap(const char* text, bool upper, char* out) {
    if (!text) text = "";
    if (upper) CaseMap<true>(text, out);
    else CaseMap<false>(text, out);
}

char* String_Upper(const char* text) {
    char* out = (char*)MemoryManager_Alloc(String_CaseLength(text, true) + 1, __FILE__, __LINE__, false);
    String_CaseMap(text, true, out);
    return out;
}

char* String_Lower(const char* text) {
    char* out = (char*)MemoryManager_Alloc(String_CaseLength(text, false) + 1, __FILE__, __LINE__, false);
    String_CaseMap(text, false, out);
    return out;
}

char* String_Copy(const char* text, int32_t index, int32_t count) {
    if (!text) text = "";
    const char* from = UTF8_Skip(text, (index < 1 ? 1 : index) - 1);
    const char* to = UTF8_Skip(from, count < 0 ? 0 : count);
    return NewText(from, (size_t)(to - from));
}

char* String_CharAt(const char* text, int32_t index) { return String_Copy(text, index, 1); }

int32_t String_OrdAt(const char* text, int32_t index) {
    if (!text) return -1;
    const char* p = UTF8_Skip(text, (index < 1 ? 1 : index) - 1);
    if (!*p) return -1;
    return (int32_t)Utf8_Decode(&p);
}

int32_t String_ByteAt(const char* text, int32_t index) {
    // An empty text has no last byte to fall back to; reading before it would leave the text.
    size_t length = text ? strlen(text) : 0;
    if (length == 0) return 0;
    size_t position = index < 1 ? 1 : (size_t)index;
    if (position > length) position = length;
    return (unsigned char)text[position - 1];
}

char* String_SetByteAt(const char* text, int32_t index, int32_t byte, bool* inRange) {
    if (!text) text = "";
    size_t length = strlen(text);
    char* out = NewText(text, length);
    *inRange = index >= 1 && (size_t)index <= length;
    // A zero byte ends the text there, as the result is read as a NUL-terminated text.
    if (*inRange) out[index - 1] = (char)(byte & 0xFF);
    return out;
}

char* String_Delete(const char* text, int32_t index, int32_t count) {
    char* out = NewText(text ? text : "");
    UTF8_DeleteChars(out, index, count);
    return out;
}

char* String_Insert(const char* substring, const char* text, int32_t index) {
    if (!text) text = "";
    if (!substring) substring = "";
    // Skipping stops at the end of the text, which limits the position to length + 1.
    const char* split = UTF8_Skip(text, index < 1 ? 0 : index - 1);
    size_t head = (size_t)(split - text), middle = strlen(substring), tail = strlen(split);
    char* out = (char*)MemoryManager_Alloc(head + middle + tail + 1, __FILE__, __LINE__, false);
    memcpy(out, text, head);
    memcpy(out + head, substring, middle);
    memcpy(out + head + middle, split, tail + 1);
    return out;
}

char* String_Repeat(const char* text, int32_t count) {
    if (!text) text = "";
    size_t length = strlen(text);
    if (count <= 0 || length == 0) return NewText("", 0);
    uint64_t size = (uint64_t)length * (uint64_t)count + 1;
    if (size > 0x7fffffff) {
        MemoryManager_ReportFailure(size);
        return nullptr;
    }
    char* out = (char*)MemoryManager_Alloc((size_t)size, __FILE__, __LINE__, false);
    for (int32_t i = 0; i < count; ++i) memcpy(out + (size_t)i * length, text, length);
    out[size - 1] = 0;
    return out;
}

char* String_Filter(const char* text, int classes) {
    if (!text) text = "";
    // Bytes of multi-byte characters are never ASCII letters or digits, so a byte filter is exact.
    char* out = (char*)MemoryManager_Alloc(strlen(text) + 1, __FILE__, __LINE__, false);
    char* w = out;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if ((letter && (classes & STRING_LETTERS)) || (digit && (classes & STRING_DIGITS))) *w++ = c;
    }
    *w = 0;
    return out;
}

int32_t String_Count(const char* substring, const char* text) {
    if (!text || !*text) return 0;
    if (!substring || !*substring) return UTF8_Length(text);
    int32_t count = 0;
    int32_t index;
    for (const char* p = text; *p;) {
        const char* match = Utf8_Find(p, substring, &index);
        if (!match) break;
        ++count;
        // Resuming one character after the match's start lets overlapping occurrences count.
        p = Utf8_Next(match);
    }
    return count;
}

int32_t String_Pos(const char* substring, const char* text) {
    if (!substring || !text) return 0;
    return UTF8_StrPos(substring, text) + 1;
}

char* String_Format(double value, int32_t total, int32_t decimals) {
    if (total < 0) total = 0;
    if (decimals < 0) decimals = 0;
    int64_t width = decimals > 0 ? (int64_t)total + decimals + 1 : total;
    // The game has always received the first 255 characters of "%*.*f". A double has at most 1074
    // digits after the point, so further digits are zeros: they are counted, not printed, and a
    // width of two thousand million costs no more than a small one.
    constexpr int PRINTED_DECIMALS = 1100;
    constexpr size_t KEPT = 255;
    char number[PRINTED_DECIMALS + 400];
    int printed = decimals < PRINTED_DECIMALS ? decimals : PRINTED_DECIMALS;
    // Always a full stop for the point, whatever locale the process was given.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    locale_t previous = cLocale ? uselocale(cLocale) : (locale_t)0;
    int length = snprintf(number, sizeof number, "%.*f", printed, value);
    if (previous) uselocale(previous);
    if (length < 0) length = 0;
    int64_t zeros = std::isfinite(value) ? (int64_t)decimals - printed : 0;
    int64_t padding = width - (length + zeros);
    std::string text;
    text.reserve(KEPT);
    if (padding > 0) text.append((size_t)std::min<int64_t>(padding, (int64_t)KEPT), ' ');
    text.append(number, std::min((size_t)length, KEPT - text.size()));
    text.append((size_t)std::min<int64_t>(zeros, (int64_t)(KEPT - text.size())), '0');
    return NewText(text.data(), text.size());
}

char* String_HashToNewline(const char* text) {
    if (!text) text = "";
    StringBuilder builder = {nullptr, 0, 0};
    uint32_t previous = 0;
    for (const char* p = text; *p;) {
        const char* at = p;
        uint32_t c = Utf8_Decode(&p);
        if (c == '#' && previous != '\\') StringBuilder_AppendBytes(&builder, "\r\n", 2);
        else StringBuilder_AppendBytes(&builder, at, (int32_t)(p - at));
        previous = c;
    }
    return builder.text ? builder.text : NewText("", 0);
}

char* String_Chr(int32_t code) {
    char bytes[4];
    char* w = bytes;
    if (code < 128) {
        char b = (char)(code & 0x7F);
        return b ? NewText(&b, 1) : NewText("", 0);
    }
    UTF8_AddChar(&w, (uint32_t)code);
    return NewText(bytes, (size_t)(w - bytes));
}

char* String_AnsiChar(int32_t code) {
    char b = (char)(code & 0xFF);
    return b ? NewText(&b, 1) : NewText("", 0);
}

uint32_t String_Ord(const char* text) {
    if (!text) return 0;
    return Utf8_Decode(&text);
}
