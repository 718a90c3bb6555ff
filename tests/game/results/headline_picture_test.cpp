// The winner's headline of the race and tank result screens on the real OpenGL device (Mesa in the
// test runs): centred on its line in the extra-large font, it stands whole on the screen, its
// outline clear of the top edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game_code.h"
#include "graphics/draw_state.h"
#include "graphics/surface.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"

namespace results_test {
namespace {

using namespace tsl;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr uint32_t kGrey = 0xff808080u;

class HeadlinePicture : public ::testing::Test {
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
        global[g::playername][0] = "player 1";
        global[g::playercolour][0] = 255;
        b::display_set_gui_size(kWidth, kHeight);
    }
    void TearDown() override {
        delete frame;
        game.Finish();
    }

    // The screen's GUI draw, with a winner and before the table comes, onto a grey surface the
    // GUI's size; the first row holding anything but the grey.
    int FirstInkRow(ObjectId screen) {
        Value made = b::instance_create_layer(0, 0, "instances", screen);
        at(made)[v::wehaveawinner] = 1;
        at(made)[v::win] = 0;
        at(made)[v::gray] = 0;
        int id = Surface_Create(kWidth, kHeight, -1);
        EXPECT_GE(id, 0);
        if (id < 0) return -1;
        EXPECT_TRUE(Surface_PushTarget(0, id));
        Draw_Clear(kGrey);
        TSL_WITH(made) { b::event_perform(8, 74); }
        EXPECT_TRUE(Surface_PopTarget());
        uint32_t* p = Surface_ReadPixels(id, 0, 0, kWidth, kHeight);
        EXPECT_NE(p, nullptr);
        int first = -1;
        for (int i = 0; p && i < kWidth * kHeight && first < 0; ++i)
            if (p[i] != kGrey) first = i / kWidth;
        free(p);
        Surface_Free(id, true);
        b::instance_destroy(made);
        return first;
    }

    GameHarness game;
    Frame* frame = nullptr;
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
