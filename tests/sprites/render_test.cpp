// Sprites and text drawn on the real OpenGL device (Mesa's software driver in the test runs) and
// read back: a rotated, scaled sprite from a trimmed page entry against the pixels worked out by
// inverting the placement, and the default font against a golden image (arithmetic cannot say how
// FreeType's coverage looks).
#include <cmath>
#include <cstdio>

#include "graphics/image_codecs.h"
#include "sprite_test_support.h"

namespace {
constexpr int SIZE = 64;

struct RenderGL : testing::Test {
    void SetUp() override {
        if (!Graphics_Init(SIZE, SIZE, 0, false)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        static bool registered = false;
        if (!registered) {
            InitTSLFunctions();
            registered = true;
        }
        Graphics_BeginFrame();
        GR_SetTextureInterpolation(false);
        Draw_ResetState();
        g_Version2 = true;   // the bold default font of version-2 data
    }
    void TearDown() override {
        Text_Shutdown();
        Graphics_Shutdown();
    }
    static std::vector<uint32_t> Screen() {
        GR_Batch_Flush();
        int w = SIZE, h = SIZE;
        uint32_t* p = GR_ReadScreenPixels(0, 0, &w, &h);
        EXPECT_NE(p, nullptr);
        std::vector<uint32_t> out(p, p + SIZE * SIZE);
        free(p);
        return out;
    }
};

TEST_F(RenderGL, RotatedScaledSpriteFromATrimmedPageEntry) {
    // A 16 x 16 frame whose visible part is a 6 x 4 block of distinct texels at (5, 7); the page
    // holds only that block.
    auto texel = [](int x, int y) { return 0xff000000u | (uint32_t)(40 * y) << 16 | (uint32_t)(30 * x) << 8 | 0x20u; };
    auto picture = Picture(16, 16, [&](int x, int y) { return (x >= 5 && x < 11 && y >= 7 && y < 11) ? texel(x, y) : 0u; });
    auto desc = SpriteWithPictures("spr_block", 16, 16, {picture});
    desc.originX = 8;
    desc.originY = 8;
    LoadedAssets assets{{desc}};
    ASSERT_TRUE(assets.ok);
    ASSERT_EQ(Sprite_Get(0)->frames[0]->targetX, 5);

    const float X = 32, Y = 32, scale = 2, degrees = 90;
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    CallAs(nullptr, "draw_sprite_ext", {0, 0, X, Y, scale, scale, degrees, 0xFFFFFF, 1});
    std::vector<uint32_t> p = Screen();

    // Screen = (X, Y) + local x (cos a, -sin a) + local y (sin a, cos a) with local = (u - origin) x
    // scale; each pixel centre is taken back to the frame's (u, v).
    const double a = degrees * 3.14159265358979 / 180;
    int inside = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            double dx = x + 0.5 - X, dy = y + 0.5 - Y;
            double lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
            double u = lx / scale + 8, v = ly / scale + 8;
            bool visible = u >= 5 && u < 11 && v >= 7 && v < 11;
            uint32_t expected = visible ? texel((int)std::floor(u), (int)std::floor(v)) : 0xff000000u;
            inside += visible;
            ASSERT_EQ(p[(size_t)y * SIZE + x], expected) << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(inside, 6 * 4 * 4);
}

TEST_F(RenderGL, DefaultFontTextMatchesItsGoldenImage) {
    const std::string golden = std::string(SCRIVLET_FIXTURES) + "/sprites/default_font_text.png";
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    Draw_SetColour(0xFFFFFF);
    Text_SetFont(-1);
    Text_Draw(2, 2, "Sprite", -1, -1);
    Text_Draw(2, 22, "0123#@", -1, -1);
    Text_Draw(2, 42, "gjpq!?", -1, -1);
    std::vector<uint32_t> p = Screen();

    FILE* f = fopen(golden.c_str(), "rb");
    if (!f || getenv("SCRIVLET_UPDATE_GOLDEN")) {
        if (f) fclose(f);
        uint8_t* png = nullptr;
        size_t size = 0;
        ASSERT_TRUE(Image_EncodePNG(p.data(), SIZE, SIZE, &png, &size));
        FILE* out = fopen(golden.c_str(), "wb");
        ASSERT_NE(out, nullptr) << golden;
        fwrite(png, 1, size, out);
        fclose(out);
        free(png);
        FAIL() << "wrote " << golden << ": look at it and check it in";
    }
    std::vector<uint8_t> bytes;
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back((uint8_t)c);
    fclose(f);
    int w = 0, h = 0;
    uint32_t* expected = Image_DecodePNG(bytes.data(), bytes.size(), &w, &h, false);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(w, SIZE);
    ASSERT_EQ(h, SIZE);
    int lit = 0;
    for (int i = 0; i < SIZE * SIZE; ++i) {
        lit += (p[i] & 0xff) > 0x80;
        for (int channel = 0; channel < 4; ++channel) {
            int a = (int)((p[i] >> (8 * channel)) & 0xff), b = (int)((expected[i] >> (8 * channel)) & 0xff);
            ASSERT_LE(std::abs(a - b), 2) << "pixel (" << i % SIZE << ", " << i / SIZE << ") channel " << channel;
        }
    }
    free(expected);
    EXPECT_GT(lit, 100) << "the text drew almost nothing";
}
}  // namespace
