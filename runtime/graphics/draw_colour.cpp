#include "graphics/draw_colour.h"

#include <cmath>

namespace {
float Clamp255(float x) { return x < 0.0f ? 0.0f : x > 255.0f ? 255.0f : x; }

// A rounded channel that may lie far outside a byte (extrapolated merges): the low byte of the
// integer, with NaN and out-of-range values giving 0 instead of an undefined cast.
uint32_t LowByte(float x) {
    double r = std::nearbyint((double)x);
    if (!(r > -9.0e18 && r < 9.0e18)) return 0;
    return (uint32_t)(uint64_t)(int64_t)r & 0xffu;
}

uint32_t ChannelByte(float c) {
    float x = std::trunc(c * 255.0f + 0.5f);
    if (!(x >= 0.0f)) return 0;
    return x > 255.0f ? 255u : (uint32_t)x;
}
}  // namespace

HSV HSV_Make(float h, float s, float v) { return HSV{Clamp255(h), Clamp255(s), Clamp255(v)}; }

uint32_t HSV_ToColour(HSV hsv) {
    float s = hsv.s / 255.0f, v = hsv.v / 255.0f;
    float r, g, b;
    if (s == 0.0f) {
        r = g = b = v;
    } else {
        float degrees = hsv.h * 360.0f / 255.0f;
        if (degrees == 360.0f) degrees = 0.0f;
        float x = degrees / 60.0f;
        int i = (int)x;
        float f = x - (float)i;
        float p = (1.0f - s) * v, q = (1.0f - s * f) * v, t = (1.0f - s * (1.0f - f)) * v;
        switch (i) {
            case 0: r = v; g = t; b = p; break;
            case 1: r = q; g = v; b = p; break;
            case 2: r = p; g = v; b = t; break;
            case 3: r = p; g = q; b = v; break;
            case 4: r = t; g = p; b = v; break;
            default: r = v; g = p; b = q; break;
        }
    }
    return ChannelByte(b) << 16 | ChannelByte(g) << 8 | ChannelByte(r);
}

HSV Colour_ToHSV(uint32_t colour) {
    float r = (float)(colour & 0xff) / 255.0f;
    float g = (float)((colour >> 8) & 0xff) / 255.0f;
    float b = (float)((colour >> 16) & 0xff) / 255.0f;
    float max = r > g ? r : g;
    if (b > max) max = b;
    float min = r < g ? r : g;
    if (b < min) min = b;
    float delta = max - min;
    float s = 0.0f, degrees = 0.0f;
    if (max != 0.0f) {
        s = delta / max;
        if (s != 0.0f) {
            if (r == max) degrees = (g - b) * 60.0f / delta;
            else if (g == max) degrees = (b - r) * 60.0f / delta + 120.0f;
            else degrees = (r - g) * 60.0f / delta + 240.0f;
            if (degrees < 0.0f) degrees += 360.0f;
        }
    }
    return HSV{Clamp255(degrees * 255.0f / 360.0f), Clamp255(s * 255.0f), Clamp255(max * 255.0f)};
}

uint32_t Colour_Merge(uint32_t colour1, uint32_t colour2, float amount) {
    // A colour merged with itself (a gradient's two ends alike, an outline's) is itself at any
    // amount up to a thousand either way: each channel's two terms then sum to it within a
    // twentieth, which rounds back to it.
    if (colour1 == colour2 && std::fabs(amount) <= 1000.0f) return colour1 & 0xffffffu;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        float c1 = (float)((colour1 >> shift) & 0xff), c2 = (float)((colour2 >> shift) & 0xff);
        out |= LowByte(c1 * (1.0f - amount) + c2 * amount) << shift;
    }
    return out;
}

RGBBytes RGBBytes_Make(uint8_t red, uint8_t green, uint8_t blue) { return RGBBytes{blue, green, red}; }

uint32_t RGBBytes_ToColour(RGBBytes bytes) { return (uint32_t)bytes.b << 16 | (uint32_t)bytes.g << 8 | bytes.r; }

uint32_t Colour_FromBytes(uint32_t r, uint32_t g, uint32_t b) { return (b & 0xff) << 16 | (g & 0xff) << 8 | (r & 0xff); }

uint32_t Colour_CombineAlpha(uint32_t colour, uint32_t alpha) { return alpha << 24 | (colour & 0xffffffu); }

int32_t Direct_colour_get_red(int32_t colour) { return colour & 0xff; }
int32_t Direct_colour_get_green(int32_t colour) { return (colour >> 8) & 0xff; }
int32_t Direct_colour_get_blue(int32_t colour) { return (colour >> 16) & 0xff; }

int32_t Direct_make_colour_rgb(int32_t red, int32_t green, int32_t blue) {
    return (int32_t)((uint32_t)red + (uint32_t)green * 256u + (uint32_t)blue * 65536u);
}
