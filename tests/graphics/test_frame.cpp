/*
 * Checks what surrounds the drawing of a frame: clears and uploads on the recording device, view
 * bounds, render size, depth, state setters, display resets, frame pacing and the loss of the
 * device. Most tests start a headless display, call the graphics functions or the script builtins,
 * and then read the device's records or the display's state. The main window, the version flag and
 * the pacing counts are global, so the order of calls within a test matters and some values are
 * put back before it goes on. The first two tests use a recording device directly, without a
 * display.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/display.h"
#include "graphics/draw_quads.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_builtins.h"
#include "graphics/graphics_internal.h"
#include "graphics/matrix.h"
#include "graphics/null/recording_device.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics_test_support.h"
#include "platform/window.h"
#include "script/builtins.h"
#include "script/value.h"

namespace {
// A cleared render target reads back as its clear colour, a write over part of it keeps the rest
// of that colour, and the next clear covers the write.
TEST(GraphicsFrame, RecordedClearsReadBackUnderLaterWrites) {
    RecordingDevice device;
    device.SetRecording(true);
    DeviceTextureDesc desc{8, 4, 1, TEXTURE_KIND_RGBA8, true, false};
    uint32_t target = device.CreateTexture(desc);
    ASSERT_NE(target, 0u);
    // One colour target and three empty places; the same texture is given as the second argument
    // too.
    const uint32_t targets[4] = {target, 0, 0, 0};
    device.SetRenderTargets(targets, target);
    auto read = [&] {
        // Filled with a value that no pixel is expected to have, so a pixel the read leaves out is
        // noticed.
        std::vector<uint32_t> out(8 * 4, 0xdeadbeefu);
        EXPECT_TRUE(device.ReadTexture(target, 0, 0, 8, 4, out.data()));
        return out;
    };
    const float red[4] = {1, 0, 0, 1};
    device.ClearTargets(true, red, false);
    // Red is in the lowest byte and alpha in the highest, so opaque red reads as 0xff0000ff.
    EXPECT_EQ(read(), std::vector<uint32_t>(32, 0xff0000ffu));
    const uint32_t block[2] = {7, 9};
    // A block two pixels wide and one high at x 3, y 1. With eight pixels to a row it lands at 1 *
    // 8 + 3 = 11 and at 12.
    device.UploadTexture(target, 0, 3, 1, 2, 1, block);
    std::vector<uint32_t> expected(32, 0xff0000ffu);
    expected[1 * 8 + 3] = 7;
    expected[1 * 8 + 4] = 9;
    EXPECT_EQ(read(), expected);
    const float clear[4] = {0, 0, 1, 0.5f};
    device.ClearTargets(true, clear, false);
    // Half alpha is 127.5 of 255 and rounds to 0x80; full blue is the third byte from the bottom.
    // The two pixels written before must be covered as well.
    EXPECT_EQ(read(), std::vector<uint32_t>(32, 0x80ff0000u));
    device.ClearTargets(false, nullptr, true);
    EXPECT_EQ(read(), std::vector<uint32_t>(32, 0x80ff0000u)) << "a depth-only clear leaves the colour";
}

// A texture's first upload of all of it becomes its block at once; it must read back, and take
// later part uploads, as one that was first filled and then written over a row at a time does:
// a plain texture, a cleared render target and a texture with a pixel source each way.
TEST(GraphicsFrame, AWholeFirstUploadReadsBackAsTheUploadRowByRow) {
    constexpr int W = 5, H = 3;
    std::vector<uint32_t> picture(W * H);
    // Every pixel gets another value, from 0x01020304 to fifteen times that, which still fits in
    // 32 bits, so a shifted row or column cannot pass.
    for (int i = 0; i < W * H; ++i) picture[i] = 0x01020304u * (uint32_t)(i + 1);
    const uint32_t patch[2] = {0xaau, 0xbbu};
    struct Case {
        const char* name;
        bool renderTarget, cleared, sourced;
    };
    const Case cases[] = {
        {"a plain texture", false, false, false},
        {"a cleared render target", true, true, false},
        {"a texture with a pixel source", false, false, true},
    };
    // Gives one plain value for each pixel. The upload covers the whole texture, so this value
    // turning up in the result would mean that the source was asked too late and overwrote it.
    auto source = [](const void*, uint32_t* out, int w, int h) {
        for (int i = 0; i < w * h; ++i) out[i] = 0x77u;
        return true;
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> read[2];
        // Round 0 uploads row by row, round 1 in one piece, each on a fresh device so that nothing
        // is carried over.
        for (int whole = 0; whole < 2; ++whole) {
            RecordingDevice device;
            device.SetRecording(true);
            DeviceTextureDesc desc{W, H, 1, TEXTURE_KIND_RGBA8, c.renderTarget, false};
            uint32_t texture = device.CreateTexture(desc);
            ASSERT_NE(texture, 0u) << c.name;
            if (c.cleared) {
                const uint32_t targets[4] = {texture, 0, 0, 0};
                device.SetRenderTargets(targets, texture);
                const float green[4] = {0, 1, 0, 1};
                device.ClearTargets(true, green, false);
            }
            if (c.sourced) device.SetPixelSource(texture, source, nullptr, false);
            if (whole) {
                device.UploadTexture(texture, 0, 0, 0, W, H, picture.data());
            } else {
                for (int row = 0; row < H; ++row)
                    device.UploadTexture(texture, 0, 0, row, W, 1, picture.data() + row * W);
            }
            // The patch ends at the last pixel of the last row, x 3 and 4 of row 2, which are
            // indices 13 and 14. A block with the wrong size or row length would show here.
            device.UploadTexture(texture, 0, 3, 2, 2, 1, patch);
            read[whole].assign(W * H, 0xdeadbeefu);
            EXPECT_TRUE(device.ReadTexture(texture, 0, 0, W, H, read[whole].data())) << c.name;
        }
        // One expected picture serves all three cases: neither the clear colour nor the source's
        // value may remain once the whole picture has been uploaded.
        std::vector<uint32_t> expected = picture;
        expected[2 * W + 3] = patch[0];
        expected[2 * W + 4] = patch[1];
        EXPECT_EQ(read[0], expected) << c.name;
        EXPECT_EQ(read[1], expected) << c.name;
    }
}

TEST(GraphicsFrame, ViewBoundsTruncateTowardZero) {
    struct Case {
        const char* name;
        float x, y, w, h, angle;
        int left, top, right, bottom;
    };
    // The quarter turn keeps the centre (50, 25) and swaps the half sizes to 25 and 50, so the box
    // runs from 25 to 75 across and from -25 to 75 down. At 30 degrees a 10 x 10 box reaches 5 *
    // (0.866 + 0.5) = 6.83 from its centre: with the centre at y 5 that is -1.83 to 11.83, cut to
    // -1 and 11. Values past a billion are held there before they become int, because converting a
    // float outside the int range is undefined.
    const Case cases[] = {
        {"below the angle threshold", 10, 20, 100, 50, 0.0005f, 9, 19, 110, 70},
        {"unrotated at the origin", 0, 0, 100, 50, 0, 0, 0, 100, 50},
        {"half turn: no margin", 0, 0, 100, 50, 180, 0, 0, 100, 50},
        // cos 90° in single precision is a hair above 0, so the left edge truncates to 24.
        {"quarter turn swaps the box round its centre", 0, 0, 100, 50, 90, 24, -25, 75, 75},
        {"negative start truncates up", -10.5f, -3.2f, 20, 20, 0, -11, -4, 10, 17},
        // A view far outside any room stays within a billion pixels each way.
        {"an area past the int range", -3e29f, 5e12f, 1e30f, 10, 0, -1000000000, 1000000000, 1000000000,
         1000000000},
        {"a rotated one too", -3e29f, 0, 10, 10, 30, -1000000000, -1, -1000000000, 11},
    };
    for (const Case& c : cases) {
        GR_SetViewBounds(c.x, c.y, c.w, c.h, c.angle);
        int b[4];
        GR_GetViewBounds(b);
        EXPECT_EQ(b[0], c.left) << c.name;
        EXPECT_EQ(b[1], c.top) << c.name;
        EXPECT_EQ(b[2], c.right) << c.name;
        EXPECT_EQ(b[3], c.bottom) << c.name;
    }
}

TEST(GraphicsFrame, TheDefault2DViewMapsRoomPixelsOntoTheTarget) {
    HeadlessDisplay display(200, 100);
    float wvp[16], p[3];
    GR_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, wvp);
    // Top-left of the room is the top-left of the target (clip y +1 is the top row).
    Matrix_TransformPoint(wvp, 0, 0, 0, p);
    EXPECT_NEAR(p[0], -1, 1e-5);
    EXPECT_NEAR(p[1], 1, 1e-5);
    // The depth must lie strictly inside 0 to 1, or flat drawing at depth 0 would be clipped away.
    EXPECT_GT(p[2], 0);
    EXPECT_LT(p[2], 1);
    // The far corner of the room is the bottom right of the target. Room y grows downwards and
    // clip y upwards, hence the change of sign.
    Matrix_TransformPoint(wvp, 200, 100, 0, p);
    EXPECT_NEAR(p[0], 1, 1e-5);
    EXPECT_NEAR(p[1], -1, 1e-5);
}

TEST(GraphicsFrame, RenderSizeIsClampedAndARepeatChangesNothing) {
    HeadlessDisplay display(64, 48);
    // A size larger than the display is cut down to it on each side: 64 by 48.
    GR_SetRenderSize(1000, 1000);
    int w, h;
    GR_GetRenderSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);

    GR_SetRenderSize(32, 16);
    int vp[4];
    GR_GetDeviceViewport(vp);
    // Setting a new render size also sets the viewport to the whole of it.
    EXPECT_EQ(vp[2], 32);
    EXPECT_EQ(vp[3], 16);
    // An open batch survives asking for the same size again: no flush happens.
    VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 3);
    memset(v, 0, 3 * sizeof *v);
    display.device->ClearRecords();
    // A viewport that differs from the render size serves as a marker: had the second call done
    // its work again, the width would be back at 32.
    GR_SetViewport(0, 0, 5, 5);
    GR_SetRenderSize(32, 16);
    GR_GetDeviceViewport(vp);
    EXPECT_EQ(vp[2], 5) << "the same render size again leaves the viewport";
}

TEST(GraphicsFrame, DrawingDepthIsKeptOnlyWhereItCounts) {
    HeadlessDisplay display;
    Graphics_SetDepth(50);
    // Outside 3D mode and without the version flag the depth asked for is dropped, not kept for
    // later.
    EXPECT_EQ(Graphics_GetDepth(), 0.0f) << "2D without version-2 data";
    Graphics_Set3DMode(true);
    Graphics_SetDepth(20000);
    // Depths are held within 16000 either way.
    EXPECT_EQ(Graphics_GetDepth(), 16000.0f);
    Graphics_SetDepth(-20000);
    EXPECT_EQ(Graphics_GetDepth(), -16000.0f);
    EXPECT_EQ(GPUState_GetRenderState(RS_ZENABLE), 1u) << "3D mode turns the depth test on";
    Graphics_Set3DMode(false);
    // With this flag set, a depth counts in 2D as well. The flag is global, so it is cleared again
    // at the end for the tests that follow.
    g_Version2 = true;
    Graphics_SetDepth(-40);
    EXPECT_EQ(Graphics_GetDepth(), -40.0f);
    g_Version2 = false;
}

TEST(GraphicsFrame, LegacySettersWriteTheirStates) {
    HeadlessDisplay display;
    struct BlendCase {
        int mode;
        uint32_t src, dest;
    };
    // Mode 9 does not exist and gets the factors of mode 0. The alpha factors are set along with
    // the colour factors in each mode.
    for (const BlendCase& c : {BlendCase{0, 5, 6}, BlendCase{1, 5, 2}, BlendCase{2, 5, 4}, BlendCase{3, 1, 4},
                               BlendCase{9, 5, 6}}) {
        GR_SetBlendMode(c.mode);
        EXPECT_EQ(GPUState_GetRenderState(RS_SRCBLEND), c.src) << "mode " << c.mode;
        EXPECT_EQ(GPUState_GetRenderState(RS_DESTBLEND), c.dest) << "mode " << c.mode;
        EXPECT_EQ(GPUState_GetRenderState(RS_SRCBLENDALPHA), c.src) << "mode " << c.mode;
        EXPECT_EQ(GPUState_GetRenderState(RS_DESTBLENDALPHA), c.dest) << "mode " << c.mode;
    }

    GR_SetFog(true, 0x123456, 70000, 100);
    // 70000 - 65536 = 4464. A value whose low half is 32768 or more would come out negative.
    EXPECT_EQ(GPUState_GetRenderStateFloat(RS_FOGSTART), 4464.0f) << "only the low 16 bits, signed";
    EXPECT_EQ(GPUState_GetRenderState(RS_FOGMODE), 3u);
    // The colour is given without alpha, and the top byte is filled with 0xff.
    EXPECT_EQ(GPUState_GetRenderState(RS_FOGCOLOR), 0xff123456u);

    GR_SetColourWriteEnable(true, false, true, false);
    // Red is bit 0 and blue bit 2, 1 + 4 = 5; green and alpha are off.
    EXPECT_EQ(GPUState_GetRenderState(RS_COLORWRITEENABLE), 5u);

    GR_SetTextureInterpolation(false);
    // Stages run from 0 to 7, so 8 must be ignored instead of writing past the last one.
    GR_SetTextureInterpolationExt(8, true);
    for (int stage = 0; stage < 8; ++stage)
        EXPECT_EQ(GPUState_GetSamplerState(stage, SS_MINFILTER), 0u) << "stage 8 changes nothing; stage " << stage;
    GR_SetTextureInterpolationExt(3, true);
    EXPECT_EQ(GPUState_GetSamplerState(3, SS_MAGFILTER), 1u);
    // Setting a single stage does not change what the general query reports.
    EXPECT_FALSE(GR_GetTextureInterpolation());

    GR_SetTextureRepeat(true);
    // The general setter reaches the other stages too; stage 5 stands for them.
    EXPECT_EQ(GPUState_GetSamplerState(5, SS_ADDRESSV), 0u);
    EXPECT_TRUE(GR_GetTextureRepeat());
}

TEST(GraphicsFrame, ResetsCountDownThenApplyThePendingSize) {
    HeadlessDisplay display(320, 240);
    Graphics_BeginFrame();
    Graphics_EndFrame(true);
    EXPECT_EQ(display.device->presents, 1);
    EXPECT_EQ(display.device->lastSyncInterval, 0) << "no blanks to wait for: present at once";

    g_MainWindow.pendingWidth = 400;
    g_MainWindow.pendingHeight = 300;
    // Each frame's begin takes one off the counter, and the reset happens in the begin that
    // reaches zero. From 3, the first two frames still run at the old size.
    g_MainWindow.displayResetCounter = 3;
    for (int expected : {2, 1}) {
        Graphics_BeginFrame();
        EXPECT_EQ(g_MainWindow.displayResetCounter, expected);
        Graphics_EndFrame(true);
    }
    // One present from before the request and one from the frame at count 2. The frame at count 1
    // is drawn but not presented.
    EXPECT_EQ(display.device->presents, 2) << "the frame just before the reset is not shown";
    EXPECT_EQ(Display_GetWindowWidth(), 320);
    Graphics_BeginFrame();
    EXPECT_EQ(g_MainWindow.displayResetCounter, 0);
    EXPECT_EQ(Display_GetWindowWidth(), 400);
    EXPECT_EQ(Display_GetBackBufferHeight(), 300);
    EXPECT_EQ(display.device->backBufferWidth, 400);
    // Back to -1, which means that no size is waiting, so a later reset does not apply this one
    // again.
    EXPECT_EQ(g_MainWindow.pendingWidth, -1);
    int w, h;
    GR_GetRenderSize(&w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(GR_D3D_ScreenTexture()->width, 400) << "the game draws at the new size";
    Graphics_EndFrame(true);
}

// Calls the latest registration of a builtin with real arguments.
RValue CallBuiltin(const char* name, std::initializer_list<double> reals) {
    int id = -1;
    for (int i = Function_Count() - 1; i >= 0 && id < 0; --i)
        if (strcmp(Function_Get(i)->name, name) == 0) id = i;
    EXPECT_GE(id, 0) << name;
    std::vector<RValue> args;
    for (double r : reals) args.push_back(RValue_Real(r));
    RValue result = RValue_Undefined();
    Function_Get(id)->function(result, nullptr, nullptr, (int)args.size(), args.data());
    return result;
}

TEST(GraphicsWindowBuiltins, DisplayAndWindowRequests) {
    HeadlessDisplay display;
    // Registers the builtins that the calls below look up by name.
    InitGraphicsWindowFunctions();

    EXPECT_EQ(CallBuiltin("display_get_timing_method", {}).real, 1.0);
    CallBuiltin("display_set_timing_method", {2});
    EXPECT_EQ(CallBuiltin("display_get_timing_method", {}).real, 1.0) << "2 is no method";
    CallBuiltin("display_set_timing_method", {0});
    EXPECT_EQ(CallBuiltin("display_get_timing_method", {}).real, 0.0);
    // Set back to method 1, the value found at the start.
    CallBuiltin("display_set_timing_method", {1});

    CallBuiltin("display_reset", {4, 1});
    // The request for 4 samples falls back to none, yet the reset is still asked for, with a count
    // of 1.
    EXPECT_EQ(GR_D3D_GetAALevel(), 0) << "no device here offers 4 samples";
    EXPECT_EQ(g_MainWindow.displayResetCounter, 1);
    // Cleared so that the check on the zero-sided size below is not met by a count left over from
    // the reset.
    g_MainWindow.displayResetCounter = 0;

    CallBuiltin("window_set_size", {0, 600});
    EXPECT_EQ(g_MainWindow.pendingWidth, -1) << "a zero side does nothing at all";
    EXPECT_EQ(g_MainWindow.displayResetCounter, 0);
    CallBuiltin("window_set_size", {800, 600});
    EXPECT_EQ(g_MainWindow.pendingWidth, 800);
    // A change of window size waits ten frames, against one for display_reset.
    EXPECT_EQ(g_MainWindow.displayResetCounter, 10);

    CallBuiltin("window_set_min_width", {-5});
    // The minimum is stored as given, negative or not.
    EXPECT_EQ(g_MainWindow.minWidth, -5);
    CallBuiltin("window_set_visible", {0});
    // The window still reports itself as visible after the request to hide it.
    EXPECT_EQ(CallBuiltin("window_get_visible", {}).real, 1.0);
    CallBuiltin("window_set_colour", {(double)0x12345678});
    // A colour keeps its low 24 bits; the top byte 0x12 is dropped.
    EXPECT_EQ(CallBuiltin("window_get_colour", {}).real, (double)0x345678);
    CallBuiltin("window_set_cursor", {-20});
    EXPECT_EQ(CallBuiltin("window_get_cursor", {}).real, -20.0);
    EXPECT_EQ(CallBuiltin("display_get_orientation", {}).real, 0.0);
}

// Surfaces go with the display: a display reset and the graphics shut-down free each one and its
// texture, and the ids report as missing.
TEST(GraphicsFrame, DisplayResetAndShutDownFreeEverySurface) {
    HeadlessDisplay display(64, 48);
    int a = Surface_Create(16, 16, -1), b = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_Exists(a) && Surface_Exists(b));
    int texture = Surface_GetTexture(a);
    ASSERT_TRUE(GR_Texture_Exists(texture));
    // One surface is the current target when the reset comes, so the reset has to empty the target
    // stack as well as free the surfaces.
    ASSERT_TRUE(Surface_PushTarget(0, b));
    // With a count of 1 the next begin of a frame does the reset at once.
    g_MainWindow.displayResetCounter = 1;
    Graphics_BeginFrame();
    EXPECT_EQ(g_MainWindow.displayResetCounter, 0);
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_FALSE(Surface_Exists(b));
    EXPECT_EQ(Surface_Count(), 0);
    EXPECT_FALSE(GR_Texture_Exists(texture));
    EXPECT_EQ(Surface_StackDepth(), 0) << "a target that went is no longer drawn into";
    Graphics_EndFrame(false);

    int c = Surface_Create(4, 4, -1);
    texture = Surface_GetTexture(c);
    // Called directly while the display object still exists, so its destructor shuts the graphics
    // down once more afterwards; that has to work on a state already taken down.
    GR_Shutdown();
    EXPECT_FALSE(Surface_Exists(c));
    EXPECT_FALSE(GR_Texture_Exists(texture));
}

// Of the last 59 vertical-blank waits, 10 that took over 1.1 refresh periods send the frames back
// to sleep-based timing; older waits no longer count.
TEST(GraphicsPacing, TenLateBlankWaitsAmongTheLast59RevertToSleepTiming) {
    HeadlessDisplay display;
    ASSERT_EQ(Display_GetRefreshRate(), 60.0f);   // late is above 18333 microseconds
    std::string out = DebugOutputOf([] {
        // One period at 60 Hz is 16667 microseconds, and 1.1 of it is 18333.3. So 20000 is late
        // and 18333 just is not. 9 + 50 waits fill the window of 59 exactly.
        for (int i = 0; i < 9; ++i) Display_NoteVBlankWait(20000);
        for (int i = 0; i < 50; ++i) Display_NoteVBlankWait(18333);
    });
    EXPECT_EQ(Display_LateVBlankWaits(), 9);
    EXPECT_FALSE(Display_SleepFallback());
    Display_NoteVBlankWait(100);
    EXPECT_EQ(Display_LateVBlankWaits(), 8) << "the sixtieth wait drops the oldest";
    Display_NoteVBlankWait(20000);
    EXPECT_EQ(Display_LateVBlankWaits(), 8) << "a late one in, a late one out";
    EXPECT_EQ(out, "");

    // Two of the first nine late waits have dropped out already. These nine waits push out the
    // other seven and two punctual ones, which leaves only the late wait added just before.
    for (int i = 0; i < 9; ++i) Display_NoteVBlankWait(100);   // the first nine late waits are all out
    EXPECT_EQ(Display_LateVBlankWaits(), 1);
    out = DebugOutputOf([] {
        // Brings the count from 1 to 9, one short of the limit.
        for (int i = 0; i < 8; ++i) Display_NoteVBlankWait(20000);
    });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(Display_SleepFallback());
    // The tenth late wait sets off the switch. The message is printed, and the count starts again
    // from zero.
    out = DebugOutputOf([] { Display_NoteVBlankWait(19000); });
    EXPECT_EQ(out, "Vsync wait times out of bounds - reverting to sleep based timing\n");
    EXPECT_TRUE(Display_SleepFallback());
    EXPECT_EQ(Display_LateVBlankWaits(), 0);
}

// The paced present measures its wait for the blank: a display whose waits run long, or that
// refuses to wait at all, sends the frames back to sleep-based timing with its own line.
TEST(GraphicsPacing, PacedPresentsFallBackToSleepTiming) {
    {
        HeadlessDisplay display;
        display.device->refuseSyncIntervals = true;
        Graphics_SetFrameTiming(60, 1);
        std::string out = DebugOutputOf([] { GR_D3D_Present(); });
        EXPECT_EQ(out, "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
        EXPECT_TRUE(Display_SleepFallback());
        // The device was asked to wait for one blank and refused; the switch to sleep timing
        // follows from that refusal.
        EXPECT_EQ(display.device->lastSyncInterval, 1);
        GR_D3D_Present();
        EXPECT_EQ(display.device->lastSyncInterval, 0) << "sleep timing presents at once without vsync";
    }
    {
        HeadlessDisplay display;
        // 25000 is above the 18333 that count as late, so every measured wait is a late one and
        // ten of them are enough.
        display.device->presentWait = 25000;   // a blank and a half at 60 Hz
        Graphics_SetFrameTiming(20, 1);        // 50 ms frames: the pacing never finds itself late
        int presents = 0;
        std::string out = DebugOutputOf([&] {
            // The second condition ends the loop if the switch does not come, so the test fails
            // instead of hanging.
            while (!Display_SleepFallback() && presents < 30) {
                GR_D3D_Present();
                ++presents;
            }
        });
        EXPECT_TRUE(Display_SleepFallback());
        EXPECT_GE(presents, 10);
        EXPECT_EQ(out, "Vsync wait times out of bounds - reverting to sleep based timing\n");
        EXPECT_GE(Display_PacingTime(), 25000) << "the blank wait counts as pacing";
    }
    {
        HeadlessDisplay display;
        Graphics_SetFrameTiming(60, 1);
        // Twelve presents are more than the ten late waits it would take, so the display would
        // have switched if ordinary waits were counted as late.
        for (int i = 0; i < 12; ++i) GR_D3D_Present();
        EXPECT_FALSE(Display_SleepFallback()) << "waits within the period";
        EXPECT_EQ(display.device->lastSyncInterval, 1);
        EXPECT_EQ(Display_LateVBlankWaits(), 0);
    }
}

// A device the driver reset is made again at the present that finds it lost: textures come back
// from their sources at their next use, the screen texture and the batcher are there again, and
// surfaces are gone.
TEST(GraphicsDeviceLoss, ALostDeviceIsMadeAgainWithEverythingButSurfaces) {
    HeadlessDisplay display(64, 48);
    std::vector<uint32_t> pixels(4 * 4, 0xff0000ffu);
    int texture = GR_Texture_Create(4, 4, pixels.data(), (uint32_t)pixels.size() * 4);
    Graphics_BeginFrame();
    // Drawing the texture makes it on the first device, so the later draw has to make it a second
    // time.
    ASSERT_TRUE(GR_Texture_DrawSimple(texture, 0, 0));
    Graphics_EndFrame(true);
    int surface = Surface_Create(8, 8, -1);
    uint32_t generation = GR_D3D_DeviceGeneration();
    ASSERT_EQ(display.device->presents, 1);

    // The loss is not noticed when the frame begins; the present at its end finds it and makes the
    // device again.
    display.device->lost = true;
    Graphics_BeginFrame();
    std::string out = DebugOutputOf([] { Graphics_EndFrame(true); });
    EXPECT_EQ(out, "Graphics device lost - making it again\n");
    // The pointer kept in the display object is from before the loss, so the new device is fetched
    // and used from here on.
    RecordingDevice* fresh = RecordingDevice_Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->lost);
    EXPECT_NE(GR_D3D_DeviceGeneration(), generation);
    EXPECT_FALSE(Surface_Exists(surface));
    EXPECT_TRUE(GR_Texture_Exists(texture));
    ASSERT_NE(GR_D3D_ScreenTexture(), nullptr);

    // The new device is asked to record afresh, as the setting was made on the old one.
    fresh->SetRecording(true);
    Graphics_BeginFrame();
    ASSERT_TRUE(GR_Texture_DrawSimple(texture, 0, 0));
    Graphics_EndFrame(true);
    EXPECT_EQ(fresh->presents, 1);
    ASSERT_FALSE(fresh->draws.empty());
    // The first draw recorded is the quad, and the last is the copy of the screen texture to the
    // back buffer, which is render target 0.
    const RecordedDraw& quad = fresh->draws.front();
    const RecordingDevice::Texture* made = fresh->FindTexture(quad.texture);
    ASSERT_NE(made, nullptr) << "the texture was made on the new device";
    ASSERT_FALSE(made->pixels.empty());
    EXPECT_EQ(made->pixels[0], 0xff0000ffu) << "from its own pixels";
    const RecordedDraw& blit = fresh->draws.back();
    EXPECT_EQ(blit.renderTarget, 0u) << "the screen texture reaches the back buffer";
    EXPECT_NE(fresh->FindTexture(blit.texture), nullptr);
}
}  // namespace
