// The game's screenshot key over the title menu, drawn on the real OpenGL device (Mesa in the test
// runs): each press leaves a numbered image of the window in the save area's "Screens" folder.
// With SCRIVLET_SCREENSHOT_DIR set, the images are also copied there under names of their own
// (that is how docs/screenshots is made).
#include <filesystem>

#include "harness/screenshot_check.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

class TitleScreenshots : public TitleMenu {
protected:
    // Presses the screenshot key and checks that the numbered image of the whole window appears.
    void Shoot(int number, const char* copyName) {
        // The title scene's picture is busy: a tenth of it at least differs from its corner.
        screenshot::ShootAndCheck(game, SavePath("Screens/Screen_" + std::to_string(number) + ".png"), copyName, 10);
    }
};

TEST_F(TitleScreenshots, TheTitleMenuAndTheOptionsPage) {
    Start(true, true);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_FALSE(std::filesystem::exists(SavePath("Screens"))) << "the folder comes with the first image";
    // The title scene's flyers and burning car get under way before the picture.
    game.Step(120);
    Shoot(0, "title_menu.png");
    Choose(4);
    ASSERT_TRUE(Shows(v::mr_options));
    game.Step(30);
    Shoot(1, "options.png");
}

}  // namespace
}  // namespace title_menu_test
