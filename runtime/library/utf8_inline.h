// The UTF-8 decoder the library's text loops inline. Private to runtime/library.
#pragma once
#include <cstdint>

// Bytes of the character a lead byte starts: the lead byte alone decides.
inline int Utf8_LeadLength(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b & 0xF8) == 0xF0) return 4;
    return (b & 0x20) ? 3 : 2;
}

// The code point at *cursor; the cursor moves past the character but never past the terminating
// NUL, which decodes as 0 and does not move. Missing continuation bytes count as zero bits.
inline uint32_t Utf8_Decode(const char** cursor) {
    const unsigned char* p = (const unsigned char*)*cursor;
    unsigned char b = p[0];
    if (b < 0x80) {
        if (b) *cursor += 1;
        return b;
    }
    int n = Utf8_LeadLength(b);
    uint32_t cp = n == 4 ? (b & 0x07u) : n == 3 ? (b & 0x0Fu) : (b & 0x1Fu);
    int i = 1;
    for (; i < n && p[i]; ++i) cp = cp << 6 | (p[i] & 0x3Fu);
    *cursor += i;
    for (; i < n; ++i) cp <<= 6;
    return cp;
}

inline int Utf8_EncodedLength(uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

// Writes the encoding of cp (from its low 21 bits) and returns the position after it.
inline char* Utf8_Encode(char* w, uint32_t cp) {
    unsigned char* p = (unsigned char*)w;
    if (cp < 0x80) {
        *p++ = (unsigned char)cp;
    } else if (cp < 0x800) {
        *p++ = (unsigned char)(0xC0 | ((cp >> 6) & 0x1F));
        *p++ = (unsigned char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = (unsigned char)(0xE0 | ((cp >> 12) & 0x0F));
        *p++ = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
        *p++ = (unsigned char)(0x80 | (cp & 0x3F));
    } else {
        *p++ = (unsigned char)(0xF0 | ((cp >> 18) & 0x07));
        *p++ = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
        *p++ = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
        *p++ = (unsigned char)(0x80 | (cp & 0x3F));
    }
    return (char*)p;
}

// The start of the next character (the NUL itself at the end).
inline const char* Utf8_Next(const char* p) {
    Utf8_Decode(&p);
    return p;
}

// The first match of substring in text by code points, with its 0-based character index in *index;
// null (index -1) when either text is empty or there is no match.
const char* Utf8_Find(const char* text, const char* substring, int32_t* index);
