// Surfaces on the recording device: ids, the target stack and its limits, reads, saves and the
// builtins' errors.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/sprite.h"
#include "drawing/drawing_test_support.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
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

// A surface of random pixels of a few alphas, rectangles painted into it unblended, and what a
// sprite made from the whole of it must hold: the picture read back whole and smoothed whole.
struct NoisySurface {
    int s = -1, w, h;
    uint32_t colour;
    std::vector<uint32_t> start;
    NoisySurface(int width, int height, unsigned seed, uint32_t boxColour)
        : w(width), h(height), colour(boxColour), start((size_t)width * height) {
        s = (int)Call("surface_create", {w, h}).Real();
        std::mt19937 random(seed);
        const uint32_t alphas[] = {255, 255, 255, 0, 32, 64, 128, 200};
        for (uint32_t& p : start) p = alphas[random() % 8] << 24 | (uint32_t)(random() & 0xffffff);
        GR_D3D_WriteTexturePixels(start.data(), GR_Texture_GetHandle(Surface_GetTexture(s)), 0, 0, w, h);
    }
    void Box(int x1, int y1, int x2, int y2, double alpha) const {
        Call("surface_set_target", {s});
        GPUState_SetRenderState(RS_ALPHABLENDENABLE, 0);
        Call("draw_set_alpha", {alpha});
        Call("draw_set_colour", {(double)colour});
        Call("draw_rectangle", {x1, y1, x2, y2, 0});
        GR_Batch_Flush();
        Call("draw_set_alpha", {1});
        GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
        Call("surface_reset_target");
    }
    std::vector<uint32_t> Whole() const {
        uint32_t* read = Surface_ReadPixels(s, 0, 0, w, h);
        std::unique_ptr<CBitmap32> b(CBitmap32::CreateFromPixels(read, w, h));
        free(read);
        b->Smooth();
        return std::vector<uint32_t>(b->Pixels(), b->Pixels() + (size_t)w * h);
    }
};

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
// The recording device tells a reader which rows of a surface changed since its mark: the pixels
// its draws changed (not those drawn over with the value they held) and what its uploads reached,
// none when nothing did, every row for a mark of none or one it did not give last, and for a clear.
TEST(Surfaces, TheDeviceTellsTheRowsChangedSinceAMark) {
    DrawingDisplay display;
    const int w = 20, h = 16;
    int s = (int)Call("surface_create", {w, h}).Real();
    int width = 0, height = 0;
    uint64_t mark = 0, next = 0;
    std::vector<ChangedSpan> rows;
    // Runs of rows with the same changed columns: first row, last row, first column, last column.
    using Runs = std::vector<std::array<int, 4>>;
    auto runsOf = [](const std::vector<ChangedSpan>& spans) {
        Runs out;
        for (int y = 0; y < (int)spans.size(); ++y) {
            const ChangedSpan& c = spans[(size_t)y];
            if (!c.Any()) continue;
            if (!out.empty() && out.back()[1] == y - 1 && out.back()[2] == c.first && out.back()[3] == c.last) out.back()[1] = y;
            else out.push_back({y, y, c.first, c.last});
        }
        return out;
    };
    ASSERT_TRUE(Surface_ChangedRows(s, 0, &width, &height, &rows, &mark));
    EXPECT_EQ(std::make_tuple(width, height), std::make_tuple(w, h));
    EXPECT_EQ(runsOf(rows), (Runs{{0, h - 1, 0, w - 1}})) << "no mark yet";
    ASSERT_TRUE(Surface_ChangedRows(s, mark, &width, &height, &rows, &next));
    EXPECT_EQ(runsOf(rows), Runs{}) << "nothing drawn";
    mark = next;
    uint32_t* read = Surface_ReadPixels(s, 0, 0, w, h);
    const std::vector<uint32_t> before(read, read + w * h);
    free(read);
    Call("surface_set_target", {s});
    Call("draw_rectangle", {2, 3, 9, 5, 0});
    Call("draw_rectangle", {0, 12, 3, 16, 0});   // to the last row, from the first column
    Call("surface_reset_target");
    ASSERT_TRUE(Surface_ChangedRows(s, mark, &width, &height, &rows, &next));
    read = Surface_ReadPixels(s, 0, 0, w, h);
    std::vector<ChangedSpan> differ((size_t)h);
    for (int i = 0; i < w * h; ++i)
        if (read[i] != before[(size_t)i]) differ[(size_t)(i / w)].Add(i % w, i % w);
    free(read);
    EXPECT_EQ(runsOf(rows), runsOf(differ)) << "the pixels the two draws changed";
    EXPECT_EQ(runsOf(rows).size(), 2u);
    // A pixel drawn over with the value it holds has not changed: the first rectangle drawn again
    // changes nothing, and a red one reaching over another red one changes only what it adds.
    auto picture = [&] {
        uint32_t* p = Surface_ReadPixels(s, 0, 0, w, h);
        std::vector<uint32_t> out(p, p + w * h);
        free(p);
        return out;
    };
    auto differing = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        std::vector<ChangedSpan> out((size_t)h);
        for (int i = 0; i < w * h; ++i)
            if (a[(size_t)i] != b[(size_t)i]) out[(size_t)(i / w)].Add(i % w, i % w);
        return runsOf(out);
    };
    mark = next;
    Call("surface_set_target", {s});
    Call("draw_rectangle", {2, 3, 9, 5, 0});
    Call("surface_reset_target");
    ASSERT_TRUE(Surface_ChangedRows(s, mark, &width, &height, &rows, &next));
    EXPECT_EQ(runsOf(rows), Runs{}) << "a rectangle drawn again as it stands";
    std::vector<uint32_t> was = picture();
    Call("surface_set_target", {s});
    Call("draw_set_colour", {0x0000ff});
    Call("draw_rectangle", {1, 4, 5, 13, 0});
    Call("surface_reset_target");
    ASSERT_TRUE(Surface_ChangedRows(s, next, &width, &height, &rows, &mark));
    std::vector<uint32_t> now = picture();
    EXPECT_EQ(runsOf(rows), differing(was, now)) << "a red rectangle";
    Call("surface_set_target", {s});
    Call("draw_rectangle", {1, 8, 8, 10, 0});
    Call("draw_set_colour", {0xffffff});
    Call("surface_reset_target");
    ASSERT_TRUE(Surface_ChangedRows(s, mark, &width, &height, &rows, &next));
    EXPECT_EQ(runsOf(rows), differing(now, picture())) << "a red rectangle reaching over another";
    EXPECT_EQ(runsOf(rows), (Runs{{8, 9, 5, 7}})) << "only the columns it adds";
    const uint64_t stale = mark;
    mark = next;
    std::vector<uint32_t> part(3 * 2, 0xff0000ffu);
    GR_D3D_WriteTexturePixels(part.data(), GR_Texture_GetHandle(Surface_GetTexture(s)), 17, 7, 3, 2);
    ASSERT_TRUE(Surface_ChangedRows(s, mark, &width, &height, &rows, &next));
    EXPECT_EQ(runsOf(rows), (Runs{{7, 8, 17, 19}})) << "an upload at the right edge";
    ASSERT_TRUE(Surface_ChangedRows(s, stale, &width, &height, &rows, &mark));
    EXPECT_EQ(runsOf(rows), (Runs{{0, h - 1, 0, w - 1}})) << "a mark given before the last";
    Call("surface_set_target", {s});
    Call("draw_clear_alpha", {0, 0});
    Call("surface_reset_target");
    ASSERT_TRUE(Surface_ChangedRows(s, mark, &width, &height, &rows, &next));
    EXPECT_EQ(runsOf(rows), (Runs{{0, h - 1, 0, w - 1}})) << "a clear";
    EXPECT_FALSE(Surface_ChangedRows(99, 0, &width, &height, &rows, &next)) << "no such surface";
    // A surface made where a freed one was (its texture's handle taken again) knows no old mark.
    mark = next;
    Call("surface_free", {s});
    int again = (int)Call("surface_create", {w, h}).Real();
    ASSERT_TRUE(Surface_ChangedRows(again, mark, &width, &height, &rows, &next));
    EXPECT_EQ(runsOf(rows), (Runs{{0, h - 1, 0, w - 1}})) << "a new surface";
}

// A surface drawn with another surface still waiting for its own draws: taking the first one's
// changed rows runs the second's queue on the way, and each tells its own rows.
TEST(Surfaces, ChangedRowsOfASurfaceDrawnFromAnotherWaitingOne) {
    DrawingDisplay display;
    int small = (int)Call("surface_create", {10, 4}).Real(), large = (int)Call("surface_create", {20, 40}).Real();
    int width = 0, height = 0;
    uint64_t smallMark = 0, largeMark = 0, next = 0;
    std::vector<ChangedSpan> rows;
    ASSERT_TRUE(Surface_ChangedRows(small, 0, &width, &height, &rows, &smallMark));
    ASSERT_TRUE(Surface_ChangedRows(large, 0, &width, &height, &rows, &largeMark));
    Call("surface_set_target", {small});
    Call("draw_rectangle", {0, 1, 4, 3, 0});
    Call("surface_reset_target");
    Call("surface_set_target", {large});
    Call("draw_surface", {small, 6, 30});
    Call("surface_reset_target");
    ASSERT_TRUE(Surface_ChangedRows(large, largeMark, &width, &height, &rows, &next));
    ASSERT_EQ(rows.size(), 40u);
    // The small surface's rectangle, where it lands; the clear pixels about it change nothing.
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(rows[(size_t)y].Any(), y >= 31 && y < 33) << "row " << y;
        if (rows[(size_t)y].Any()) {
            EXPECT_EQ(std::make_pair(rows[(size_t)y].first, rows[(size_t)y].last), std::make_pair(6, 9)) << "row " << y;
        }
    }
    ASSERT_TRUE(Surface_ChangedRows(small, smallMark, &width, &height, &rows, &next));
    ASSERT_EQ(rows.size(), 4u);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(rows[(size_t)y].Any(), y >= 1 && y < 3) << "the small surface's row " << y;
}

// A smoothed sprite made from a whole surface, which reads only the rows changed since the last
// one, holds what smoothing the whole picture read back gives, and its collision mask and box are
// those of that picture: the surface uploaded whole, cut at its edges and corners, drawn by several
// draws between two sprites, uploaded in part, cleared, left as it was, and resized; the sprite
// before deleted or kept, and a kept one still holds its own picture after the surface changed.
TEST(Surfaces, ASpriteFromAWholeSurfaceHoldsTheWholeSmoothedPicture) {
    DrawingDisplay display;
    NoisySurface n(70, 30, 151, 0x40c020);
    const int s = n.s;
    int &w = n.w, &h = n.h;
    const std::vector<uint32_t>& start = n.start;
    auto box = [&](int x1, int y1, int x2, int y2, double alpha) { n.Box(x1, y1, x2, y2, alpha); };
    // What the whole path gives: the picture read back whole, smoothed whole.
    auto whole = [&] { return n.Whole(); };
    auto make = [&] { return (int)Call("sprite_create_from_surface", {s, 0, 0, w, h, 0, 1, 0, 0}).Real(); };
    auto check = [&](int sprite, const std::vector<uint32_t>& want, const char* what) {
        CSprite* sp = Sprite_Get(sprite);
        ASSERT_NE(sp, nullptr) << what;
        ASSERT_EQ(sp->bitmapCount, 1) << what;
        ASSERT_EQ(sp->bitmaps[0]->GetWidth(), w) << what;
        ASSERT_EQ(sp->bitmaps[0]->GetHeight(), h) << what;
        int wrong = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (sp->bitmaps[0]->Pixels()[i] != want[i] && ++wrong <= 3)
                ADD_FAILURE() << what << ": pixel " << i % w << ", " << i / w << " is " << std::hex
                              << sp->bitmaps[0]->Pixels()[i] << ", not " << want[i];
        Call("sprite_collision_mask", {sprite, 0, 0, 0, 0, 0, 0, 0, 0});
        sp = Sprite_Get(sprite);
        ASSERT_TRUE(sp->masks && sp->masks[0].data) << what;
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool solid = want[(size_t)y * w + x] >> 24 != 0;
                if (sp->masks[0].data[(size_t)y * w + x] != solid && ++wrong <= 3)
                    ADD_FAILURE() << what << ": mask at " << x << ", " << y << " is not " << solid;
                if (solid) {
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x), bottom = std::max(bottom, y);
                }
            }
        if (right < 0) left = top = right = bottom = 0;
        EXPECT_EQ(std::make_tuple(sp->bboxLeft, sp->bboxTop, sp->bboxRight, sp->bboxBottom),
                  std::make_tuple(left, top, right, bottom))
            << what;
    };
    int sprite = make();
    check(sprite, whole(), "uploaded whole");
    const struct {
        int x1, y1, x2, y2;
        double alpha;
    } cuts[] = {{0, 0, 69, 1, 0}, {0, 0, 2, 2, 0.25}, {67, 27, 69, 29, 0}, {68, 5, 69, 20, 0.125}, {10, 28, 40, 29, 0}};
    for (const auto& c : cuts) {
        box(c.x1, c.y1, c.x2, c.y2, c.alpha);
        Call("sprite_delete", {sprite});
        sprite = make();
        check(sprite, whole(), "cut at an edge, the sprite before deleted");
    }
    // Several draws between two sprites, the sprite before kept; then the surface changes again
    // and the kept sprite still holds its picture.
    box(5, 5, 20, 9, 0);
    box(15, 7, 30, 12, 0.5);
    box(0, 14, 69, 14, 0);
    const std::vector<uint32_t> kept = whole();
    int before = make();
    check(before, kept, "several draws, the sprite before kept");
    box(30, 0, 35, 29, 0);
    Call("sprite_delete", {sprite});
    sprite = make();
    check(sprite, whole(), "changed after a sprite was made");
    check(before, kept, "the sprite made before the change");
    Call("sprite_delete", {before});
    // An upload of part of it at a corner.
    std::vector<uint32_t> part(8 * 4, 0x20ffffffu);
    GR_D3D_WriteTexturePixels(part.data(), GR_Texture_GetHandle(Surface_GetTexture(s)), 0, 26, 8, 4);
    Call("sprite_delete", {sprite});
    sprite = make();
    check(sprite, whole(), "uploaded in part");
    // Nothing changed.
    const std::vector<uint32_t> same = whole();
    Call("sprite_delete", {sprite});
    sprite = make();
    check(sprite, same, "nothing changed");
    Call("surface_set_target", {s});
    Call("draw_clear_alpha", {0, 0});
    Call("surface_reset_target");
    Call("sprite_delete", {sprite});
    sprite = make();
    check(sprite, whole(), "cleared");
    // A grab of the surface's own size but one pixel in, between two whole ones: the memo it
    // filled holds another picture, and the next whole grab takes none of it for unchanged rows.
    const std::vector<uint32_t> noise(start.begin(), start.begin() + (size_t)w * h);
    GR_D3D_WriteTexturePixels(noise.data(), GR_Texture_GetHandle(Surface_GetTexture(s)), 0, 0, w, h);
    Call("sprite_delete", {sprite});
    sprite = make();
    check(sprite, whole(), "uploaded whole again");
    const int shifted = (int)Call("sprite_create_from_surface", {s, 1, 0, w, h, 0, 1, 0, 0}).Real();
    box(40, 10, 42, 11, 0);
    Call("sprite_delete", {sprite});
    sprite = make();
    check(sprite, whole(), "a few pixels drawn after a grab one pixel in");
    Call("sprite_delete", {shifted});
    // Resized: the picture of another size is read whole.
    ASSERT_TRUE(Call("surface_resize", {s, 40, 12}).Real() != 0);
    w = 40, h = 12;
    GR_D3D_WriteTexturePixels(start.data(), GR_Texture_GetHandle(Surface_GetTexture(s)), 0, 0, w, h);
    box(3, 3, 6, 6, 0);
    Call("sprite_delete", {sprite});
    sprite = make();
    check(sprite, whole(), "resized");
    Call("sprite_delete", {sprite});
}
// The mask of a sprite made from a whole surface, step by step as a carved terrain makes them:
// each step paints, may delete the sprite before, makes the sprite and may ask for its mask (of
// tolerance 0, or another, or twice). Each sprite's pixels, mask and box are what a sprite made
// from the picture read back whole would hold, however the steps before asked for theirs.
TEST(Surfaces, ASurfaceSpritesMaskFollowsEachChange) {
    DrawingDisplay display;
    const NoisySurface surface(200, 40, 1510, 0x2080c0);
    const int s = surface.s, w = surface.w, h = surface.h;
    auto box = [&](int x1, int y1, int x2, int y2, double alpha) { surface.Box(x1, y1, x2, y2, alpha); };
    auto whole = [&] { return surface.Whole(); };
    // The mask of the given tolerance (alpha bits above it) and its box, checked on the sprite.
    auto checkMask = [&](int sprite, const std::vector<uint32_t>& want, uint32_t tolerance, const std::string& what) {
        Call("sprite_collision_mask", {sprite, 0, 0, 0, 0, 0, 0, 0, (double)tolerance});
        CSprite* sp = Sprite_Get(sprite);
        ASSERT_TRUE(sp && sp->masks && sp->masks[0].data) << what;
        int wrong = 0, left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool solid = (want[(size_t)y * w + x] >> 24) > tolerance;
                if (sp->masks[0].data[(size_t)y * w + x] != solid && ++wrong <= 3)
                    ADD_FAILURE() << what << ": mask at " << x << ", " << y << " is not " << solid;
                if (solid) left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        if (right < 0) left = top = right = bottom = 0;
        EXPECT_EQ(std::make_tuple(sp->bboxLeft, sp->bboxTop, sp->bboxRight, sp->bboxBottom),
                  std::make_tuple(left, top, right, bottom))
            << what;
    };
    auto checkPixels = [&](int sprite, const std::vector<uint32_t>& want, const std::string& what) {
        CSprite* sp = Sprite_Get(sprite);
        ASSERT_TRUE(sp && sp->bitmapCount == 1 && sp->bitmaps[0]->GetWidth() == w && sp->bitmaps[0]->GetHeight() == h) << what;
        int wrong = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (sp->bitmaps[0]->Pixels()[i] != want[i] && ++wrong <= 3)
                ADD_FAILURE() << what << ": pixel " << i % w << ", " << i / w << " is " << std::hex << sp->bitmaps[0]->Pixels()[i];
    };
    enum Ask { NONE, ZERO, OTHER, OTHER_THEN_ZERO, ZERO_TWICE };
    const struct {
        int x1, y1, x2, y2;
        double alpha;
        bool deleteBefore;
        Ask ask;
    } steps[] = {
        {0, 0, 199, 1, 0, true, ZERO},         {60, 5, 70, 12, 0.25, true, ZERO},    {61, 5, 69, 12, 0, true, ZERO},
        {120, 20, 140, 30, 0, true, OTHER},    {130, 22, 135, 28, 0.5, true, ZERO},  {0, 30, 64, 39, 0, true, NONE},
        {190, 0, 199, 39, 0.125, true, ZERO},  {10, 10, 20, 20, 0, false, ZERO},     {15, 15, 25, 25, 0, true, ZERO},
        {100, 0, 110, 39, 1, true, OTHER_THEN_ZERO}, {101, 1, 108, 38, 0, true, ZERO}, {40, 15, 160, 16, 0, true, ZERO_TWICE},
        {41, 14, 159, 17, 0.25, true, ZERO},   {0, 0, 199, 39, 1, true, ZERO},       {50, 10, 60, 20, 0, true, ZERO},
    };
    int sprite = (int)Call("sprite_create_from_surface", {s, 0, 0, w, h, 0, 1, 0, 0}).Real();
    checkMask(sprite, whole(), 0, "first");
    std::vector<std::pair<int, std::vector<uint32_t>>> kept;
    int n = 0;
    for (const auto& c : steps) {
        const std::string what = "step " + std::to_string(n++);
        box(c.x1, c.y1, c.x2, c.y2, c.alpha);
        if (c.deleteBefore) Call("sprite_delete", {sprite});
        else kept.push_back({sprite, {}});
        sprite = (int)Call("sprite_create_from_surface", {s, 0, 0, w, h, 0, 1, 0, 0}).Real();
        const std::vector<uint32_t> want = whole();
        checkPixels(sprite, want, what);
        if (c.ask == ZERO || c.ask == ZERO_TWICE) checkMask(sprite, want, 0, what);
        if (c.ask == OTHER || c.ask == OTHER_THEN_ZERO) checkMask(sprite, want, 100, what + ", tolerance 100");
        if (c.ask == OTHER_THEN_ZERO || c.ask == ZERO_TWICE) checkMask(sprite, want, 0, what + ", asked again");
        // Kept sprites keep their pictures and masks: their bytes are never written again.
        for (auto& [k, picture] : kept) {
            if (picture.empty()) {
                picture = std::vector<uint32_t>(Sprite_Get(k)->bitmaps[0]->Pixels(), Sprite_Get(k)->bitmaps[0]->Pixels() + (size_t)w * h);
                checkMask(k, picture, 0, what + ", kept");
            }
            checkPixels(k, picture, what + ", kept");
            const std::vector<uint8_t> before(Sprite_Get(k)->masks[0].data, Sprite_Get(k)->masks[0].data + (size_t)w * h);
            int wrong = 0;
            for (size_t i = 0; i < before.size(); ++i)
                if (before[i] != ((picture[i] >> 24) != 0) && ++wrong <= 3) ADD_FAILURE() << what << ": kept mask byte " << i;
        }
    }
    for (auto& [k, picture] : kept) Call("sprite_delete", {k});
    Call("sprite_delete", {sprite});
    Call("surface_free", {s});
}

}  // namespace
