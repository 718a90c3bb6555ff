// Colour words and the RGB/HSV conversions, through the builtins scripts call.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "drawing/drawing_test_support.h"
#include "graphics/draw_colour.h"

namespace {
TEST(Colours, MakeAndTakeApart) {
    DrawingDisplay display;
    struct Case {
        const char* builtin;
        std::vector<double> args;
        double expected;
    };
    const Case cases[] = {
        {"make_colour_rgb", {255, 0, 0}, 255},
        {"make_color_rgb", {0, 0, 255}, 16711680},
        {"make_colour", {256, 0, 0}, 256},   // spills into green: no masking
        {"make_color", {-1, 0, 0}, -1},      // 32-bit integer arithmetic
        {"colour_get_red", {0x123456}, 0x56},
        {"color_get_green", {0x123456}, 0x34},
        {"colour_get_blue", {0x123456}, 0x12},
        {"colour_get_hue", {65280}, 85},         // pure green, 120 degrees
        {"color_get_hue", {16711680}, 170},      // pure blue
        {"colour_get_hue", {0xffffff}, 0},
        {"colour_get_hue", {0}, 0},
        {"colour_get_saturation", {0xffffff}, 0},
        {"colour_get_value", {0xffffff}, 255},
        {"make_colour_hsv", {0, 255, 255}, 255},       // red
        {"make_color_hsv", {255, 255, 255}, 255},      // a full turn is 0
        {"make_colour_hsv", {77, 0, 128}, 0x808080},   // grey
        {"make_colour_hsv", {-40, 300, 999}, 255},     // clamped to 0, 255, 255
        {"merge_colour", {0x000000, 0xffffff, 0.5}, 0x808080},   // 127.5 rounds to even 128
        {"merge_color", {0x0000ff, 0x00ff00, 0.0}, 0x0000ff},
    };
    for (const Case& c : cases) {
        Result r = [&] {
            switch (c.args.size()) {
                case 1: return Call(c.builtin, {c.args[0]});
                default: return Call(c.builtin, {c.args[0], c.args[1], c.args[2]});
            }
        }();
        EXPECT_DOUBLE_EQ(r.Real(), c.expected) << c.builtin << " of " << c.args[0];
    }
}

TEST(Colours, HueIsNotRounded) {
    // R 255, G 128, B 0: (128/255) x 60 degrees, on the 0..255 scale.
    float expected = (128.0f / 255.0f) * 60.0f / 1.0f * 255.0f / 360.0f;
    EXPECT_FLOAT_EQ(Colour_ToHSV(0x0080ff).h, expected);
    EXPECT_NEAR(Colour_ToHSV(0x0080ff).h, 21.33, 0.01);
}

TEST(Colours, MergeExtrapolatesAndWrapsWithinEachByte) {
    // Amount 2: 0 x (1 - 2) + 255 x 2 = 510, whose low byte is 254; -255 wraps to 1.
    EXPECT_EQ(Colour_Merge(0x000000, 0x0000ff, 2.0f), 0x0000feu);
    EXPECT_EQ(Colour_Merge(0x0000ff, 0x000000, 2.0f), 0x000001u);
}

// A colour merged with itself gives itself without the channel sums: they round back to it at every
// byte and at amounts out to a thousand either way; beyond, or at no number, the sums decide.
TEST(Colours, MergeOfAColourWithItselfIsItself) {
    std::mt19937 random(1009);
    std::vector<float> amounts = {0.0f, -0.0f, 1.0f, 0.5f, 1e-7f, 0.33333334f, 1.0000001f, -1.0f, 999.99994f, 1000.0f,
                                  -1000.0f};
    for (int i = 0; i < 400; ++i) amounts.push_back(std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(random));
    for (float t : amounts) {
        for (uint32_t c = 0; c < 256; ++c) {
            const float sum = (float)c * (1.0f - t) + (float)c * t;
            ASSERT_EQ(std::nearbyint((double)sum), (double)c) << c << " at " << t;
            const uint32_t colour = 0xAB000000u | c << 16 | (255 - c) << 8 | (c * 7 & 0xffu);
            ASSERT_EQ(Colour_Merge(colour, colour, t), colour & 0xffffffu) << std::hex << colour << " at " << t;
        }
    }
    EXPECT_EQ(Colour_Merge(0x0000ff, 0x0000ff, NAN), 0u) << "no number: each channel's sum is none, 0";
    // Far out the low byte of the rounded sum, 77 x (1 - 3e9) + 77 x 3e9, which is not 77.
    const float far = 3e9f, sum = 77.0f * (1.0f - far) + 77.0f * far;
    ASSERT_NE(sum, 77.0f);
    EXPECT_EQ(Colour_Merge(0x4d, 0x4d, far), (uint32_t)(int64_t)std::nearbyint((double)sum) & 0xffu);
}

TEST(Colours, HsvRoundTripsThePrimaries) {
    for (uint32_t c : {0x0000ffu, 0x00ff00u, 0xff0000u, 0x00ffffu, 0xff00ffu, 0xffff00u, 0x404040u}) {
        HSV hsv = Colour_ToHSV(c);
        EXPECT_EQ(HSV_ToColour(hsv), c) << std::hex << c;
    }
}
}  // namespace
