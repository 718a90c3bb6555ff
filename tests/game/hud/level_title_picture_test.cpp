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
#include "harness/gui_picture.h"

namespace hud_test {
namespace {

using namespace tsl;

class LevelTitlePicture : public harness::GuiPicture {
protected:
    void SetUp() override {
        harness::GuiPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        b::draw_set_alpha(1);
    }

    // The title drawn by the controller, centred on (kWidth / 2, 150) of a grey surface, read back.
    std::vector<uint32_t> Draw(const char* name) {
        return OnGrey(kWidth, kHeight, [&] {
            TSL_WITH(o::obj_control) {
                target::self[v::curlevelname] = name;
                target::self[v::levelintro] = 1;
                s::scr_draw_level_title(kWidth / 2, 150);
            }
        });
    }

    static constexpr int kWidth = 1920, kHeight = 300;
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
