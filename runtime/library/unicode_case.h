// Simple Unicode case mapping of the Basic Multilingual Plane, the same in every process locale.
#pragma once
#include <cstdint>

// Generated tables (unicode_case_table.inc): per page of 256 code points the block holding each
// code point's mapping, 0 where a code point maps to itself.
extern const uint8_t Unicode_UpperPage[256];
extern const uint16_t Unicode_UpperBlock[][256];
extern const uint8_t Unicode_LowerPage[256];
extern const uint16_t Unicode_LowerBlock[][256];

// The upper-case form of the code point, or the code point itself when it has none (as do all
// code points above U+FFFF).
inline uint32_t Unicode_ToUpper(uint32_t cp) {
    if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
    if (cp > 0xFFFF) return cp;
    uint16_t m = Unicode_UpperBlock[Unicode_UpperPage[cp >> 8]][cp & 0xFF];
    return m ? m : cp;
}

inline uint32_t Unicode_ToLower(uint32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    if (cp > 0xFFFF) return cp;
    uint16_t m = Unicode_LowerBlock[Unicode_LowerPage[cp >> 8]][cp & 0xFF];
    return m ? m : cp;
}
