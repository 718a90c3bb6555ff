// A game on the real OpenGL device (Mesa in the test runs) standing in the title room with its
// menu gone, and GUI drawing read back: what a screen draws in its Draw GUI onto a grey surface,
// as its pixels. Tests of how a screen's text stands on the screen build on it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game_code.h"
#include "graphics/draw_state.h"
#include "graphics/surface.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"

namespace harness {

using namespace tsl;

// What `draw` draws onto a surface of width x height cleared to `ground`, read back (all 0 when the
// surface cannot be made).
template <class Draw>
std::vector<uint32_t> DrawnOn(uint32_t ground, int width, int height, Draw&& draw) {
    std::vector<uint32_t> pixels((size_t)width * height, 0);
    int id = Surface_Create(width, height, -1);
    EXPECT_GE(id, 0);
    if (id < 0) return pixels;
    EXPECT_TRUE(Surface_PushTarget(0, id));
    Draw_Clear(ground);
    draw();
    EXPECT_TRUE(Surface_PopTarget());
    uint32_t* p = Surface_ReadPixels(id, 0, 0, width, height);
    EXPECT_NE(p, nullptr);
    if (p) pixels.assign(p, p + pixels.size());
    free(p);
    Surface_Free(id, true);
    return pixels;
}

class GuiPicture : public ::testing::Test {
protected:
    static constexpr uint32_t kGrey = 0xff808080u;

    void SetUp() override {
        game.UseWindow(true);
        if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30));
        game.Step(2);
        frame = new Frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        global[g::fntid] = 0;
    }
    void TearDown() override {
        delete frame;
        game.Finish();
    }

    // What `draw` draws onto a grey surface of width x height, read back.
    template <class Draw>
    std::vector<uint32_t> OnGrey(int width, int height, Draw&& draw) {
        return DrawnOn(kGrey, width, height, draw);
    }

    GameHarness game;
    Frame* frame = nullptr;
};

}  // namespace harness
