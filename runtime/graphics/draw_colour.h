// Colour words and their conversions. A script colour is 0xBBGGRR (red in the low byte); a
// vertex colour carries alpha (0..255) in the top byte above it. HSV values are on a 0..255
// scale each (a hue of 255 is a full turn).
#pragma once
#include <cstdint>

struct HSV {
    float h, s, v;
};

// Three bytes in the order blue, green, red.
struct RGBBytes {
    uint8_t b, g, r;
};

// Each value clamped to 0..255.
HSV HSV_Make(float h, float s, float v);
uint32_t HSV_ToColour(HSV hsv);
// Unrounded (hues are fractional in general).
HSV Colour_ToHSV(uint32_t colour);
// Per channel c1 (1 - amount) + c2 amount rounded to the nearest (ties to even); the amount is not
// clamped and each channel keeps only its low byte.
uint32_t Colour_Merge(uint32_t colour1, uint32_t colour2, float amount);
RGBBytes RGBBytes_Make(uint8_t red, uint8_t green, uint8_t blue);
uint32_t RGBBytes_ToColour(RGBBytes bytes);
// b << 16 | g << 8 | r from the low byte of each.
uint32_t Colour_FromBytes(uint32_t r, uint32_t g, uint32_t b);
// alpha << 24 | the colour's low 24 bits.
uint32_t Colour_CombineAlpha(uint32_t colour, uint32_t alpha);

// The direct-call forms compiled code uses.
int32_t Direct_colour_get_red(int32_t colour);
int32_t Direct_colour_get_green(int32_t colour);
int32_t Direct_colour_get_blue(int32_t colour);
// red + green x 256 + blue x 65536 in 32-bit integer arithmetic (no masking).
int32_t Direct_make_colour_rgb(int32_t red, int32_t green, int32_t blue);
