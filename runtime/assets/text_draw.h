// Text drawing: the current font and alignments, splitting text into lines (line breaks and
// width-limited wrapping), drawing the lines in the four forms and measuring them. Separation is the
// distance between line tops (negative: the font's line height); width is the wrapping limit in
// unscaled font pixels (negative: none).
#pragma once
#include <cstdint>

class CFontTZ;

// The lines of a text: 0-terminated stretches of one buffer of 32-bit characters.
struct TextLines {
    uint32_t* buffer = nullptr;
    int32_t bufferCapacity = 0;
    int32_t* starts = nullptr;
    int32_t startCapacity = 0;
    int32_t count = 0;

    TextLines() = default;
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;
    const uint32_t* Line(int i) const { return buffer + starts[i]; }
};

// A font index that exists becomes current; any other leaves none (the default font draws).
void Text_SetFont(int index);
int Text_GetFont();
// 0, 1 and 2 are kept; anything else stores 0.
void Text_SetHAlign(int align);
void Text_SetVAlign(int align);
int Text_GetHAlign();
int Text_GetVAlign();
// The current font when it exists, else the built-in default font (made on first need).
CFontTZ* Text_FontInUse();

// Splits UTF-8 text into lines, measuring with the font in use when there is a limit. Outside
// version-2 data "#" is a line break and "\#" a plain "#". A null text gives no lines.
void Text_SplitLines(const char* text, int width, TextLines* lines);

// Each draws with the current draw colour and alpha unless given colours.
void Text_Draw(float x, float y, const char* text, int separation, int width);
void Text_DrawColour(float x, float y, const char* text, int separation, int width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
// Angle in degrees, counter-clockwise on screen.
void Text_DrawTransformed(float x, float y, const char* text, int separation, int width, float xscale, float yscale,
                          float angle);
void Text_DrawTransformedColour(float x, float y, const char* text, int separation, int width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);
// Text_DrawTransformedColour at each of `count` places (x, y pairs) in turn, the same vertices in
// the same order, the text laid out once rather than for every place: an outline ring's copies.
void Text_DrawTransformedColourAt(const float* places, int count, const char* text, int separation, int width,
                                  float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, float alpha);
// Text_Draw at each of `count` places in turn, in the same way.
void Text_DrawAt(const float* places, int count, const char* text, int separation, int width);
// The widest line (separation is not used).
int Text_GetWidth(const char* text, int separation, int width);
int Text_GetHeight(const char* text, int separation, int width);

// When the game ends: no font, both alignments 0, the draw colour black with alpha 1.
void Text_Reset();
// At shut-down: the default font is deleted, then as Text_Reset.
void Text_Shutdown();

// The direct-call forms compiled code uses.
void Direct_draw_set_font(int index);
void Direct_draw_set_halign(int align);
void Direct_draw_set_valign(int align);

// The text drawing and measuring builtins, draw_set_font and its kin.
void InitTextDrawFunctions();
