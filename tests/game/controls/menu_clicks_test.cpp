// The menu clicks and mouse helpers on the packed game: the accept press from the master pad, the
// left button and Enter; the pointer's area test; the hover mark on the pointer; the wheel; and the
// first pad button pressed. The desktop build's os_type cannot change here, so the console's rules
// are not reached.
#include <SDL2/SDL_gamecontroller.h>

#include "controls_fixture.h"

namespace controls_test {
namespace {

class MenuClicks : public ControlsGame {
protected:
    void SetUp() override {
        ControlsGame::SetUp();
        game.Step(2);   // past the language check
        Frame frame("test", nullptr, nullptr);
        s::init_controls();
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 0;
        global[g::leveledit] = 0;
    }
    Value Clicked() {
        Frame frame("test", nullptr, nullptr);
        return s::scr_menu_clicked();
    }
    Value WheelDelta() {
        Frame frame("test", nullptr, nullptr);
        return s::mouse_wheel_delta();
    }
    Value AnyButton(int pad) {
        Frame frame("test", nullptr, nullptr);
        return s::gamepad_button_check_any_button(pad);
    }
    // A connected virtual pad in slot 0; false when this machine has no pads.
    bool Pad() {
        pad = game.AttachController();
        if (pad < 0) return false;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        return static_cast<bool>(b::gamepad_is_connected(0));
    }
    int pad = -1;
};

TEST_F(MenuClicks, TheLeftButtonAndEnterAcceptInTheStepTheyGoDown) {
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0));

    game.MouseDown(1);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(1));
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0)) << "a held button is no new press";
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0)) << "nor is its release";

    // Enter counts wherever the pointer is: tying it to a control is the caller's hover test.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::mouse_gui_x] = -500;
        global[g::mouse_gui_y] = -500;
    }
    game.KeyDown(13);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(1));
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0));
    game.KeyUp(13);

    // Other buttons and keys do not accept.
    game.MouseDown(2);
    game.MouseDown(3);
    game.KeyDown(32);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0));
    game.MouseUp(2);
    game.MouseUp(3);
    game.KeyUp(32);
    game.Step(1);
}

TEST_F(MenuClicks, TheMasterPadsAcceptButtonClicks) {
    if (!Pad()) FAIL() << "no pad could be attached (SDL's virtual pads)";
    // With masterpad 0, its start value, the first pad's accept button (gp_key_a) counts.
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(1));
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    game.Step(1);

    // The accept button is whatever gp_key_a holds; the face button it left no longer clicks.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::gp_key_a] = 32770;
    }
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_B, true);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(1));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_B, false);
    game.Step(1);

    // The keyboard made the master device (chosen for good, so the controller keeps it): the
    // first pad's button no longer counts.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = 69;
        global[g::masterpad_set] = 1;
    }
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_B, true);
    game.Step(1);
    EXPECT_EQ(Clicked(), Value(0));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_B, false);
}

TEST_F(MenuClicks, TheAreaTestIsInclusiveOnEveryEdge) {
    struct Case {
        double px, py, x, y, w, h;
        int inside;
        const char* what;
    };
    const Case cases[] = {
        {150, 120, 100, 100, 80, 40, 1, "well inside"},
        {100, 100, 100, 100, 80, 40, 1, "the top-left corner"},
        {180, 140, 100, 100, 80, 40, 1, "exactly on the right and bottom edges"},
        {180.01, 120, 100, 100, 80, 40, 0, "just past the right edge"},
        {150, 140.01, 100, 100, 80, 40, 0, "just below the bottom edge"},
        {99.99, 120, 100, 100, 80, 40, 0, "just left of it"},
        {100, 100, 100, 100, 0, 0, 1, "an empty rectangle holds its one point"},
        {90, 120, 100, 100, -20, 40, 0, "a negative width holds nothing"},
        {100, 100, 100, 100, 80, -1, 0, "a negative height holds nothing, its corner neither"},
    };
    Frame frame("test", nullptr, nullptr);
    for (const Case& c : cases) {
        global[g::mouse_gui_x] = c.px;
        global[g::mouse_gui_y] = c.py;
        EXPECT_EQ(s::mouse_gui_in_area(c.x, c.y, c.w, c.h), Value(c.inside)) << c.what;
    }
}

TEST_F(MenuClicks, TheAreaTestFollowsTheMousePointer) {
    // The room's own pointer follows the mouse.
    game.MouseMove(320, 200);
    game.Step(1);
    Frame frame("test", nullptr, nullptr);
    Value gx = b::device_mouse_x_to_gui(0), gy = b::device_mouse_y_to_gui(0);
    EXPECT_EQ(s::mouse_gui_in_area(gx - 10, gy - 10, 10, 10), Value(1)) << "the pointer on the corner";
    EXPECT_EQ(s::mouse_gui_in_area(gx + 1, gy - 10, 10, 20), Value(0));
    EXPECT_EQ(s::mouse_gui_in_area(gx - 10, gy + 1, 20, 10), Value(0));
}

TEST_F(MenuClicks, TheHoverMarkGoesOnEveryPointerAndNeedsNone) {
    {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
        ASSERT_FALSE(b::instance_exists(o::obj_menu_mouse));
        EXPECT_EQ(s::mouse_over_btn(), Value(0)) << "no pointer: nothing to mark, no error";
    }
    Value first, second;
    {
        Frame frame("test", nullptr, nullptr);
        first = b::instance_create_depth(0, 0, -100, o::obj_menu_mouse);
        second = b::instance_create_depth(0, 0, -100, o::obj_menu_mouse);
        EXPECT_EQ(s::mouse_over_btn(1, 2, 3), Value(0)) << "arguments are ignored";
    }
    EXPECT_EQ(game.Get(first, v::over), Value(1));
    EXPECT_EQ(game.Get(second, v::over), Value(1));
    // Marked in a draw, the next begin step slows the pointer and clears the mark.
    game.Step(1);
    EXPECT_EQ(game.Get(first, v::mspd), Value(0.9));
    EXPECT_EQ(game.Get(first, v::over), Value(0));
    game.Step(1);
    EXPECT_EQ(game.Get(first, v::mspd), Value(1.8));
}

TEST_F(MenuClicks, TheWheelGivesOneStepsTurn) {
    game.Step(1);
    EXPECT_EQ(WheelDelta(), Value(0));
    game.Wheel(-1);
    game.Step(1);
    EXPECT_EQ(WheelDelta(), Value(1)) << "down";
    game.Step(1);
    EXPECT_EQ(WheelDelta(), Value(0)) << "for one step only";
    game.Wheel(1);
    game.Step(1);
    EXPECT_EQ(WheelDelta(), Value(-1)) << "up";
    game.Wheel(1);
    game.Wheel(-1);
    game.Step(1);
    EXPECT_EQ(WheelDelta(), Value(0)) << "both ways in one step";
}

TEST_F(MenuClicks, TheFirstPadButtonPressedIsTheLowestCode) {
    EXPECT_EQ(AnyButton(69), Value(0)) << "the keyboard is no pad";
    EXPECT_EQ(AnyButton(70), Value(0)) << "nor is no device";
    if (!Pad()) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    EXPECT_EQ(AnyButton(0), Value(0)) << "nothing pressed";

    struct Case {
        std::vector<int> buttons;
        int code;
        const char* what;
    };
    const Case cases[] = {
        {{SDL_CONTROLLER_BUTTON_A}, 32769, "face 1"},
        {{SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_X}, 32771, "the lower of two at once"},
        {{SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}, 32774, "shoulder before start"},
        {{SDL_CONTROLLER_BUTTON_LEFTSTICK}, 32779, "a stick press"},
        {{SDL_CONTROLLER_BUTTON_RIGHTSTICK}, 32780, "the other stick's press"},
        {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 32784, "the d-pad"},
    };
    for (const Case& c : cases) {
        for (int button : c.buttons) game.PadButton(pad, button, true);
        game.Step(1);
        EXPECT_EQ(AnyButton(0), Value(c.code)) << c.what;
        EXPECT_EQ(AnyButton(1), Value(0)) << c.what << ": an empty slot";
        game.Step(1);
        EXPECT_EQ(AnyButton(0), Value(0)) << c.what << ": held, no longer pressed";
        for (int button : c.buttons) game.PadButton(pad, button, false);
        game.Step(1);
        EXPECT_EQ(AnyButton(0), Value(0)) << c.what << ": released";
    }
}

}  // namespace
}  // namespace controls_test
