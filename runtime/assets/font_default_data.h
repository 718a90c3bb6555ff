// The pictures and glyph tables of the built-in default fonts, rasterised at build time.
#pragma once
#include <cstdint>

struct DefaultFontGlyph {
    uint16_t character;
    int16_t x, y, width, height, shift, offset;
};

struct DefaultFontData {
    const char* faceName;
    float size;
    bool bold;
    int32_t first, last;
    int32_t glyphCount;
    const DefaultFontGlyph* glyphs;
    const uint8_t* png;   // the glyph picture
    uint32_t pngSize;
    int32_t width, height;
};

// Version-2 data: bold monospaced, size 11, characters 32 to 127.
extern const DefaultFontData Font_BuiltinData;
// Older data: size 10, characters 32 to 136, a 256 x 128 picture whose images are as wide as their
// advance.
extern const DefaultFontData Font_DebugData;
