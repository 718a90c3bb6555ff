// The test reader of drawn boxes itself, on the packed game's outlined texts: every outlined text is
// read once, its box the reach of its rim, with the game's own fonts (the bold twin under the
// text) and with a language's (a ring of copies), at every size, and also when the game gives a
// ring it met before again from its cache without drawing it call by call.
#include <cmath>
#include <string>

#include "drawn_boxes.h"
#include "gui_fixture.h"

namespace gui_test {
namespace {

class DrawnBoxesReader : public GuiGame {
protected:
    void SetUp() override {
        GuiGame::SetUp();
        if (HasFatalFailure()) return;
        delete spy;
        spy = nullptr;
        b::draw_set_halign(0);
        b::draw_set_valign(0);
    }
    void TearDown() override {
        s::loc_check_font();
        GuiGame::TearDown();
    }
    // The menu fonts a language page's preview leaves, which no language's own set has: outlines
    // are drawn as rings then.
    static void RingFonts() {
        for (int i = 0; i < 3; ++i) {
            global[g::fnt][i] = 28;
            global[g::fntl][i] = 28;
        }
    }
};

TEST_F(DrawnBoxesReader, EveryOutlinedTextIsReadOnceWithItsWholeRim) {
    const double kX = 400, kY = 300;
    for (bool ring : {false, true}) {
        if (ring) RingFonts();
        for (int size = 1; size <= 6; ++size) {
            const std::string text = std::string(ring ? "ring " : "twin ") + std::to_string(size);
            SCOPED_TRACE(text);
            // Met twice before the reader listens: the second time the game keeps the ring.
            for (int k = 0; k < 2; ++k) s::draw_text_outline_ext_a(kX, kY, text.c_str(), size, 16777215, 0);
            DrawnBoxes boxes;
            s::draw_text_outline_ext_a(kX, kY, text.c_str(), size, 16777215, 0);
            const std::vector<DrawnBox> read = boxes.Texts();
            ASSERT_EQ(read.size(), 1u) << "read once";
            EXPECT_EQ(read[0].text, text);
            EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
            // The fill's own box, in the size's font, lies inside; a ring reaches its distance
            // past it on every side.
            const double d = ring ? Value(s::draw_set_fnt_size(size, global[g::fntid])).Real() : 0;
            const double w = Value(b::string_width(text.c_str())).Real(), h = Value(b::string_height(text.c_str())).Real();
            EXPECT_NEAR(read[0].left, kX - d, 0.01) << read[0].Name();
            EXPECT_NEAR(read[0].top, kY - d, 0.01) << read[0].Name();
            EXPECT_GE(read[0].right, kX + w + d - 0.01) << read[0].Name();
            EXPECT_GE(read[0].bottom, kY + h + d - 0.01) << read[0].Name();
        }
    }
}

// Two outlined texts of the same words drawn side by side stay two, and one over the other is
// told.
TEST_F(DrawnBoxesReader, TheSameWordsDrawnTwiceApartAreTwoTexts) {
    RingFonts();
    DrawnBoxes boxes;
    s::draw_text_outline_ext_a(400, 300, "10", 3, 16777215, 0);
    s::draw_text_outline_ext_a(600, 300, "10", 3, 16777215, 0);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
    boxes.Clear();
    s::draw_text_outline_ext_a(400, 300, "10", 3, 16777215, 0);
    s::draw_text_outline_ext_a(400, 340, "10", 3, 16777215, 0);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Overlapping().size(), 1u);
}

}  // namespace
}  // namespace gui_test
