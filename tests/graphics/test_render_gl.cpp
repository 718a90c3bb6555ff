// Drawing on the real OpenGL device (Mesa's software driver in the test runs) and
// reading the pixels back: every expected value is worked out by hand.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/display.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/graphics.h"
#include "graphics/surface.h"
#include "graphics/texture.h"

namespace {
constexpr int SIZE = 64;

// Every test starts on a fresh 64 x 64 device inside an open frame, with interpolation off so that
// a texel arrives unmixed. A skip in SetUp leaves out the test body, but googletest still runs
// TearDown, so Graphics_Shutdown is also called after a failed Graphics_Init.
struct GraphicsRenderGL : testing::Test {
    void SetUp() override {
        if (!Graphics_Init(SIZE, SIZE, 0, false)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        Graphics_BeginFrame();
        GR_SetTextureInterpolation(false);
    }
    void TearDown() override { Graphics_Shutdown(); }

    // Copies the pixels into a vector and frees the block, so callers own nothing raw. Pixel (x,
    // y) is at y * SIZE + x, top row first. Several tests draw and call this without a flush, so
    // they depend on the read submitting the pending batch.
    static std::vector<uint32_t> Screen() {
        int w = SIZE, h = SIZE;
        uint32_t* p = GR_ReadScreenPixels(0, 0, &w, &h);
        EXPECT_NE(p, nullptr);
        std::vector<uint32_t> out(p, p + SIZE * SIZE);
        free(p);
        return out;
    }
    // Two triangles share the diagonal from (x0, y0) to (x1, y1), both wound clockwise with y
    // running down. Nothing is flushed here. Pixel centres lie at halves, so a rectangle from 0 to
    // 8 covers pixels 0 to 7 and leaves 8 alone.
    static void ColourRect(float x0, float y0, float x1, float y1, uint32_t colour) {
        VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 6);
        v[0] = {x0, y0, 0, colour};
        v[1] = {x1, y0, 0, colour};
        v[2] = {x1, y1, 0, colour};
        v[3] = {x1, y1, 0, colour};
        v[4] = {x0, y1, 0, colour};
        v[5] = {x0, y0, 0, colour};
    }
    // Corners go clockwise from the top left and the coordinates 0..1 span the whole texture. The
    // default colour is white, which leaves texels unchanged when it multiplies them.
    static void TexturedRect(DeviceTexture* t, float x0, float y0, float x1, float y1, uint32_t colour = 0xffffffffu) {
        const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
        const uint32_t colours[4] = {colour, colour, colour, colour};
        GR_Texture_WriteQuad(t, corners, 0, 0, 1, 1, colours);
    }
};

// Byte i of a colour word: 0 is red, 1 green, 2 blue and 3 alpha. For 0xff336699 that gives 0x99,
// 0x66, 0x33 and 0xff.
uint32_t Channel(uint32_t c, int i) { return (c >> (8 * i)) & 0xff; }

TEST_F(GraphicsRenderGL, AClearReadsBackAsItsColour) {
    // The four bytes all differ, so two swapped channels could not go unnoticed.
    GR_D3D_ClearTargets(0xff336699u, 1.0f, 0, 7);
    std::vector<uint32_t> p = Screen();
    for (int i = 0; i < SIZE * SIZE; ++i) ASSERT_EQ(p[i], 0xff336699u) << "pixel " << i;
}

TEST_F(GraphicsRenderGL, APointSampledQuadAtIntegerCoordinatesIsPixelExact) {
    // Blue tells the row, green the column, and red differs for each texel, so a shifted, mirrored
    // or transposed picture cannot match. Red peaks at 10 + 16 * 15 = 250 and still fits its byte.
    uint32_t texels[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) texels[j * 4 + i] = 0xff000000u | (uint32_t)(40 * j) << 16 | (uint32_t)(60 * i) << 8 | (uint32_t)(10 + 16 * (j * 4 + i));
    int id = GR_Texture_Create(4, 4, texels, sizeof texels);
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    // Each texel covers 2 x 2 pixels of the rectangle (8, 8)..(16, 16).
    TexturedRect(GR_Texture_GetHandle(id), 8, 8, 16, 16);
    std::vector<uint32_t> p = Screen();
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            bool inside = x >= 8 && x < 16 && y >= 8 && y < 16;
            // Pixel (11, 14) falls in column (11 - 8) / 2 = 1 and row (14 - 8) / 2 = 3, which is
            // texel 3 * 4 + 1 = 13.
            uint32_t expected = inside ? texels[((y - 8) / 2) * 4 + (x - 8) / 2] : 0xff000000u;
            ASSERT_EQ(p[y * SIZE + x], expected) << "pixel (" << x << ", " << y << ")";
        }

    // A vertex colour multiplies the texel: 0x80 of 255 halves each channel.
    TexturedRect(GR_Texture_GetHandle(id), 32, 32, 36, 36, 0xff808080u);
    p = Screen();
    // The second rectangle is 4 pixels wide for 4 texels, so its first pixel shows texel 0 alone.
    // That texel has red 10 and no green or blue: red should come to 10 * 128 / 255, about 5.
    uint32_t texel = texels[0], got = p[32 * SIZE + 32];
    for (int c = 0; c < 3; ++c) {
        double expected = Channel(texel, c) * 128.0 / 255.0;
        EXPECT_NEAR((double)Channel(got, c), expected, 1.0) << "channel " << c;
    }
}

TEST_F(GraphicsRenderGL, BlendingMixesBySourceAlpha) {
    GR_D3D_ClearTargets(0xff0000ffu, 1.0f, 0, 7);   // opaque red
    ColourRect(0, 0, 16, 16, 0x8000ff00u);          // green at alpha 128
    std::vector<uint32_t> p = Screen();
    uint32_t got = p[4 * SIZE + 4];
    const double a = 128.0 / 255.0;
    EXPECT_NEAR((double)Channel(got, 0), 255 * (1 - a), 1.0) << "red";
    EXPECT_NEAR((double)Channel(got, 1), 255 * a, 1.0) << "green";
    EXPECT_NEAR((double)Channel(got, 2), 0, 1.0) << "blue";
    // Alpha is blended with the same factors as colour: the source's a times a, plus the target's
    // 1 times (1 - a). With a near 0.502 that is 0.252 + 0.498 = 0.75, or about 191, so the result
    // is no longer opaque.
    EXPECT_NEAR((double)Channel(got, 3), 255 * (a * a + (1 - a)), 1.0) << "alpha";
}

TEST_F(GraphicsRenderGL, ARenderTargetKeepsItsTopRowFirst) {
    int id = GR_Texture_CreateRenderTarget(8, 8, true, false, 0);
    DeviceTexture* target = GR_Texture_GetHandle(id);
    // The push keeps the current bindings for the pop below to restore, so the target is bound
    // only for this stretch. Viewport and projection are then set to 8 x 8 to make one unit one
    // target pixel.
    ASSERT_TRUE(GR_PushRenderTargets());
    ASSERT_TRUE(GR_SetRenderTarget(0, target));
    GR_SetViewport(0, 0, 8, 8);
    View_SetOrthoProjection(0, 0, 8, 8, 0);
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    ColourRect(0, 0, 8, 1, 0xff0000ffu);   // row 0 only, red
    // The red row is still only batched here, so the test also needs it to reach the target and
    // not the screen when the bindings change back.
    GR_PopRenderTargets();
    // The 8 x 8 view must not carry over to the screen drawing further down, which counts in 64 x
    // 64 pixels.
    GR_SetViewport(0, 0, SIZE, SIZE);
    GR_SetViewArea(0, 0, SIZE, SIZE, 0);

    // OpenGL numbers framebuffer rows from the bottom, so without a turn somewhere on the way the
    // red row would come back as row 7 instead of row 0.
    uint32_t* rt = GR_Texture_ReadPixels(id, 0, 0, 8, 8);
    ASSERT_NE(rt, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(rt[y * 8 + x], y == 0 ? 0xff0000ffu : 0xff000000u) << "target pixel (" << x << ", " << y << ")";
    free(rt);

    // Drawn onto the screen, the target's top row is still on top.
    GR_D3D_ClearTargets(0xffffffffu, 1.0f, 0, 7);
    TexturedRect(target, 20, 20, 28, 28);
    std::vector<uint32_t> p = Screen();
    // The target is drawn at its own size from (20, 20): screen row 20 is its row 0, row 27 its
    // row 7, and row 19 lies just outside and keeps the white clear.
    EXPECT_EQ(p[20 * SIZE + 24], 0xff0000ffu);
    EXPECT_EQ(p[21 * SIZE + 24], 0xff000000u);
    EXPECT_EQ(p[27 * SIZE + 24], 0xff000000u);
    EXPECT_EQ(p[19 * SIZE + 24], 0xffffffffu);
}

TEST_F(GraphicsRenderGL, CullingKnowsClockwiseAsSeenInTheTarget) {
    struct Case {
        const char* name;
        uint32_t cullMode;
        bool visible;
    };
    // (0, 0) -> (32, 0) -> (0, 32) turns clockwise on a target whose y runs down.
    for (const Case& c : {Case{"no culling", 0, true}, Case{"cull clockwise", 1, false},
                          Case{"cull counter-clockwise", 2, true}}) {
        GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
        // The mode is set before the triangle is batched, and Screen() at the end of each turn
        // gets it drawn before the next turn changes the mode. The probed pixel (4, 4) is well
        // inside, as 4 + 4 is less than 32.
        GPUState_SetRenderState(RS_CULLMODE, c.cullMode);
        VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 3);
        v[0] = {0, 0, 0, 0xffffffffu};
        v[1] = {32, 0, 0, 0xffffffffu};
        v[2] = {0, 32, 0, 0xffffffffu};
        std::vector<uint32_t> p = Screen();
        EXPECT_EQ(p[4 * SIZE + 4] == 0xffffffffu, c.visible) << c.name;
    }
    // ColourRect winds its triangles clockwise as well, so a mode 1 left on would hide them.
    GPUState_SetRenderState(RS_CULLMODE, 0);
}

TEST_F(GraphicsRenderGL, DepthRunsFromZeroToOneInClipSpace) {
    struct Case {
        float z;
        bool drawn;
    };
    float identity[16];
    Matrix_SetIdentity(identity);
    // With three identity matrices the vertices are already clip coordinates with w = 1: x and y
    // from -1 to 1 fill the target and z reaches the clipping test unchanged.
    GR_SetMatrices(identity, identity, identity);
    // Behind the near plane in Direct3D's range, though inside OpenGL's own -1..1.
    for (const Case& c : {Case{-0.5f, false}, Case{0.5f, true}, Case{0.99f, true}, Case{1.5f, false}}) {
        GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
        VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, nullptr, VERTEX_FORMAT_COLOUR, 4);
        v[0] = {-1, -1, c.z, 0xffffffffu};
        v[1] = {-1, 1, c.z, 0xffffffffu};
        v[2] = {1, -1, c.z, 0xffffffffu};
        v[3] = {1, 1, c.z, 0xffffffffu};
        std::vector<uint32_t> p = Screen();
        EXPECT_EQ(p[32 * SIZE + 32] == 0xffffffffu, c.drawn) << "z " << c.z;
    }
}

// Views and frames clear depth whether or not anything drew with it; a clear that finds the buffer
// as the last one left it may be left out, but never after a draw that wrote depth.
TEST_F(GraphicsRenderGL, DepthIsClearedAgainOnceADrawWroteIt) {
    int surface = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_PushTarget(0, surface));
    GR_SetViewport(0, 0, 16, 16);
    float identity[16];
    Matrix_SetIdentity(identity);
    GR_SetMatrices(identity, identity, identity);
    // Each quad is flushed at once, so its depth is written at a known point between the clears
    // and under the states set at that time.
    auto quad = [](float z, uint32_t colour) {
        VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, nullptr, VERTEX_FORMAT_COLOUR, 4);
        v[0] = {-1, -1, z, colour};
        v[1] = {-1, 1, z, colour};
        v[2] = {1, -1, z, colour};
        v[3] = {1, 1, z, colour};
        GR_Batch_Flush();
    };
    GPUState_SetRenderState(RS_ZENABLE, 1);
    GPUState_SetRenderState(RS_ZWRITEENABLE, 1);
    GPUState_SetRenderState(RS_ZFUNC, 2);   // less
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    // This clear finds the depth buffer just as the one before left it, which is the case where it
    // may be left out. It sets up the check that the third clear is not left out too.
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    quad(0.5f, 0xff0000ffu);
    // If this clear skipped depth, the buffer would still hold 0.5 and the quad at 0.7 would fail
    // the less test, leaving the centre black. Against a cleared 1.0 it passes and the centre
    // turns green.
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    quad(0.7f, 0xff00ff00u);   // behind what the first quad wrote, in front of a cleared buffer
    GPUState_SetRenderState(RS_ZENABLE, 0);
    GPUState_SetRenderState(RS_ZWRITEENABLE, 0);
    GR_Batch_Flush();
    Surface_PopTarget();
    uint32_t* p = GR_Texture_ReadPixels(Surface_GetTexture(surface), 0, 0, 16, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[8 * 16 + 8], 0xff00ff00u);
    free(p);
    Surface_Free(surface, true);
}

// Draws with fog or the alpha test take the sets' full programs, the others programs without
// them: each draw keeps its own, whichever came before.
TEST_F(GraphicsRenderGL, FogAndTheAlphaTestHoldBetweenDrawsWithout) {
    float identity[16];
    Matrix_SetIdentity(identity);
    GR_SetMatrices(identity, identity, identity);
    // The test passes only alpha above the reference. 0x80 is 128, equal to it, so that quad is
    // discarded and the red clear stays; 0xff passes.
    GPUState_SetRenderState(RS_ALPHAREF, 128);
    GPUState_SetRenderState(RS_FOGCOLOR, 0xff0000u);   // blue
    GPUState_SetRenderStateFloat(RS_FOGSTART, 0.0f);
    // The quads lie at z 0.5 in a fog range of 0 to 1, so the fog share is one half: green falls
    // from 255 to about 128 and blue rises from 0 to about 128.
    GPUState_SetRenderStateFloat(RS_FOGEND, 1.0f);
    struct Case {
        const char* name;
        bool alphaTest, fog;
        uint32_t colour;
        uint32_t expected;   // each channel within 1
    };
    // The order matters: fog follows the alpha test, and a plain draw follows fog. Fog kept from
    // the draw before would turn the last green into 0xff808000.
    for (const Case& c : {Case{"plain", false, false, 0xff00ff00u, 0xff00ff00u},
                          Case{"alpha at the reference is discarded", true, false, 0x8000ff00u, 0xff0000ffu},
                          Case{"alpha above the reference is drawn", true, false, 0xff00ff00u, 0xff00ff00u},
                          Case{"fog halfway mixes in half its colour", false, true, 0xff00ff00u, 0xff808000u},
                          Case{"plain again", false, false, 0xff00ff00u, 0xff00ff00u}}) {
        GR_D3D_ClearTargets(0xff0000ffu, 1.0f, 0, 7);   // red
        GPUState_SetRenderState(RS_ALPHATESTENABLE, c.alphaTest ? 1 : 0);
        GPUState_SetRenderState(RS_FOGENABLE, c.fog ? 1 : 0);
        VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, nullptr, VERTEX_FORMAT_COLOUR, 4);
        v[0] = {-1, -1, 0.5f, c.colour};
        v[1] = {-1, 1, 0.5f, c.colour};
        v[2] = {1, -1, 0.5f, c.colour};
        v[3] = {1, 1, 0.5f, c.colour};
        std::vector<uint32_t> p = Screen();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((double)Channel(p[32 * SIZE + 32], i), (double)Channel(c.expected, i), 1.0)
                << c.name << ", channel " << i;
    }
    GPUState_SetRenderState(RS_ALPHATESTENABLE, 0);
    GPUState_SetRenderState(RS_FOGENABLE, 0);
}

TEST_F(GraphicsRenderGL, TheDisplayPassesTheStartCheckWhateverSdlReports) {
    // The offscreen driver reports 24-bit colour in 32-bit pixels and no refresh rate.
    EXPECT_EQ(Display_GetColourDepth(), 32);
    // The fallback can be seen only where the driver reports 0; on a display with a known rate
    // there is nothing to check.
    if (Display_GetFrequency() == 0) {
        EXPECT_EQ(Display_GetRefreshRate(), 60.0f) << "60 Hz is assumed";
    }
}

TEST_F(GraphicsRenderGL, ClearingASmallerViewportStaysInside) {
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    GR_SetViewport(8, 16, 16, 8);
    // glClear heeds the scissor box and not the viewport, so the area has to be limited
    // separately. It must also be turned over for OpenGL's upward y: unturned, rows 16 to 23 would
    // land at 40 to 47.
    GR_D3D_ClearTargets(0xff00ff00u, 1.0f, 0, 7);
    GR_SetViewport(0, 0, SIZE, SIZE);
    std::vector<uint32_t> p = Screen();
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            bool inside = x >= 8 && x < 24 && y >= 16 && y < 24;
            ASSERT_EQ(p[y * SIZE + x], inside ? 0xff00ff00u : 0xff000000u) << "pixel (" << x << ", " << y << ")";
        }
}

TEST_F(GraphicsRenderGL, TheWindowShowsTheScreenTextureTheRightWayUp) {
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    ColourRect(0, 0, SIZE, 1, 0xff0000ffu);   // the top row of the game's picture
    // The rectangle must be in the screen texture before the blit copies it, and the raw OpenGL
    // read below knows nothing of the batch.
    GR_Batch_Flush();
    GR_D3D_BlitScreenToBackBuffer();
    std::vector<uint32_t> window(SIZE * SIZE);
    // Framebuffer 0 is the window itself. Its back buffer is read before the frame ends, because
    // its contents are undefined after a swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    // The window's rows come back bottom first: its top row is the last one read.
    EXPECT_EQ(window[(SIZE - 1) * SIZE + 10], 0xff0000ffu);
    EXPECT_EQ(window[0 * SIZE + 10], 0xff000000u);
    Graphics_EndFrame(true);
}

TEST_F(GraphicsRenderGL, AFourSampleSurfaceReadsBackResolved) {
    GR_D3D_SetAALevel(4);
    // The level read back is the one in force, which may be lower than the one asked for, so the
    // test runs only where 4 was granted.
    if (GR_D3D_GetAALevel() != 4) GTEST_SKIP() << "this driver makes no 4-sample targets";
    int surface = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_PushTarget(0, surface));
    GR_SetViewport(0, 0, 16, 16);
    GR_SetViewArea(0, 0, 16, 16, 0);
    GR_D3D_ClearTargets(0xff000000u, 1.0f, 0, 7);
    // The edge at x = 8 runs along a pixel boundary, so all four samples of a pixel agree and the
    // resolved colours can be compared exactly.
    ColourRect(0, 0, 8, 16, 0xff0000ffu);
    GR_Batch_Flush();
    Surface_PopTarget();
    uint32_t* p = GR_Texture_ReadPixels(Surface_GetTexture(surface), 0, 0, 16, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[3 * 16 + 2], 0xff0000ffu) << "drawn half";
    EXPECT_EQ(p[3 * 16 + 12], 0xff000000u) << "cleared half";
    // Drawing again after a read resolves again.
    ASSERT_TRUE(Surface_PushTarget(0, surface));
    ColourRect(8, 0, 16, 16, 0xff00ff00u);
    GR_Batch_Flush();
    Surface_PopTarget();
    free(p);
    p = GR_Texture_ReadPixels(Surface_GetTexture(surface), 0, 0, 16, 16);
    ASSERT_NE(p, nullptr);
    // Pixel (12, 3) was black in the first read. A resolved copy kept from then would still show
    // black here.
    EXPECT_EQ(p[3 * 16 + 12], 0xff00ff00u);
    free(p);
    Surface_Free(surface, true);
    GR_D3D_SetAALevel(0);
}

}  // namespace
