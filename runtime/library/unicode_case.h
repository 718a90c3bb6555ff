// Simple Unicode case mapping of the Basic Multilingual Plane, the same in every process locale.
#pragma once
#include <cstdint>

// The upper-case form of the code point, or the code point itself when it has none (as do all
// code points above U+FFFF).
uint32_t Unicode_ToUpper(uint32_t cp);
uint32_t Unicode_ToLower(uint32_t cp);
