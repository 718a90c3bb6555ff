// The gamepad page of the controls screen with a virtual pad as the master pad: the delay before it
// listens, the back button it blocks meanwhile, sticks and buttons captured as codes, the sharing
// rules with tank shoot's own class, and the scrolling limit.
#include <SDL2/SDL_gamecontroller.h>

#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

class GamepadPage : public ControlsScreen {
protected:
    void SetUp() override {
        Open();
        if (IsSkipped() || HasFatalFailure()) return;
        pad = game.AttachController();
        if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        game.Step(1);
        {
            Frame frame("test", nullptr, nullptr);
            if (!b::gamepad_is_connected(0)) FAIL() << "the attached pad did not connect";
            global[g::masterpad] = 0;
        }
        ClickCaption("Gamepad controls");
        ASSERT_EQ(S(v::remap_gpad), Value(1));
        ASSERT_EQ(S(v::remap_kb), Value(0));
    }
    void Button(int button, bool down) {
        game.PadButton(pad, button, down);
        game.Step(1);
    }
    // Chooses a row with the mouse and waits out the delay.
    void Listen(int row) {
        ClickCap(row);
        ASSERT_EQ(S(v::selected), Value(row));
        game.Step(12);
        ASSERT_EQ(S(v::canclick), Value(1));
    }
    void Factory() {
        for (int i = 0; i < 28; ++i) SetRow(v::gp, i, GlobalRow(g::defaultgp, i));
    }
    int pad = -1;
};

TEST_F(GamepadPage, ListeningBeginsAThirdOfASecondAfterTheChoice) {
    if (IsSkipped() || HasFatalFailure()) return;
    // Chosen with the pad's accept button over the cap: that press is not taken.
    PointAt(CapX(), RowY(3) + 16);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_EQ(S(v::selected), Value(3));
    EXPECT_EQ(S(v::canclick), Value(0));
    game.Step(12);
    EXPECT_EQ(S(v::selected), Value(3)) << "still listening";
    EXPECT_EQ(game.Get(S(v::back), v::blocked), Value(1));
    Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(Row(v::gp, 3), Value(32778)) << "spawn's start button is shared by class";
    EXPECT_EQ(S(v::selected), Value(-1));
    Button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(game.Get(S(v::back), v::blocked), Value(0));

    // The accept button that chose the row, still held when the delay ends, is not taken; once let
    // go, a button held when the delay ends is taken then, and not before.
    SetRow(v::gp, 3, 32769);
    PointAt(CapX(), RowY(3) + 16);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    ASSERT_EQ(S(v::selected), Value(3));
    game.Step(30);
    EXPECT_EQ(S(v::selected), Value(3)) << "the held accept is no new button";
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(S(v::selected), Value(3));
    SetRow(v::gp, 3, 32770);
    PointAt(CapX(), RowY(3) + 16);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_START, true);
    int steps = 0;
    while (S(v::selected) == Value(3) && steps < 30) {
        game.Step(1);
        ++steps;
    }
    EXPECT_GE(steps, 9);
    EXPECT_LE(steps, 11);
    EXPECT_EQ(Row(v::gp, 3), Value(32778));
    Button(SDL_CONTROLLER_BUTTON_START, false);
}

TEST_F(GamepadPage, TheBackButtonsPadButtonBecomesTheCodeAndSticksGiveAxisCodes) {
    if (IsSkipped() || HasFatalFailure()) return;
    Listen(3);
    Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(ScreenOpen()) << "the back button is blocked";
    EXPECT_EQ(S(v::key), Value(32770));
    EXPECT_EQ(Row(v::gp, 3), Value(32770));
    Button(SDL_CONTROLLER_BUTTON_B, false);
    if (S(v::conflict) == Value(1)) ClickCaption("cancel");

    struct Case {
        int axis;
        int value;
        int code;
    };
    for (Case c : {Case{SDL_CONTROLLER_AXIS_LEFTX, 32767, 32785}, Case{SDL_CONTROLLER_AXIS_RIGHTX, -32768, 32787},
                   Case{SDL_CONTROLLER_AXIS_RIGHTY, 32767, 32788}}) {
        Factory();
        Listen(2);
        game.PadAxis(pad, c.axis, c.value);
        game.Step(1);
        EXPECT_EQ(Row(v::gp, 2), Value(c.code)) << c.code;
        game.PadAxis(pad, c.axis, 0);
        game.Step(1);
        if (S(v::conflict) == Value(1)) ClickCaption("cancel");
        if (HasFatalFailure()) return;
    }
}

TEST_F(GamepadPage, SharingFollowsTheClassesWithTankShootAsClassFiveWhenChosen) {
    if (IsSkipped() || HasFatalFailure()) return;
    struct Case {
        int row;
        int button;
        int question;
        const char* what;
    };
    const Case cases[] = {
        {3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 2, "jump asks for replay's button"},
        {3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 5, "jump asks for move right's button"},
        {27, SDL_CONTROLLER_BUTTON_LEFTSTICK, -1, "tank shoot takes place's button"},
        {19, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 27, "place asks for tank shoot's button"},
    };
    for (const Case& c : cases) {
        Factory();
        SetRow(v::gp, 19, 32779);   // place on the left stick's press, which no other row has
        SetRow(v::gp, 27, 32774);   // tank shoot on the right shoulder
        if (c.row == 27) SetRow(v::gp, 27, 32776);
        Set(v::scroll, c.row > 20 ? -320 : 0);
        game.Step(1);
        Listen(c.row);
        if (HasFatalFailure()) return;
        Button(c.button, true);
        Button(c.button, false);
        if (c.question < 0) {
            EXPECT_EQ(S(v::conflict), Value(0)) << c.what;
            EXPECT_EQ(Row(v::gp, c.row), Row(v::gp, 19)) << c.what;
        } else {
            EXPECT_EQ(S(v::conflict), Value(1)) << c.what;
            EXPECT_EQ(S(v::conflictkey_b), Value(c.question)) << c.what;
            ClickCaption("cancel");
            if (HasFatalFailure()) return;
            EXPECT_EQ(Row(v::gp, c.row), GlobalRow(g::defaultgp, c.row)) << c.what;
        }
    }
}

// "proceed" on a question takes the button from the other row, which is left with none: SAVE & EXIT
// is refused with the warning. Once that row has a button again, nothing is left to assign and the
// warning goes; SAVE & EXIT then saves.
TEST_F(GamepadPage, TheMissingButtonWarningGoesOnceEveryRowHasOne) {
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string warning = "please make sure all keys are assigned before saving.";
    auto warned = [&] {
        for (const DrawCall& c : DrawnIn())
            if (c.Text(2) == warning) return true;
        return false;
    };
    Listen(3);
    if (HasFatalFailure()) return;
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    ASSERT_EQ(S(v::conflict), Value(1));
    ASSERT_EQ(S(v::conflictkey_b), Value(2));
    ClickCaption("proceed");
    if (HasFatalFailure()) return;
    ASSERT_EQ(Row(v::gp, 2), Value(0)) << "the other row's button was taken";
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ScreenOpen()) << "refused while a row has no button";
    EXPECT_EQ(S(v::inputfail), Value(1));
    EXPECT_TRUE(warned());

    Listen(2);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(warned()) << "still a row without a button while it listens";
    Button(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
    Button(SDL_CONTROLLER_BUTTON_LEFTSTICK, false);
    ASSERT_EQ(S(v::conflict), Value(0));
    ASSERT_EQ(Row(v::gp, 2), Value(32779));
    EXPECT_EQ(S(v::inputfail), Value(0));
    EXPECT_FALSE(warned()) << "every row has its button";
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    EXPECT_FALSE(ScreenOpen()) << "saved";
}

TEST_F(GamepadPage, ScrollingStopsPastTheLastRow) {
    if (IsSkipped() || HasFatalFailure()) return;
    for (int i = 0; i < 100; ++i) {
        game.Wheel(-1);
        game.Step(1);
    }
    game.Step(1);
    EXPECT_EQ(S(v::scroll), Value(-972));
    for (int i = 0; i < 100; ++i) {
        game.Wheel(1);
        game.Step(1);
    }
    game.Step(1);
    EXPECT_EQ(S(v::scroll), Value(0));
}

}  // namespace
}  // namespace controls_screen_test
