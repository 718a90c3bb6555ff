#include "library/unicode_case.h"

namespace {
#include "library/unicode_case_table.inc"
}  // namespace

uint32_t Unicode_ToUpper(uint32_t cp) {
    if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
    if (cp > 0xFFFF) return cp;
    uint16_t m = kUpper_block[kUpper_page[cp >> 8]][cp & 0xFF];
    return m ? m : cp;
}

uint32_t Unicode_ToLower(uint32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    if (cp > 0xFFFF) return cp;
    uint16_t m = kLower_block[kLower_page[cp >> 8]][cp & 0xFF];
    return m ? m : cp;
}
