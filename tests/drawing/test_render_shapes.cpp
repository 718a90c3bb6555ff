// Shapes drawn on the real OpenGL device (Mesa's software driver in the test runs), and the filled
// ones also into a surface of the recording device, read back and compared with the coverage
// worked out here from the vertices the shapes are defined by: pixel
// centres at +0.5, vertices on the rasteriser's 1/256-pixel grid, and the top-left rule for
// centres that fall exactly on an edge. Outlines, lines and points, whose pixels a rasteriser
// chooses by its own line rules, are compared with reviewed images in tests/fixtures/drawing
// (SCRIVLET_UPDATE_GOLDEN=1 writes them anew for review).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "assets/sprite.h"
#include "drawing/drawing_test_support.h"
#include "harness/golden_image.h"
#include "graphics/device_texture.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"
#include "graphics/texture.h"

namespace {
constexpr int SIZE = 64;
constexpr uint32_t BLACK = 0xff000000u, WHITE = 0xffffffffu;

struct V2 {
    float x, y;
};
using Triangle = std::array<V2, 3>;

// Coverage of triangles by the rules above; triangles of either winding.
std::vector<bool> Coverage(const std::vector<Triangle>& triangles) {
    std::vector<bool> covered(SIZE * SIZE, false);
    for (Triangle t : triangles) {
        int64_t x[3], y[3];
        for (int i = 0; i < 3; ++i) {
            x[i] = std::llround((double)t[i].x * 256.0);
            y[i] = std::llround((double)t[i].y * 256.0);
        }
        int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (area == 0) continue;
        if (area < 0) {   // clockwise on screen (y down) from here on
            std::swap(x[1], x[2]);
            std::swap(y[1], y[2]);
        }
        for (int py = 0; py < SIZE; ++py)
            for (int px = 0; px < SIZE; ++px) {
                int64_t cx = px * 256 + 128, cy = py * 256 + 128;
                bool inside = true;
                for (int e = 0; e < 3 && inside; ++e) {
                    int a = e, b = (e + 1) % 3;
                    int64_t dx = x[b] - x[a], dy = y[b] - y[a];
                    int64_t w = dx * (cy - y[a]) - dy * (cx - x[a]);
                    bool topOrLeft = (dy == 0 && dx > 0) || dy < 0;
                    inside = w > 0 || (w == 0 && topOrLeft);
                }
                if (inside) covered[(size_t)py * SIZE + px] = true;
            }
    }
    return covered;
}

// The OpenGL device's screen; with `recorded` set before the set-up, a surface of the recording
// device, which rasterises into surfaces (and not into the screen) as the OpenGL device does.
struct RenderShapes : testing::Test {
    void SetUp() override {
        if (recorded) Graphics_Init(SIZE, SIZE, 0, true);
        else if (!Graphics_Init(SIZE, SIZE, 0, false)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        RegisterBuiltinsOnce();
        Graphics_BeginFrame();
        GR_SetTextureInterpolation(false);
        Draw_ResetState();
        Surface_Reset();
        if (recorded) {
            target = Surface_Create(SIZE, SIZE, -1);
            ASSERT_TRUE(Surface_PushTarget(0, target));
        }
        Draw_Clear(BLACK);
    }
    void TearDown() override {
        if (target >= 0) Surface_PopTarget();
        Surface_Reset();
        Graphics_Shutdown();
    }

    std::vector<uint32_t> Screen() const {
        int w = SIZE, h = SIZE;
        uint32_t* p = target >= 0 ? Surface_ReadPixels(target, 0, 0, w, h) : GR_ReadScreenPixels(0, 0, &w, &h);
        EXPECT_NE(p, nullptr);
        std::vector<uint32_t> out(SIZE * SIZE, 0);
        if (p) out.assign(p, p + SIZE * SIZE);
        free(p);
        return out;
    }

    void ExpectCoverage(const char* what, const std::vector<Triangle>& triangles) const {
        std::vector<bool> expected = Coverage(triangles);
        std::vector<uint32_t> got = Screen();
        int wrong = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                uint32_t want = expected[(size_t)y * SIZE + x] ? WHITE : BLACK;
                if (got[(size_t)y * SIZE + x] != want && ++wrong <= 5)
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex
                                  << got[(size_t)y * SIZE + x] << ", expected " << want;
            }
        EXPECT_EQ(wrong, 0) << what;
    }

    bool recorded = false;
    int target = -1;
};

// The filled shapes and surfaces on both devices.
struct BothDevices : RenderShapes, testing::WithParamInterface<bool> {
    BothDevices() { recorded = GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Devices, BothDevices, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Recorded" : "OpenGL"; });

TEST_P(BothDevices, FilledRectanglesCoverTheirNudgedBox) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"whole coordinates", 10, 10, 20, 20},
        {"reversed corners", 50, 30, 40, 5},
        {"fractional", 3.3f, 40.7f, 17.8f, 50.2f},
        {"a single pixel", 30, 50, 30, 50},
    };
    for (const Case& c : cases) {
        Draw_Clear(BLACK);
        Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, false);
        // The shape as defined: sorted, whole right and bottom edges moved out by 0.01, a fan.
        float l = std::fmin(c.x1, c.x2), r = std::fmax(c.x1, c.x2), t = std::fmin(c.y1, c.y2), b = std::fmax(c.y1, c.y2);
        if (std::floor(r) == r) r += 0.01f;
        if (std::floor(b) == b) b += 0.01f;
        ExpectCoverage(c.name, {Triangle{V2{l, t}, V2{r, t}, V2{r, b}}, Triangle{V2{l, t}, V2{r, b}, V2{l, b}}});
    }
}

TEST_P(BothDevices, FilledTrianglesFollowTheTopLeftRule) {
    struct Case {
        const char* name;
        Triangle t;
    };
    const Case cases[] = {
        {"general", {V2{5, 5}, V2{40, 12}, V2{12, 40}}},
        {"edges through pixel centres", {V2{2.5f, 30.5f}, V2{20.5f, 30.5f}, V2{2.5f, 48.5f}}},
        {"counter-clockwise, centres on a top and a right edge", {V2{60.5f, 2.5f}, V2{40.5f, 2.5f}, V2{60.5f, 22.5f}}},
        {"thin sliver", {V2{1, 60}, V2{63, 61}, V2{1, 61.2f}}},
    };
    for (const Case& c : cases) {
        Draw_Clear(BLACK);
        Draw_Triangle(c.t[0].x, c.t[0].y, c.t[1].x, c.t[1].y, c.t[2].x, c.t[2].y, false);
        ExpectCoverage(c.name, {c.t});
    }
}

TEST_P(BothDevices, FilledCirclesAtPrecision24) {
    struct Case {
        float x, y, r;
    };
    for (const Case& c : {Case{32, 32, 12.3f}, Case{20.5f, 40.5f, 15}, Case{50, 12, 5}}) {
        Draw_Clear(BLACK);
        Draw_Circle(c.x, c.y, c.r, false);
        // Point i at angle i x 2 pi / 24 (pi in single precision), triangles (centre, i, i + 1).
        float cx = ((c.x - c.r) + (c.x + c.r)) / 2.0f, cy = ((c.y - c.r) + (c.y + c.r)) / 2.0f;
        float rx = std::fabs((c.x + c.r) - (c.x - c.r)) / 2.0f, ry = std::fabs((c.y + c.r) - (c.y - c.r)) / 2.0f;
        std::vector<Triangle> fan;
        auto point = [&](int i) {
            float angle = (float)i * 2.0f * 3.1415927f / 24.0f;
            return V2{(float)std::cos((double)angle) * rx + cx, (float)std::sin((double)angle) * ry + cy};
        };
        for (int i = 0; i < 24; ++i) fan.push_back(Triangle{V2{cx, cy}, point(i), point(i + 1)});
        ExpectCoverage("circle", fan);
    }
}

// The picture against a reviewed image of the same scene.
void ExpectGolden(const char* name, const std::vector<uint32_t>& pixels) {
    golden::ExpectImage(std::string("drawing/") + name + ".png", SIZE, SIZE, pixels);
}

TEST_F(RenderShapes, OutlinesLinesAndPoints) {
    Draw_SetColour(0xffffff);
    Draw_Rectangle(2, 2, 20, 12, true);
    Draw_Triangle(24, 2, 40, 14, 26, 18, true);
    Draw_SetCirclePrecision(16);
    Draw_Circle(52, 10, 8, true);
    Draw_RoundRect(2, 22, 30, 38, 10, 10, true);
    Draw_LineColour(34, 22, 62, 38, 0x0000ff, 0x00ff00);
    Draw_Line(34, 38, 62, 22);
    Draw_Line(2, 42, 30, 42);
    Draw_LineWidth(34, 44, 60, 52, 3);
    Draw_Arrow(2, 60, 28, 48, 8);
    for (int i = 0; i < 8; ++i) Draw_PointColour(36.0f + 3 * i, 58, Colour_FromBytes(255, (uint32_t)i * 36, 0));
    Draw_Ellipse(40, 54, 62, 63, true);
    ExpectGolden("outlines", Screen());
}

// A sprite made from a surface gets its texture's block only when something first draws or reads
// it. Drawn then (blending off) it gives the surface's picture; its texture reads back as one made
// at once from the same pixels does, padding included; a sprite deleted undrawn, or duplicated and
// deleted before its copy is drawn, never needed the block.
TEST_P(BothDevices, ASpriteFromASurfaceGetsItsTexturesPixelsWhenFirstDrawn) {
    const int w = 37, h = 21;
    int source = Surface_Create(w, h, -1), drawn = Surface_Create(w, h, -1);
    std::mt19937 random(140);
    std::vector<uint32_t> pixels((size_t)w * h);
    for (uint32_t& p : pixels) p = (uint32_t)random();
    GR_D3D_WriteTexturePixels(pixels.data(), GR_Texture_GetHandle(Surface_GetTexture(source)), 0, 0, w, h);
    uint32_t* read = Surface_ReadPixels(source, 0, 0, w, h);
    ASSERT_NE(read, nullptr);
    const std::vector<uint32_t> picture(read, read + (size_t)w * h);
    free(read);
    auto make = [&] { return (int)Call("sprite_create_from_surface", {source, 0, 0, w, h, 0, 0, 0, 0}).Real(); };
    auto block = [](int sprite) { return GR_Texture_GetHandle(Sprite_Get(sprite)->textures[0])->pixels; };
    auto drawsThePicture = [&](int sprite, const char* what) {
        ASSERT_TRUE(Surface_PushTarget(0, drawn));
        Draw_Clear(0);
        GPUState_SetRenderState(RS_ALPHABLENDENABLE, 0);
        Sprite_Get(sprite)->DrawSimple(0, 0, 0);
        GR_Batch_Flush();
        GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
        ASSERT_TRUE(Surface_PopTarget());
        uint32_t* p = Surface_ReadPixels(drawn, 0, 0, w, h);
        ASSERT_NE(p, nullptr);
        int wrong = 0;
        for (size_t i = 0; i < picture.size(); ++i)
            if (p[i] != picture[i] && ++wrong <= 3)
                ADD_FAILURE() << what << ": pixel " << i << " is " << std::hex << p[i] << ", not " << picture[i];
        free(p);
    };

    int sprite = make();
    ASSERT_TRUE(Sprite_Exists(sprite));
    EXPECT_EQ(block(sprite), nullptr) << "made, not yet drawn";
    drawsThePicture(sprite, "first draw");
    EXPECT_NE(block(sprite), nullptr);
    // The plain rule: a texture made at once from the sprite's pixels.
    const CBitmap32* bitmap = Sprite_Get(sprite)->bitmaps[0];
    int plain = GR_Texture_Create(w, h, bitmap->Pixels(), (uint32_t)(w * h * 4));
    DeviceTexture* later = GR_Texture_GetHandle(Sprite_Get(sprite)->textures[0]);
    DeviceTexture* now = GR_Texture_GetHandle(plain);
    ASSERT_EQ(later->width, now->width);
    ASSERT_EQ(later->height, now->height);
    EXPECT_EQ(memcmp(later->pixels, now->pixels, (size_t)now->width * now->height * 4), 0);
    uint32_t* a = GR_Texture_ReadPixels(Sprite_Get(sprite)->textures[0], 0, 0, now->width, now->height);
    uint32_t* b = GR_Texture_ReadPixels(plain, 0, 0, now->width, now->height);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(memcmp(a, b, (size_t)now->width * now->height * 4), 0) << "read back through the device";
    free(a);
    free(b);
    GR_Texture_Free(plain);
    Sprite_Delete(sprite);

    // Read before any draw: the read makes the block.
    sprite = make();
    uint32_t* first = GR_Texture_ReadPixels(Sprite_Get(sprite)->textures[0], 0, 0, w, h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(memcmp(first, picture.data(), picture.size() * 4), 0) << "read before a draw";
    free(first);
    Sprite_Delete(sprite);

    // Deleted undrawn; a copy drawn once its source has gone.
    sprite = make();
    int texture = Sprite_Get(sprite)->textures[0];
    int copy = Sprite_Duplicate(sprite);
    EXPECT_EQ(block(copy), nullptr);
    EXPECT_EQ(block(sprite), nullptr) << "a copy is made from the bitmaps";
    Sprite_Delete(sprite);
    EXPECT_FALSE(GR_Texture_Exists(texture)) << "freed unmade";
    drawsThePicture(copy, "the copy");
    Sprite_Delete(copy);
    Surface_Free(source, true);
    Surface_Free(drawn, true);
}

TEST_P(BothDevices, SurfacesDrawIntoAndCopy) {
    int a = Surface_Create(16, 16, -1), b = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_PushTarget(0, a));
    Draw_Clear(0xff0000ffu);
    Draw_SetColour(0x00ff00);
    Draw_Rectangle(4, 4, 8, 8, false);
    ASSERT_TRUE(Surface_PopTarget());
    ASSERT_TRUE(Surface_PushTarget(0, b));
    Draw_Clear(0x00000000u);
    ASSERT_TRUE(Surface_PopTarget());
    // The green square of a, copied to (0, 8) of b.
    Call("surface_copy_part", {b, 0, 8, a, 4, 4, 4, 4});
    uint32_t* p = Surface_ReadPixels(b, 0, 0, 16, 16);
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t want = (x < 4 && y >= 8 && y < 12) ? 0xff00ff00u : 0u;
            ASSERT_EQ(p[y * 16 + x], want) << "pixel (" << x << ", " << y << ")";
        }
    free(p);
    // Drawn on the screen at (20, 20): the red of a with its green square.
    Draw_SetColour(0xffffff);
    Surface_DrawSimple(a, 20, 20);
    std::vector<uint32_t> s = Screen();
    EXPECT_EQ(s[20 * SIZE + 20], 0xff0000ffu);
    EXPECT_EQ(s[25 * SIZE + 25], 0xff00ff00u);
    EXPECT_EQ(s[36 * SIZE + 36], BLACK);
}
}  // namespace
