// The winner's headline of the race and tank result screens over their tables, on the real OpenGL
// device (Mesa in the test runs): at the GUI sizes the game runs at, the headline's letters stand
// whole on the screen and end above the first pictures of the table that follows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game_code.h"
#include "harness/gui_picture.h"

namespace results_test {
namespace {

using namespace tsl;

class HeadlineTable : public harness::GuiPicture {
protected:
    // The first and last rows the screen's GUI draw inks, with a winner and before its table comes.
    std::pair<int, int> TitleRows(ObjectId screen, int w, int h) {
        b::display_set_gui_size(w, h);
        Value made = b::instance_create_layer(0, 0, "instances", screen);
        at(made)[v::wehaveawinner] = 1;
        at(made)[v::win] = 0;
        at(made)[v::gray] = 0;
        const std::vector<uint32_t> p = OnGrey(w, h, [&] { TSL_WITH(made) { b::event_perform(8, 74); } });
        b::instance_destroy(made);
        int first = -1, last = -1;
        for (size_t i = 0; i < p.size(); ++i) {
            if (p[i] == kGrey) continue;
            if (first < 0) first = (int)(i / w);
            last = (int)(i / w);
        }
        return {first, last};
    }
};

TEST_F(HeadlineTable, TheWinnersTitleEndsAboveTheTablesPictures) {
    global[g::playername][0] = "player 1";
    global[g::playercolour][0] = 255;

    // The table's first pictures: the race's cars 20 below its top line at 240, centred on their
    // origin; the tank panel's tanks standing on it.
    const int cars = 240 + 20 - Value(b::sprite_get_yoffset(430)).Int();
    const int tanks = 240 - Value(b::sprite_get_height(429)).Int() / 2 - Value(b::sprite_get_yoffset(431)).Int();
    const struct {
        ObjectId screen;
        int pictures;
    } screens[] = {{o::obj_game_summary, cars}, {o::obj_game_summary_tankgame, tanks}};
    for (const auto& s : screens) {
        for (std::pair<int, int> size : {std::pair<int, int>{1408, 792}, {1920, 1080}}) {
            SCOPED_TRACE(testing::Message() << "object " << s.screen.index << " at " << size.first << "x" << size.second);
            auto [first, last] = TitleRows(s.screen, size.first, size.second);
            EXPECT_GT(first, 0) << "cut off at the top";
            EXPECT_LT(last, s.pictures) << "the title's letters reach the table's pictures";
        }
    }
}

}  // namespace
}  // namespace results_test
