// The unlock menu opened from the title menu, drawn on the real OpenGL device (Mesa in the test runs)
// and taken with the game's screenshot key. With SCRIVLET_SCREENSHOT_DIR set the image is also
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

    screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), "unlock_menu.png", 20);
}

}  // namespace
}  // namespace title_menu_test
