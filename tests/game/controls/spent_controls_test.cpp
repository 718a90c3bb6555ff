// Spent controls as play reads them: a key, each mouse button and a pad button held when they are
// spent read up in that step, while held on and in the step they come up; let go, the next press
// acts. A key or button pressed anew between two steps acts at once. A control that was up when the
// others were spent, and the drive axes, read as always.
#include <SDL2/SDL_gamecontroller.h>

#include <string>

#include "controls/spent_controls.h"
#include "controls_fixture.h"

namespace controls_test {
namespace spent {

enum Reading { kHeld = 0, kPressed = 1, kReleased = -1 };
enum Device { kKeyboard, kMouse, kPad };
constexpr int kJump = 11, kPlace = 7, kFlip = 8, kRotate = 9;
constexpr int kSpace = 32, kRightKey = 68, kShift = 16;
constexpr int kEmptyRoom = 7;   // a physics world and nothing in it

class SpentControls : public ControlsGame {
protected:
    void SetUp() override {
        ControlsGame::SetUp();
        // Past the title menu (whose items the keys and buttons would choose) into an empty room,
        // with the game controller, which forgets what is let go.
        ASSERT_TRUE(game.StepToRoom(1, 30));
        game.Step(2);
        {
            Frame frame("test", nullptr, nullptr);
            b::room_goto(kEmptyRoom);
        }
        ASSERT_TRUE(game.StepToRoom(kEmptyRoom, 5));
        ASSERT_EQ(Command_InstanceNumber(o::obj_control.index), 1);
        ASSERT_EQ(Command_InstanceNumber(o::obj_menu.index), 0);
        Frame frame("test", nullptr, nullptr);
        s::init_controls();
        for (int p = 0; p < 4; ++p) {
            global[g::playerpad][p] = 70;
            global[g::playeruid][p] = 1;
        }
        global[g::playerpad][0] = 69;
        global[g::typing] = 0;
    }
    // Held, pressed and released of one action of player 0 as a text.
    std::string States(int action) {
        Frame frame("test", nullptr, nullptr);
        std::string out;
        if (s::player_poll_button(0, action, kHeld) == 1) out += "h";
        if (s::player_poll_button(0, action, kPressed) == 1) out += "p";
        if (s::player_poll_button(0, action, kReleased) == 1) out += "r";
        return out;
    }
    void Spend() {
        Frame frame("test", nullptr, nullptr);
        controls::SpendHeldControls();
    }
    // The case's control down or up: Space, a mouse button or the pad's B.
    void Set(Device device, bool down, int mouseButton = 1) {
        if (device == kKeyboard) down ? game.KeyDown(kSpace) : game.KeyUp(kSpace);
        else if (device == kMouse) down ? game.MouseDown(mouseButton) : game.MouseUp(mouseButton);
        else game.PadButton(pad, SDL_CONTROLLER_BUTTON_B, down);
    }
    int pad = -1;
};

TEST_F(SpentControls, ASpentControlReadsUpUntilLetGoAndPressedAgain) {
    struct Case {
        const char* what;
        int action;
        Device device;
        int mouseButton = 1;
    };
    // The mouse's bindings as the game sets them out: the left button places, the right turns, the
    // middle one mirrors.
    const Case cases[] = {{"a key", kJump, kKeyboard},
                          {"the left mouse button", kPlace, kMouse, 1},
                          {"the right mouse button", kRotate, kMouse, 2},
                          {"the middle mouse button", kFlip, kMouse, 3},
                          {"a pad button", kFlip, kPad}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device == kPad) {
            pad = game.AttachController();
            if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
            // The controller takes the new pad in and sets the master pad again first.
            game.Step(5);
            Frame frame("test", nullptr, nullptr);
            ASSERT_EQ(b::gamepad_is_connected(0), Value(1)) << "the attached pad takes slot 0";
            global[g::playerpad][0] = 0;
        }
        Set(c.device, true, c.mouseButton);
        game.Step(1);
        ASSERT_EQ(States(c.action), "hp");
        Spend();
        EXPECT_EQ(States(c.action), "") << "in the step it is spent";
        game.Step(1);
        EXPECT_EQ(States(c.action), "") << "held on";
        game.Step(20);
        EXPECT_EQ(States(c.action), "") << "held on a while";
        Set(c.device, false, c.mouseButton);
        game.Step(1);
        EXPECT_EQ(States(c.action), "") << "its release acts on nothing";
        game.Step(1);
        EXPECT_EQ(States(c.action), "");
        Set(c.device, true, c.mouseButton);
        game.Step(1);
        EXPECT_EQ(States(c.action), "hp") << "pressed again";
        Set(c.device, false, c.mouseButton);
        game.Step(1);
        EXPECT_EQ(States(c.action), "r");
        game.Step(1);

        // Let go and pressed again between two steps: a new press, which acts. (A pad is read as it
        // stands at each step: it has no presses between them.)
        if (c.device == kPad) continue;
        Set(c.device, true, c.mouseButton);
        game.Step(1);
        Spend();
        Set(c.device, false, c.mouseButton);
        Set(c.device, true, c.mouseButton);
        game.Step(1);
        EXPECT_NE(States(c.action).find('p'), std::string::npos) << "pressed anew between the steps";
        Set(c.device, false, c.mouseButton);
        game.Step(2);
    }
}

// Only what is held when the controls are spent: a key pressed afterwards acts, and the drive axis
// of a key held through it still drives.
TEST_F(SpentControls, OtherControlsAndTheAxesReadAsAlways) {
    game.KeyDown(kRightKey);
    game.KeyDown(kShift);
    game.Step(1);
    Spend();
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(s::player_poll_axis(0, 0), Value(1)) << "the drive key still drives";
    }
    EXPECT_EQ(States(12), "") << "the car's done key held through it";
    game.KeyDown(kSpace);
    game.Step(1);
    EXPECT_EQ(States(kJump), "hp") << "a key pressed afterwards";
    game.KeyUp(kSpace);
    game.KeyUp(kShift);
    game.KeyUp(kRightKey);
    game.Step(2);
}

}  // namespace spent
}  // namespace controls_test
