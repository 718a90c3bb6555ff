// The list screens' scroll input on the packed game: the menu keys, the master pad's d-pad and left
// stick, and the wheel, each answering the direction its script pairs it with. Keys, d-pad and wheel
// count in the step they happen; the stick counts while it is held beyond 0.75.
#include <SDL2/SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <string>

#include "game_code.h"
#include "harness/game_harness.h"

namespace {

using namespace tsl;

class ScrollInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);   // past the language check
        Frame frame("test", nullptr, nullptr);
        s::init_controls();
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 0;
        global[g::leveledit] = 0;
    }
    // The answers of this step: "u" checkscrollup, "r" checkscrollright, "d" checkscrolldown,
    // "l" checkscrollleft. Each is asked twice: nothing is consumed.
    std::string Answers() {
        Frame frame("test", nullptr, nullptr);
        std::string out;
        struct Ask {
            char letter;
            Value (*script)();
        };
        const Ask asks[] = {{'u', [] { return s::checkscrollup(); }},
                            {'r', [] { return s::checkscrollright(); }},
                            {'d', [] { return s::checkscrolldown(); }},
                            {'l', [] { return s::checkscrollleft(); }}};
        for (const Ask& a : asks) {
            Value first = a.script(), second = a.script();
            EXPECT_EQ(first, second) << a.letter << " asked twice in one step";
            if (first == 1) out += a.letter;
        }
        return out;
    }
    // A connected virtual pad in slot 0, kept as the master pad with no dead zone, so that the
    // stick reads as injected; false when this machine has no pads.
    bool Pad() {
        pad = game.AttachController();
        if (pad < 0) return false;
        game.Step(2);
        Frame frame("test", nullptr, nullptr);
        if (!b::gamepad_is_connected(0)) return false;
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 1;
        b::gamepad_set_axis_deadzone(0, 0);
        return true;
    }
    GameHarness game;
    int pad = -1;
};

TEST_F(ScrollInput, TheMenuKeysAreEdges) {
    game.Step(1);
    EXPECT_EQ(Answers(), "") << "nothing pressed";
    struct Case {
        int key;
        const char* answers;
    };
    // The down key moves a list to its next entry: checkscrollup.
    const Case cases[] = {{40, "u"}, {39, "r"}, {38, "d"}, {37, "l"}};
    for (const Case& c : cases) {
        game.KeyDown(c.key);
        game.Step(1);
        EXPECT_EQ(Answers(), c.answers) << "key " << c.key;
        game.Step(1);
        EXPECT_EQ(Answers(), "") << "key " << c.key << " held";
        game.KeyUp(c.key);
        game.Step(1);
    }
    // The keys come from the control map.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::kb_key_uidown] = 83;
    }
    game.KeyDown(40);
    game.KeyDown(83);
    game.Step(1);
    EXPECT_EQ(Answers(), "u");
    game.KeyUp(83);
    game.Step(1);
    game.KeyUp(40);
    game.Step(1);
}

TEST_F(ScrollInput, TheWheelAnswersTwoScriptsEachWay) {
    game.Wheel(-1);
    game.Step(1);
    EXPECT_EQ(Answers(), "ur") << "turned down";
    game.Step(1);
    EXPECT_EQ(Answers(), "");
    game.Wheel(1);
    game.Step(1);
    EXPECT_EQ(Answers(), "dl") << "turned up";
    // Both ways in one step: the delta scripts see 0, the others their own direction.
    game.Wheel(1);
    game.Wheel(-1);
    game.Step(1);
    EXPECT_EQ(Answers(), "rd");
}

TEST_F(ScrollInput, TheMasterPadsDpadIsAnEdgeAndItsStickALevel) {
    if (!Pad()) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    EXPECT_EQ(Answers(), "") << "stick centred";

    struct Button {
        int button;
        const char* answers;
    };
    const Button buttons[] = {{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "u"},
                              {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "r"},
                              {SDL_CONTROLLER_BUTTON_DPAD_UP, "d"},
                              {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "l"}};
    for (const Button& c : buttons) {
        game.PadButton(pad, c.button, true);
        game.Step(1);
        EXPECT_EQ(Answers(), c.answers) << "d-pad " << c.button;
        game.Step(1);
        EXPECT_EQ(Answers(), "") << "d-pad " << c.button << " held";
        game.PadButton(pad, c.button, false);
        game.Step(1);
    }

    // Raw values chosen so the stick reads exactly 0.75 (which does not count) or about 0.8. The
    // controller's vertical axis is read negated and one off.
    struct Stick {
        int axis, raw;
        const char* answers;
    };
    const Stick sticks[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 24575, ""},     {SDL_CONTROLLER_AXIS_LEFTY, 26213, "u"},
        {SDL_CONTROLLER_AXIS_LEFTY, -24577, ""},    {SDL_CONTROLLER_AXIS_LEFTY, -26215, "d"},
        {SDL_CONTROLLER_AXIS_LEFTX, 24576, ""},     {SDL_CONTROLLER_AXIS_LEFTX, 26214, "r"},
        {SDL_CONTROLLER_AXIS_LEFTX, -24576, ""},    {SDL_CONTROLLER_AXIS_LEFTX, -26214, "l"},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, ""},    {SDL_CONTROLLER_AXIS_RIGHTX, -32768, ""},
    };
    for (const Stick& c : sticks) {
        game.PadAxis(pad, c.axis, c.raw);
        for (int step = 0; step < 3; ++step) {
            game.Step(1);
            EXPECT_EQ(Answers(), c.answers) << "axis " << c.axis << " at " << c.raw << ", step " << step;
        }
        game.PadAxis(pad, c.axis, 0);
        game.Step(1);
    }

    // Another master device: this pad no longer counts.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = 69;
    }
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    game.Step(1);
    EXPECT_EQ(Answers(), "");
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
}

}  // namespace
