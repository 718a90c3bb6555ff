/*
 * Sets render and sampler states on a headless display whose device records what it is given, then
 * checks those records and the values read back. A changed state stays pending until a batch flush
 * hands it down, so the order is set, queue vertices, flush, look. Where a test queues and flushes
 * twice, the check reads what holds after the second flush, when nothing from start-up or from the
 * setters is still waiting. Each test, and each case in the blend and fog tables, builds a new
 * display, so records start afresh.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/buffer.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/gpu_state.h"
#include "graphics_test_support.h"

namespace {
// Queues two triangles (6 vertices) without a texture and sends nothing itself; the caller has to
// flush. The vertices are zeroed because the tests look at state, not at pixels.
void DrawOneQuad() {
    VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 6);
    memset(v, 0, 6 * sizeof *v);
}

TEST(GraphicsGpuState, ChangeAndChangeBackLeavesNothingPending) {
    HeadlessDisplay display;
    WarmUpBatcher();
    DrawOneQuad();
    GR_Batch_Flush();   // whatever start-up left pending is handed down here
    // The counts checked at the end, one draw and no blend sets, must cover only what follows, so
    // the warm-up's records are dropped here.
    display.device->ClearRecords();
    ASSERT_FALSE(GPUState_AnyDirty());
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 0);
    EXPECT_TRUE(GPUState_AnyDirty());
    // Dirtiness means differing from what was last handed down, not that a setter ran. The state
    // was 1 before the change to 0, so going back to 1 leaves nothing to send.
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
    EXPECT_FALSE(GPUState_AnyDirty());

    DrawOneQuad();
    DrawOneQuad();
    GR_Batch_Flush();
    EXPECT_EQ(display.device->draws.size(), 1u) << "a toggle inside a batch must not split it";
    EXPECT_EQ(display.device->blendSets, 0) << "nothing reached the device";
}

TEST(GraphicsGpuState, StateStackOverflowAndUnderflow) {
    HeadlessDisplay display;
    for (int i = 0; i < 32; ++i) {
        // Each saved set carries its own number: push i stores i, so the pops below can tell which
        // entry came back.
        GPUState_SetRenderState(RS_ALPHAREF, (uint32_t)i);
        GPUState_Push();
    }
    EXPECT_EQ(GPUState_StackCount(), 32);
    // This value is current when the 33rd push is refused, so it is saved nowhere: the first pop
    // below brings back 31, not 99.
    GPUState_SetRenderState(RS_ALPHAREF, 99);
    std::string out = DebugOutputOf([] { GPUState_Push(); });
    EXPECT_EQ(out, "GPU state stack has run out of space\n");
    EXPECT_EQ(GPUState_StackCount(), 32);

    // Pops restore the saved sets in reverse order.
    for (int i = 31; i >= 0; --i) {
        GPUState_Pop();
        EXPECT_EQ(GPUState_GetRenderState(RS_ALPHAREF), (uint32_t)i) << "pop restoring push " << i;
    }
    // The last pop of the loop already left 0 here. Setting 77 first shows that the refused pop
    // really writes entry 0 back instead of leaving the state alone.
    GPUState_SetRenderState(RS_ALPHAREF, 77);
    out = DebugOutputOf([] { GPUState_Pop(); });
    EXPECT_EQ(out, "Attempting to drop below bottom of GPU state stack\n");
    EXPECT_EQ(GPUState_GetRenderState(RS_ALPHAREF), 0u) << "an empty stack restores entry 0 again";
    EXPECT_EQ(GPUState_StackCount(), 0);
}

TEST(GraphicsGpuState, OutOfRangeIdsReadAsZero) {
    HeadlessDisplay display;
    // State ids end at 35, so 36 is the first one past the end.
    EXPECT_EQ(GPUState_GetRenderState(36), 0u);
    EXPECT_EQ(GPUState_GetRenderState(-1), 0u);
    EXPECT_EQ(GPUState_GetSamplerState(8, 0), 0u);
    EXPECT_EQ(GPUState_GetSamplerState(0, 10), 0u);
    // A valid id on a valid stage reads a non-zero value, which shows that the zeros above come
    // from the range check.
    EXPECT_EQ(GPUState_GetSamplerState(0, SS_MAXANISO), 16u);
}

// The numbers scripts give reach the device normalised: invalid ones fall back and
// colour factors stand in for their alpha twins.
TEST(GraphicsGpuState, StateNumbersAreNormalisedForTheDevice) {
    struct Case {
        const char* name;
        int state;
        uint32_t value;
        int expected;
        // Pointer to member: it names the recorded blend field that the case checks, so one loop
        // serves source, destination, colour and alpha.
        int BlendDesc::*blendField;
    };
    const Case blendCases[] = {
        {"source colour as alpha factor", RS_SRCBLENDALPHA, 3, 5, &BlendDesc::srcAlpha},
        {"inverse source colour as alpha", RS_DESTBLENDALPHA, 4, 6, &BlendDesc::destAlpha},
        {"destination colour as alpha", RS_SRCBLENDALPHA, 9, 7, &BlendDesc::srcAlpha},
        {"inverse destination colour as alpha", RS_SRCBLENDALPHA, 10, 8, &BlendDesc::srcAlpha},
        {"factor 12 means zero", RS_SRCBLEND, 12, 1, &BlendDesc::src},
        {"factor 0 means zero", RS_DESTBLEND, 0, 1, &BlendDesc::dest},
        {"blend factor is kept", RS_DESTBLEND, 14, 14, &BlendDesc::dest},
        {"source colour stays for colour", RS_SRCBLEND, 3, 3, &BlendDesc::src},
    };
    for (const Case& c : blendCases) {
        HeadlessDisplay display;
        GPUState_SetRenderState(c.state, c.value);
        DrawOneQuad();
        GR_Batch_Flush();
        DrawOneQuad();
        GR_Batch_Flush();
        ASSERT_EQ(display.device->draws.size(), 2u) << c.name;
        // For example, 3 set as the source alpha factor must be recorded as 5, while 3 set as the
        // source colour factor stays 3: the swap applies to the alpha slots alone.
        EXPECT_EQ(display.device->draws[1].blend.*c.blendField, c.expected) << c.name;
    }

    HeadlessDisplay display;
    // These settings can share one display and one draw because each lands in a field of its own,
    // apart from the three filters, which are checked together.
    GPUState_SetRenderState(RS_ZFUNC, 0);
    GPUState_SetRenderState(RS_STENCILFUNC, 9);
    GPUState_SetRenderState(RS_STENCILPASS, 12);
    GPUState_SetRenderState(RS_STENCILFAIL, 3);
    GPUState_SetSamplerState(0, SS_MIPFILTER, 2);
    GPUState_SetSamplerState(0, SS_MINFILTER, 0);
    GPUState_SetSamplerState(0, SS_MAGFILTER, 0);
    GR_Batch_Flush();
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_TEXTURED, 3);
    memset(v, 0, 3 * sizeof *v);
    GR_Batch_Flush();
    const RecordedDraw& d = display.device->draws.back();
    EXPECT_EQ(d.depthStencil.depthFunc, 8) << "comparison 0 means always";
    EXPECT_EQ(d.depthStencil.func, 8) << "comparison 9 means always";
    EXPECT_EQ(d.depthStencil.passOp, 1) << "stencil operation 12 means keep";
    EXPECT_EQ(d.depthStencil.failOp, 3);
    EXPECT_TRUE(d.sampler0.anisotropic) << "mip filter 2 is anisotropic whatever min and mag say";
}

TEST(GraphicsGpuState, SamplerChangesOnEveryStageReachTheDevice) {
    HeadlessDisplay display;
    DeviceTexture* t = GR_D3D_CreateTexture(4, 4, 0, 0, TEXTURE_KIND_RGBA8);
    GR_SetTexture(7, t);
    GR_Batch_Flush();
    DrawOneQuad();
    GR_Batch_Flush();   // the first draw hands down what binding the texture flagged
    // Changed only after the binding has been flushed, so the dirty flag checked next can come
    // from nothing but this sampler state.
    GPUState_SetSamplerState(7, SS_ADDRESSU, 0);
    EXPECT_TRUE(GPUState_AnyDirty());
    DrawOneQuad();
    GR_Batch_Flush();
    DrawOneQuad();
    GR_Batch_Flush();
    EXPECT_FALSE(display.device->samplers[7].clampU) << "stage 7 follows at the next flush";
    // Freed while the display still exists. The checks above are EXPECTs, which carry on after a
    // failure, so this line is reached either way.
    GR_D3D_FreeTexture(t);
}

TEST(GraphicsGpuState, FogScaleAndPixelConstants) {
    struct Case {
        // The scale is 1 / (end - start) when end lies beyond start, so 0 to 100 gives 0.01;
        // otherwise it is 1.
        float start, end, expectedScale;
    };
    const Case cases[] = {
        {10, 10, 1.0f},    // end = start: scale 1, no division by zero
        {20, 10, 1.0f},    // end before start
        {0, 100, 0.01f},
    };
    for (const Case& c : cases) {
        HeadlessDisplay display;
        GPUState_SetRenderState(RS_FOGENABLE, 1);
        GPUState_SetRenderStateFloat(RS_FOGSTART, c.start);
        GPUState_SetRenderStateFloat(RS_FOGEND, c.end);
        GPUState_SetRenderState(RS_FOGCOLOR, 0x00ff8000);   // blue 255, green 128, red 0
        DrawOneQuad();
        GR_Batch_Flush();
        DrawOneQuad();
        GR_Batch_Flush();
        const std::vector<uint8_t>& vs = display.device->constants[CONSTANTS_VS_MATERIAL];
        ASSERT_EQ(vs.size(), 16u);
        float scale;
        // The scale is the last of the four floats, at bytes 12 to 15. The size is asserted first
        // because this copy has no bounds check of its own.
        memcpy(&scale, vs.data() + 12, 4);
        EXPECT_FLOAT_EQ(scale, c.expectedScale) << c.start << ".." << c.end;
        const std::vector<uint8_t>& ps = display.device->constants[CONSTANTS_PS_MATERIAL];
        ASSERT_EQ(ps.size(), 32u);
        float rgb[3];
        // Red, green and blue follow one leading float, so they sit at bytes 4 to 15. The three
        // channels differ, so a swapped order would show.
        memcpy(rgb, ps.data() + 4, 12);
        EXPECT_FLOAT_EQ(rgb[0], 0.0f);
        EXPECT_NEAR(rgb[1], 128 / 255.0f, 1e-6);
        EXPECT_NEAR(rgb[2], 1.0f, 1e-6);
    }
}
}  // namespace

namespace {
// The render states go out as 35 little-endian words from state 1 on, at the buffer's position.
TEST(GraphicsGpuState, RenderStatesAreWrittenAsThirtyFiveWords) {
    HeadlessDisplay display;
    GPUState_SetRenderState(RS_ZENABLE, 1);
    GPUState_SetRenderState(RS_ALPHAREF, 0x80);
    GPUState_SetRenderStateFloat(RS_FOGEND, 2.5f);
    GPUState_SetRenderState(RS_DESTBLENDALPHA, 6);
    Buffer_Standard buffer(4, BUFFER_GROW, 4);
    // A start that is no multiple of four shows up any padding: the words must fill bytes 3 to 142
    // exactly.
    buffer.m_Position = 3;
    EXPECT_EQ(GPUState_WriteRenderStates(&buffer), 35);
    EXPECT_EQ(buffer.m_Position, 3 + 140) << "written unaligned, with nothing after";
    ASSERT_GE(buffer.m_Size, 143);
    for (int i = 1; i <= 35; ++i) {
        // State i starts at byte 3 + (i - 1) * 4, so state 1 is at 3 and state 35 at 139.
        const uint8_t* p = buffer.m_pData + 3 + (i - 1) * 4;
        // Built byte by byte, lowest first, so the check fixes the byte order in the buffer
        // whatever the host's own order is.
        uint32_t word = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        EXPECT_EQ(word, GPUState_GetRenderState(i)) << "state " << i;
    }
    auto wordAt = [&](int state) {
        uint32_t w;
        // Copied rather than read through a pointer, since these addresses are not aligned for a
        // 32-bit word.
        memcpy(&w, buffer.m_pData + 3 + (state - 1) * 4, 4);
        return w;
    };
    EXPECT_EQ(wordAt(RS_ZENABLE), 1u);
    EXPECT_EQ(wordAt(RS_ALPHAREF), 0x80u);
    float fogEnd;
    uint32_t bits = wordAt(RS_FOGEND);
    // A float state travels as its bit pattern, not as a converted integer. 2.5 has an exact
    // binary form, so plain equality holds.
    memcpy(&fogEnd, &bits, 4);
    EXPECT_EQ(fogEnd, 2.5f);
    EXPECT_EQ(wordAt(RS_DESTBLENDALPHA), 6u) << "the last word is state 35";
}
}  // namespace
