// The unlock menu opened from the title menu, drawn on the real OpenGL device (Mesa in the test runs)
// and taken with the game's screenshot key: its title, key lines and the pointed part's line where
// the menu puts them. With SCRIVLET_SCREENSHOT_DIR set the image is also
// copied there (that is how docs/screenshots/unlock_menu.png is made).
#include "harness/screenshot_check.h"
#include "platform/window.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

TEST_F(TitleMenu, TheUnlockMenuScreenshot) {
    Start(true, true);
    if (IsSkipped() || HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::keycount] = 3;
        // A few unlocks already made, so both groups and the marks of one and two keys show.
        global[g::part_locked][0][4] = 0;
        global[g::part_locked][2][7] = 1;
        global[g::car_locked][4] = 0;
    }
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_main));
    int index = -1;
    std::vector<Item> items = Items();
    for (int i = 0; i < (int)items.size(); ++i)
        if (items[i].kind == "button" && items[i].Text() == "unlock menu") index = i;
    ASSERT_GE(index, 0);
    Choose(index);
    ASSERT_EQ(Command_InstanceNumber(o::obj_unlock_menu.index), 1);
    // The slide-in ends, and the pointer rests on the second locked platform so its line shows.
    game.Step(40);
    game.MouseMove(1158 * Window_GetClientWidth() / 1920, 244 * Window_GetClientHeight() / 1080);
    game.Step(2);

    screenshot::Picture picture;
    screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), "unlock_menu.png", 20, &picture);
    if (HasFatalFailure()) return;

    // Where the menu draws them, on the GUI: the title in green at (x - 36, 5), the key lines in
    // white under it from the same left edge, and the line on the part under the pointer in yellow
    // at (50, info_y). Text starts a glyph's bearing right of and below its point: a few pixels.
    Frame frame("test", nullptr, nullptr);
    const double sx = picture.w / b::display_get_gui_width().Real(), sy = picture.h / b::display_get_gui_height().Real();
    const double left = (Value(o::obj_unlock_menu[v::x]).Real() - 36) * sx;
    const double infoY = Value(o::obj_unlock_menu[v::info_y]).Real() * sy;
    auto colour = [](int i) { return screenshot::PictureColour(Value(global[g::colour][i]).Real()); };
    struct Text {
        const char* what;
        uint32_t colour;
        screenshot::Region within;
        double x, y;      // where its first pixels should be (y 0: anywhere in `within`)
        double minWidth;  // in GUI pixels
    };
    const Text texts[] = {
        {"the title", colour(3), {0, 0, picture.w - 1, (int)(60 * sy)}, left, 5 * sy, 240},
        {"the key lines", 0xFFFFFFu, {0, (int)(40 * sy), picture.w - 1, (int)(140 * sy)}, left, 0, 200},
        {"the platform's line", colour(1), {0, (int)(infoY - 20 * sy), picture.w - 1, (int)(infoY + 60 * sy)}, 50 * sx, infoY, 300},
    };
    for (const Text& t : texts) {
        const screenshot::Region box = picture.BoxOf(t.colour, t.within);
        ASSERT_LE(box.x0, box.x1) << t.what << " is not drawn";
        EXPECT_NEAR(box.x0, t.x, 6) << t.what;
        if (t.y > 0) {
            EXPECT_NEAR(box.y0, t.y, 8) << t.what;
        }
        EXPECT_GT(box.x1 - box.x0, t.minWidth * sx) << t.what;
    }
}

}  // namespace
}  // namespace title_menu_test
