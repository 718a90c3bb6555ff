// The winner's headline of the race and tank result screens on the real OpenGL device (Mesa in the
// test runs): centred on its line in the extra-large font, it stands whole on the screen, its
// outline clear of the top edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game_code.h"
#include "harness/gui_picture.h"

namespace results_test {
namespace {

using namespace tsl;

constexpr int kWidth = 1920, kHeight = 1080;

class HeadlinePicture : public harness::GuiPicture {
protected:
    void SetUp() override {
        harness::GuiPicture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        global[g::playername][0] = "player 1";
        global[g::playercolour][0] = 255;
        b::display_set_gui_size(kWidth, kHeight);
    }

    // The screen's GUI draw, with a winner and before the table comes, onto a grey surface the
    // GUI's size; the first row holding anything but the grey.
    int FirstInkRow(ObjectId screen) {
        Value made = b::instance_create_layer(0, 0, "instances", screen);
        at(made)[v::wehaveawinner] = 1;
        at(made)[v::win] = 0;
        at(made)[v::gray] = 0;
        const std::vector<uint32_t> p = OnGrey(kWidth, kHeight, [&] { TSL_WITH(made) { b::event_perform(8, 74); } });
        int first = -1;
        for (size_t i = 0; i < p.size() && first < 0; ++i)
            if (p[i] != kGrey) first = (int)(i / kWidth);
        b::instance_destroy(made);
        return first;
    }
};

TEST_F(HeadlinePicture, TheWinnersTitleStandsWholeBelowTheTopOfTheScreen) {
    for (ObjectId screen : {o::obj_game_summary, o::obj_game_summary_tankgame}) {
        const int first = FirstInkRow(screen);
        EXPECT_GT(first, 0) << "the headline of object " << screen.index << " reaches the top row";
        EXPECT_LT(first, 60) << "the headline of object " << screen.index << " stands near the top";
    }
}

}  // namespace
}  // namespace results_test
