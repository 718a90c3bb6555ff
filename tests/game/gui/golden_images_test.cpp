// The text styles and a button drawn on the real OpenGL device (Mesa in the test runs) with the
// game's own fonts and sprites, read back and compared with reviewed images in
// tests/fixtures/game_gui (SCRIVLET_UPDATE_GOLDEN=1 writes them anew for review). Glyph shapes
// come from the font files the data pins, so only an image can say the result is right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game_code.h"
#include "graphics/draw_state.h"
#include "graphics/image_codecs.h"
#include "graphics/surface.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"
#include "harness/golden_image.h"

namespace gui_test {
namespace {

using namespace tsl;

class GoldenImages : public ::testing::Test {
protected:
    void SetUp() override {
        game.UseWindow(true);
        if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);
        frame = new Frame("test", nullptr, nullptr);
        // The title menu draws over what this test looks at, and its language page sets the menu
        // fonts to its preview font; the language's own set comes back.
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        s::loc_check_font();
        // The first variant and the default alignments, whatever the font animation did.
        global[g::fntid] = 0;
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        b::draw_set_alpha(1);
        global[g::mouse_gui_x] = -1000;
        global[g::mouse_gui_y] = -1000;
        // The pointer the test places leads, as the mouse moving it there makes it.
        global[g::mouseactive] = 1;
    }
    void TearDown() override { delete frame; }

    // Draws into a surface cleared to mid grey, so that black rims and white boxes both show,
    // and reads it back.
    static std::vector<uint32_t> Render(int w, int h, const std::function<void()>& draw) {
        int id = Surface_Create(w, h, -1);
        EXPECT_GE(id, 0);
        std::vector<uint32_t> pixels((size_t)w * h, 0);
        if (id < 0) return pixels;
        EXPECT_TRUE(Surface_PushTarget(0, id));
        Draw_Clear(0xff808080u);
        draw();
        EXPECT_TRUE(Surface_PopTarget());
        uint32_t* p = Surface_ReadPixels(id, 0, 0, w, h);
        EXPECT_NE(p, nullptr);
        if (p) pixels.assign(p, p + (size_t)w * h);
        free(p);
        Surface_Free(id, true);
        return pixels;
    }

    static void ExpectGolden(const char* name, int w, int h, const std::vector<uint32_t>& pixels) {
        golden::ExpectImage(std::string("game_gui/") + name + ".png", w, h, pixels);
    }

    GameHarness game;
    Frame* frame = nullptr;
};

TEST_F(GoldenImages, OutlinedText) {
    const int w = 480, h = 200;
    auto pixels = Render(w, h, [] {
        // The game's own set: the bold twin in black under the text, small, regular and large.
        s::draw_text_outline_ext_a(10, 10, "Small 123", 1, 16777215, 0);
        s::draw_text_outline_ext_a(10, 40, "Regular text", 2, 2016249, 0);
        s::draw_text_outline_ext_a(470, 80, "Large", 3, 16777215, 2);
        // A set added at run time: a ring of a hundred black copies, then the fill.
        for (int i = 0; i < 3; ++i) global[g::fnt][i] = 2;
        global[g::fnts][0] = 6;
        s::draw_text_outline_ext_a(240, 170, "Ring outline", 2, 16777215, 1, 1);
        s::draw_text_outline_ext_a(10, 140, "small ring", 1, 65280, 0);
        for (int i = 0; i < 3; ++i) global[g::fnt][i] = 2 * i;
    });
    ExpectGolden("outlined_text", w, h, pixels);
}

TEST_F(GoldenImages, BoxedText) {
    const int w = 480, h = 240;
    auto pixels = Render(w, h, [] {
        // The centred box of whole 30-pixel steps, in three alignments and two lines.
        s::draw_text_boxed(240, 20, "Start race", 0, 16777215);
        s::draw_text_boxed(20, 80, "Left", 16777215, 0, 0);
        s::draw_text_boxed(460, 80, "Right", 0, 2016249, 2);
        s::draw_text_boxed(120, 140, "two#lines", 0, 16777215);
        // The scroller's fixed box and the small label that stands above its point.
        s::draw_text_boxed_scroller(340, 150, 42, 0, 16777215);
        s::draw_text_boxed_small(240, 230, "P1", 0, 16777215);
    });
    ExpectGolden("boxed_text", w, h, pixels);
}

TEST_F(GoldenImages, ButtonStates) {
    const int w = 320, h = 240;
    auto draw = [](double y, bool selected) { s::scr_draw_mbtn_ext(20, y, "Keyboard controls", 1, selected); };
    std::vector<uint32_t> pixels;
    pixels = Render(w, h, [&] {
        draw(20, false);   // normal: black caption on a white box
        draw(80, true);    // selected: black caption on the yellow box
        global[g::mouse_gui_x] = 40;
        global[g::mouse_gui_y] = 150;
        draw(140, false);   // the pointer over it: white caption on a black box
        global[g::mouse_gui_x] = -1000;
        s::scr_draw_mbtn(160, 200, "ok");
    });
    ExpectGolden("button_states", w, h, pixels);

    // Pressed: the frame in which the confirm input comes over the button, which looks as hovered
    // and answers 1.
    delete frame;
    game.KeyDown(13);
    game.Step(1);
    game.KeyUp(13);
    frame = new Frame("test", nullptr, nullptr);
    global[g::fntid] = 0;
    global[g::mouseactive] = 1;
    global[g::mouse_gui_x] = 40;
    global[g::mouse_gui_y] = 30;
    Value pressed;
    pixels = Render(w, 80, [&] { pressed = s::scr_draw_mbtn_ext(20, 20, "Keyboard controls", 1, 0); });
    EXPECT_EQ(pressed, Value(1));
    ExpectGolden("button_pressed", w, 80, pixels);
}

}  // namespace
}  // namespace gui_test
