// The level title on the real OpenGL device (Mesa in the test runs), drawn by the game's own
// script with the built-in font set: the black fat-bold twin under the letters, the title's colour
// on top, both centred on one point. The twin keeps the regular face's advances, so its ink reaches
// past the fill's by the same rim at the text's left and right ends; a twin with wider advances
// (a bold cut) would stick out further at both ends than the rim it was grown by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_code.h"
#include "graphics/draw_state.h"
#include "graphics/surface.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"

namespace hud_test {
namespace {

using namespace tsl;

class LevelTitlePicture : public ::testing::Test {
protected:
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
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        b::draw_set_alpha(1);
    }
    void TearDown() override {
        delete frame;
        game.Finish();
    }

    // The title drawn by the controller, centred on (kWidth / 2, 150) of a grey surface, read back.
    std::vector<uint32_t> Draw(const char* name) {
        int id = Surface_Create(kWidth, kHeight, -1);
        EXPECT_GE(id, 0);
        std::vector<uint32_t> pixels((size_t)kWidth * kHeight, 0);
        if (id < 0) return pixels;
        EXPECT_TRUE(Surface_PushTarget(0, id));
        Draw_Clear(0xff808080u);
        TSL_WITH(o::obj_control) {
            target::self[v::curlevelname] = name;
            target::self[v::levelintro] = 1;
            s::scr_draw_level_title(kWidth / 2, 150);
        }
        EXPECT_TRUE(Surface_PopTarget());
        uint32_t* p = Surface_ReadPixels(id, 0, 0, kWidth, kHeight);
        EXPECT_NE(p, nullptr);
        if (p) pixels.assign(p, p + pixels.size());
        free(p);
        Surface_Free(id, true);
        return pixels;
    }

    static constexpr int kWidth = 1920, kHeight = 300;
    GameHarness game;
    Frame* frame = nullptr;
};

// The leftmost and rightmost columns holding a pixel that `is` picks.
template <class Pick>
std::pair<int, int> InkColumns(const std::vector<uint32_t>& pixels, int w, Pick is) {
    int left = w, right = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!is(pixels[i])) continue;
        int x = (int)(i % w);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return {left, right};
}

int Channel(uint32_t p, int k) { return (int)((p >> (8 * k)) & 0xff); }

TEST_F(LevelTitlePicture, TheUnderlayRimsBothEndsOfTheTitleAlike) {
    const uint32_t fill = (uint32_t)Value(global[g::colour][1]).Real();
    struct Case {
        const char* name;
        double rim;   // the twin's growth at the size the title takes: 18 px at 160 points
    };
    const Case cases[] = {
        {"Strawberry", 18},           // ten letters: size code 5, the 160-point face
        {"The Mothership", 18 * 145.0 / 160},   // eleven to sixteen: code 4, the same file at 145
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels = Draw(c.name);
        // The fill: near the title colour. The underlay: near black.
        auto fillInk = InkColumns(pixels, kWidth, [&](uint32_t p) {
            for (int k = 0; k < 3; ++k)
                if (std::abs(Channel(p, k) - Channel(fill, k)) > 24) return false;
            return true;
        });
        auto underInk = InkColumns(pixels, kWidth, [](uint32_t p) {
            return Channel(p, 0) < 24 && Channel(p, 1) < 24 && Channel(p, 2) < 24;
        });
        ASSERT_LT(fillInk.first, fillInk.second) << "the title's fill is drawn";
        ASSERT_LT(underInk.first, underInk.second) << "its underlay is drawn";
        const int leftRim = fillInk.first - underInk.first, rightRim = underInk.second - fillInk.second;
        EXPECT_LE(std::abs(leftRim - rightRim), 2) << "rims " << leftRim << " and " << rightRim;
        EXPECT_NEAR(leftRim, c.rim, 3);
        EXPECT_NEAR(rightRim, c.rim, 3);
    }
}

}  // namespace
}  // namespace hud_test
