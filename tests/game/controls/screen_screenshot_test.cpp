// The game's screenshot key over the controls screen, drawn on the real OpenGL device (Mesa in the
// test runs): the keyboard page with a key question open. With SCRIVLET_SCREENSHOT_DIR set, the
// image is also copied there (that is how docs/screenshots is made).
#include "harness/screenshot_check.h"
#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

TEST_F(ControlsScreen, TheKeyboardPageWithAQuestionOpen) {
    Open(true);
    if (IsSkipped() || HasFatalFailure()) return;
    ClickCap(19);
    Tap(68);
    ASSERT_EQ(S(v::conflict), Value(1));
    PointAt(1500, 500);
    game.Step(10);
    screenshot::ShootAndCheck(game, SavePath("Screens/Screen_0.png"), "controls_keyboard.png", 20);
    EXPECT_EQ(S(v::conflict), Value(1)) << "F2 is no answer to the question";
}

}  // namespace
}  // namespace controls_screen_test
