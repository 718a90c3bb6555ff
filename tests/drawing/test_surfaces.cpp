// Surfaces on the recording device: ids, the target stack and its limits, reads, saves and the
// builtins' errors.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "drawing/drawing_test_support.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"
#include "graphics/texture.h"

namespace {
const char* const FULL = "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().";
const char* const FULL_TARGETS =
    "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().";

void Fill(int surface, const std::vector<uint32_t>& pixels) {
    DeviceTexture* t = GR_Texture_GetHandle(Surface_GetTexture(surface));
    ASSERT_NE(t, nullptr);
    GR_D3D_WriteTexturePixels(pixels.data(), t, 0, 0, Surface_GetWidth(surface), Surface_GetHeight(surface));
}

void ResetAll() {
    while (Surface_StackDepth() > 0) Call("surface_reset_target");
}

TEST(Surfaces, IdsComeFromACounter) {
    DrawingDisplay display;
    EXPECT_EQ(Call("surface_create", {8, 8}).Real(), 0);
    EXPECT_EQ(Call("surface_create", {8, 8}).Real(), 1);
    Call("surface_free", {0});
    EXPECT_FALSE(Surface_Exists(0));
    EXPECT_EQ(Call("surface_create", {8, 8}).Real(), 2) << "a freed id is not reused";
    EXPECT_EQ(Call("surface_get_width", {2}).Real(), 8);
    EXPECT_EQ(Call("surface_get_width", {0}).Real(), -1);
    Errors errors;
    Call("surface_create", {0, 8}, &errors);
    EXPECT_TRUE(errors.Raised("Can't create a surface with either a width or height of 0"));
}

TEST(Surfaces, TheStackHoldsSeventeenEntries) {
    DrawingDisplay display;
    int s = (int)Call("surface_create", {8, 8}).Real();
    int top = GR_RenderTargetTop();
    for (int i = 0; i < 17; ++i) {
        Errors errors;
        EXPECT_EQ(Call("surface_set_target", {s}, &errors).v.real, 1) << "push " << i + 1;
        EXPECT_TRUE(errors.None()) << "push " << i + 1;
    }
    EXPECT_EQ(GR_RenderTargetTop(), top + 1) << "the same surface again changes no render target";
    Errors errors;
    EXPECT_EQ(Call("surface_set_target", {s}, &errors).v.real, 0);
    EXPECT_TRUE(errors.Raised(FULL));
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Call("surface_reset_target").Real(), 1) << "pop " << i + 1;
    EXPECT_EQ(GR_RenderTargetTop(), top);
    Call("surface_reset_target", {}, &errors);
    EXPECT_TRUE(errors.Raised("Unbalanced surface stack. you are trying to pop a surface that has not been set."));
}

TEST(Surfaces, EightRenderTargetLevelsAboveTheWindow) {
    DrawingDisplay display;
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) ids.push_back((int)Call("surface_create", {4, 4}).Real());
    for (int i = 0; i < 8; ++i) {
        Errors errors;
        Call("surface_set_target", {ids[(size_t)i]}, &errors);
        EXPECT_TRUE(errors.None()) << "surface " << i + 1;
    }
    Errors errors;
    EXPECT_EQ(Call("surface_set_target", {ids[8]}, &errors).v.real, 0);
    EXPECT_TRUE(errors.Raised(FULL_TARGETS)) << "the ninth different surface";
    ResetAll();
    EXPECT_EQ(GR_RenderTargetTop(), 0);
    EXPECT_EQ(Call("surface_get_target").Real(), -1);
}

TEST(Surfaces, SetTargetPointsTheViewportAtTheSurfaceAndResetRestoresIt) {
    DrawingDisplay display;
    int s = (int)Call("surface_create", {16, 8}).Real();
    int before[4], during[4], after[4];
    GR_GetDeviceViewport(before);
    Call("surface_set_target", {s});
    GR_GetDeviceViewport(during);
    EXPECT_EQ(Call("surface_get_target").Real(), s);
    Call("surface_reset_target");
    GR_GetDeviceViewport(after);
    EXPECT_EQ(during[2], 16);
    EXPECT_EQ(during[3], 8);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << "viewport field " << i;
    float view[5];
    GR_GetViewArea(view);
    EXPECT_EQ(view[2], 64);
}

TEST(Surfaces, ATargetTheDeviceCannotMakeIsRefusedQuietly) {
    DrawingDisplay display;
    int s = (int)Call("surface_create", {20000, 8}).Real();
    Errors errors;
    EXPECT_EQ(Call("surface_set_target", {s}, &errors).v.real, 0);
    EXPECT_TRUE(errors.None());
    EXPECT_EQ(Surface_StackDepth(), 0) << "nothing to reset";
}

TEST(Surfaces, ASurfaceInUseIsNeitherFreedNorResized) {
    DrawingDisplay display;
    int s = (int)Call("surface_create", {8, 8}).Real();
    Call("surface_set_target", {s});
    Errors errors;
    Call("surface_free", {s}, &errors);
    EXPECT_TRUE(errors.Reported(
        "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
        "stack."))
        << errors.reported;
    EXPECT_TRUE(Surface_Exists(s));
    errors = Errors{};
    Call("surface_resize", {s, 4, 4}, &errors);
    EXPECT_TRUE(errors.Reported("It can not be resized until it has been removed from the surface stack."));
    Call("surface_reset_target");
    errors = Errors{};
    Call("surface_free", {s}, &errors);
    EXPECT_TRUE(errors.None());
    EXPECT_FALSE(Surface_Exists(s));
}

TEST(Surfaces, ResizeBounds) {
    DrawingDisplay display;
    int s = (int)Call("surface_create", {8, 8}).Real();
    Errors errors;
    EXPECT_EQ(Call("surface_resize", {s, 8193, 8}, &errors).Real(), 0);
    EXPECT_TRUE(errors.Reported("Invalid surface dimensions"));
    EXPECT_EQ(Call("surface_resize", {s, 8192, 8}).Real(), 1);
    EXPECT_EQ(Surface_GetWidth(s), 8192);
    errors = Errors{};
    Call("surface_resize", {77, 8, 8}, &errors);
    EXPECT_TRUE(errors.Reported("Surface does not exist"));
}

TEST(Surfaces, PixelsReadBack) {
    DrawingDisplay display;
    int s = (int)Call("surface_create", {8, 8}).Real();
    std::vector<uint32_t> pixels(64);
    for (int i = 0; i < 64; ++i) pixels[(size_t)i] = 0xff000000u | (uint32_t)i * 0x030201u;
    pixels[3 * 8 + 2] = 0xff00ff00u;
    Fill(s, pixels);
    EXPECT_EQ(Call("surface_getpixel", {s, 2, 3}).Real(), 65280);
    EXPECT_EQ(Call("surface_getpixel_ext", {s, 2, 3}).Real(), (double)0xff00ff00u);
    Errors errors;
    EXPECT_EQ(Call("surface_getpixel", {99, 0, 0}, &errors).Real(), 0);
    EXPECT_TRUE(errors.Reported("Trying to use non-existing surface."));

    // A grab reaching two columns past the left edge: those columns are transparent black.
    std::unique_ptr<CBitmap32> grab(Surface_GrabBitmap(s, -2, 0, 4, 4));
    ASSERT_NE(grab, nullptr);
    ASSERT_EQ(grab->GetWidth(), 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(grab->Pixels()[y * 4 + 0], 0u);
        EXPECT_EQ(grab->Pixels()[y * 4 + 1], 0u);
        EXPECT_EQ(grab->Pixels()[y * 4 + 2], pixels[(size_t)y * 8]);
        EXPECT_EQ(grab->Pixels()[y * 4 + 3], pixels[(size_t)y * 8 + 1]);
    }
}

TEST(Surfaces, ASavedSurfaceLoadsBackIdentical) {
    DrawingDisplay display;
    TempSaveArea save;
    int s = (int)Call("surface_create", {6, 5}).Real();
    std::vector<uint32_t> pixels(30);
    for (int i = 0; i < 30; ++i) pixels[(size_t)i] = 0x11223344u * (uint32_t)(i + 1) ^ 0x5a000000u;
    Fill(s, pixels);
    Call("surface_save", {s, "out/surface.png"});
    std::ifstream in(save.Path("out/surface.png"), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w, h;
    uint32_t* back = Image_DecodePNG(file.data(), file.size(), &w, &h, false);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(w, 6);
    ASSERT_EQ(h, 5);
    EXPECT_EQ(memcmp(back, pixels.data(), 30 * 4), 0) << "every pixel, alpha included";
    free(back);

    Call("surface_save_part", {s, "out/part.png", 4, 3, 2, 2});
    std::ifstream part(save.Path("out/part.png"), std::ios::binary);
    std::vector<uint8_t> partFile((std::istreambuf_iterator<char>(part)), std::istreambuf_iterator<char>());
    back = Image_DecodePNG(partFile.data(), partFile.size(), &w, &h, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[3], pixels[4 * 6 + 5]);
    free(back);
}

TEST(Surfaces, DrawingAMissingSurfaceReportsOnce) {
    DrawingDisplay display;
    struct Case {
        const char* builtin;
        std::vector<Arg> args;
    };
    const Case cases[] = {
        {"draw_surface", {5, 0, 0}},
        {"draw_surface_ext", {5, 0, 0, 1, 1, 0, 0xffffff, 1}},
        {"draw_surface_stretched", {5, 0, 0, 10, 10}},
        {"draw_surface_part", {5, 0, 0, 2, 2, 0, 0}},
        {"draw_surface_tiled", {5, 0, 0}},
    };
    for (const Case& c : cases) {
        Errors errors;
        Call(c.builtin, c.args, &errors);
        EXPECT_TRUE(errors.Reported("Trying to use non-existing surface.")) << c.builtin;
    }
    EXPECT_TRUE(display.Draws().empty());
}

TEST(Surfaces, DrawingASurfaceUsesItsTexture) {
    DrawingDisplay display;
    int s = (int)Call("surface_create", {10, 4}).Real();
    Call("draw_surface_stretched", {s, 5, 6, 20, 8});
    std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 5);
    EXPECT_FLOAT_EQ(v[2].x, 25);
    EXPECT_FLOAT_EQ(v[2].y, 14);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f) << "a surface's texture is its exact size";
}
}  // namespace
