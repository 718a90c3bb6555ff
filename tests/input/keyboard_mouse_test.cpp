// The keyboard and mouse state a game sees, driven by injected input through a running game: what
// a step latches, the keyboard string, the current key, the builtin variables and the key and
// mouse builtins.
#include <functional>

#include "input_test_support.h"
#include "platform/input_inject.h"
#include "platform/window.h"

using namespace input_test;

namespace {

struct KeyboardGame : testing::Test {
    // No scripts are bound: the tests look at the input state through builtins and variables
    // alone.
    GameHarness h{std::vector<CodeScriptEntry>{}};
    void SetUp() override {
        ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}))) << h.Error();
        // The first frame drops what came before it.
        h.Step(1);
    }
    // These helpers ask the builtins and take no harness, so they read whichever game is running.
    bool Held(int key) { return Real("keyboard_check", {key}) == 1; }
    bool Pressed(int key) { return Real("keyboard_check_pressed", {key}) == 1; }
    bool Released(int key) { return Real("keyboard_check_released", {key}) == 1; }
    std::string String() { return Var(BV_keyboard_string).Text(); }
};

TEST_F(KeyboardGame, AStepLatchesWhatHappenedSinceTheLast) {
    struct Case {
        const char* name;
        std::function<void(GameHarness&)> input;
        bool held, pressed, released;
    };
    const Case cases[] = {
        {"down", [](GameHarness& g) { g.KeyDown('A'); }, true, true, false},
        {"still down", [](GameHarness&) {}, true, false, false},
        {"repeated while down", [](GameHarness& g) { g.KeyDown('A', true); }, true, false, false},
        {"up", [](GameHarness& g) { g.KeyUp('A'); }, false, false, true},
        {"nothing", [](GameHarness&) {}, false, false, false},
    };
    // The cases share one game and each begins where the last one ended: "still down" needs the
    // key from "down". Their order can't be changed.
    for (const Case& c : cases) {
        c.input(h);
        h.Step(1);
        EXPECT_EQ(Held('A'), c.held) << c.name;
        // A repeat from the keyboard is not a new press: the key stays held without being pressed
        // again.
        EXPECT_EQ(Pressed('A'), c.pressed) << c.name;
        EXPECT_EQ(Released('A'), c.released) << c.name;
    }
}

TEST_F(KeyboardGame, TheCurrentKeyFallsBackToTheOneStillHeld) {
    struct Case {
        const char* name;
        // Each pair is a key code and whether it goes down (true) or up.
        std::vector<std::pair<int, bool>> keys;
        int expected;
    };
    const Case cases[] = {
        {"A then B held, B released", {{'A', true}, {'B', true}, {'B', false}}, 'A'},
        {"A then B held, A released", {{'A', true}, {'B', true}, {'A', false}}, 'B'},
        {"the only key released", {{'C', true}, {'C', false}}, 0},
    };
    for (const Case& c : cases) {
        for (auto [key, down] : c.keys) {
            down ? h.KeyDown(key) : h.KeyUp(key);
            // Each change gets a step of its own, so the current key is worked out after every one
            // of them.
            h.Step(1);
        }
        EXPECT_EQ(Var(BV_keyboard_key).Real(), c.expected) << c.name;
        // The first case ends with A held and the second with B. Without this the next case would
        // start with a key already down.
        for (int k : {'A', 'B', 'C'}) h.KeyUp(k);
        h.Step(1);
    }
}

TEST_F(KeyboardGame, BuiltinVariablesWriteTheStepState) {
    h.KeyDown('A');
    h.Step(1);
    ASSERT_EQ(Var(BV_keyboard_key).Real(), 'A');
    // keyboard_lastkey = 0 also clears the window's current key: the next step reads 0.
    SetVar(BV_keyboard_lastkey, tsl::Value(0));
    // The assignment leaves this step's current key alone. The next step takes it from the window
    // again and reads 0, though A never went up.
    EXPECT_EQ(Var(BV_keyboard_key).Real(), 'A');
    h.Step(1);
    EXPECT_EQ(Var(BV_keyboard_key).Real(), 0);

    // The current key is 0 from the step before, so reading 0 shows that 300 was not stored.
    SetVar(BV_keyboard_key, tsl::Value(300));
    EXPECT_EQ(Var(BV_keyboard_key).Real(), 0) << "outside 0..255 is ignored";
    SetVar(BV_keyboard_key, tsl::Value(66));
    EXPECT_EQ(Var(BV_keyboard_key).Real(), 66);

    SetVar(BV_keyboard_lastchar, tsl::Value("xyz"));
    EXPECT_STREQ(Var(BV_keyboard_lastchar).Text(), "x");
}

TEST_F(KeyboardGame, TheKeyboardStringKeepsWhatIsTyped) {
    struct Case {
        const char* name;
        std::string before;
        std::function<void(GameHarness&)> input;
        std::string expected;
    };
    // One character short of 1024. Typing "b" onto it does not append: only the last "a" is kept
    // in front of the new character, giving "ab".
    const std::string full(1023, 'a');
    const Case cases[] = {
        {"typing", "", [](GameHarness& g) { g.Type("h\xc3\xa9!"); }, "h\xc3\xa9!"},
        {"backspace", "abc", [](GameHarness& g) { g.KeyTap(8); }, "ab"},
        {"backspace on nothing", "", [](GameHarness& g) { g.KeyTap(8); }, ""},
        {"tab, return and escape", "x", [](GameHarness& g) { g.KeyTap(9), g.KeyTap(13), g.KeyTap(27); }, "x"},
        {"a 1024th character", full, [](GameHarness& g) { g.Type("b"); }, "ab"},
    };
    for (const Case& c : cases) {
        // The text is assigned anew for each case, so these cases don't depend on one another.
        SetVar(BV_keyboard_string, tsl::Value(c.before.c_str()));
        c.input(h);
        h.Step(1);
        EXPECT_EQ(String(), c.expected) << c.name;
    }
    SetVar(BV_keyboard_string, tsl::Value(std::string(2000, 'z').c_str()));
    EXPECT_EQ(String().size(), 1024u) << "an assigned text keeps its first 1024 characters";
    SetVar(BV_keyboard_string, tsl::Value(5));
    EXPECT_EQ(String(), "") << "a value that is not a string empties the text";
}

TEST_F(KeyboardGame, KeyTestsOfThePseudoKeysAndOutOfRangeCodes) {
    // Codes 0 and 1 stand for no key and any key, so they ask about the whole keyboard.
    EXPECT_TRUE(Held(0)) << "vk_nokey while nothing is held";
    EXPECT_FALSE(Held(1));
    h.KeyDown('Q');
    h.Step(1);
    EXPECT_FALSE(Held(0));
    EXPECT_TRUE(Held(1));
    EXPECT_TRUE(Pressed(1)) << "vk_anykey is pressed in the step after a key went down";
    // Key codes run from 0 to 255, and 256 is the first one past the end. Q is held here, yet none
    // of these codes picks it up.
    for (int code : {300, -5, 256}) EXPECT_FALSE(Held(code)) << code;
}

TEST_F(KeyboardGame, LeftShiftReadsAsShiftAndAsLeftShift) {
    h.KeyDown(160);
    h.Step(1);
    // Key 160 sets two entries, its own and the general shift at 16, and going up clears both. The
    // other side, 161, stays untouched.
    EXPECT_TRUE(Held(16));
    EXPECT_TRUE(Held(160));
    EXPECT_TRUE(Pressed(160));
    EXPECT_FALSE(Held(161));
    h.KeyUp(160);
    h.Step(1);
    EXPECT_FALSE(Held(16));
    EXPECT_FALSE(Held(160));
    EXPECT_TRUE(Released(160));
}

TEST_F(KeyboardGame, DirectTestsSeeTheKeyboardBeforeAnyStep) {
    h.KeyDown('D');
    // keyboard_check_direct looks at the keyboard as it is now, while keyboard_check reads what
    // the last step latched. D goes down and up between two steps, and only the direct test sees
    // it down.
    EXPECT_EQ(Real("keyboard_check_direct", {'D'}), 1);
    EXPECT_EQ(Real("keyboard_check", {'D'}), 0) << "the step has not seen it yet";
    h.KeyUp('D');
    EXPECT_EQ(Real("keyboard_check_direct", {'D'}), 0);
    // The direct test bypasses the key map.
    Call("keyboard_set_map", {'E', 'F'});
    h.KeyDown('E');
    EXPECT_EQ(Real("keyboard_check_direct", {'E'}), 1);
    h.Step(1);
    EXPECT_TRUE(Held('F'));
    EXPECT_FALSE(Held('E'));
}

TEST_F(KeyboardGame, AKeyMappedOutsideTheTableIsDropped) {
    Call("keyboard_set_map", {'G', 300});
    Call("keyboard_set_map", {'H', -7});
    // The map keeps 300 as given, although no key has that code; the key is dropped only when the
    // step looks it up.
    EXPECT_EQ(Real("keyboard_get_map", {'G'}), 300);
    EXPECT_EQ(Real("keyboard_get_map", {400}), 400) << "codes outside the table map to themselves";
    h.KeyDown('G');
    h.KeyDown('H');
    h.Step(1);
    // Code 1 means any key, so this shows that neither G nor H was stored under some other code.
    EXPECT_FALSE(Held(1));
    Call("keyboard_unset_map");
    // G goes down again without having gone up; with the map reset, this press is stored under its
    // own code.
    h.KeyDown('G');
    h.Step(1);
    EXPECT_TRUE(Held('G'));
}

TEST_F(KeyboardGame, InputBeforeTheFirstFrameAndAcrossAFocusChangeIsDropped) {
    GameHarness g{std::vector<CodeScriptEntry>{}};
    // The first game is ended before the second starts, because Held and the other helpers read
    // the one running game.
    h.Finish();
    ASSERT_TRUE(g.Start(Game({Object("o")}, {At(0, 0, 0)}))) << g.Error();
    g.KeyDown('K');
    g.Step(1);
    EXPECT_FALSE(Held('K')) << "a key held during start-up";
    g.KeyUp('K');
    g.KeyDown('L');
    g.Step(1);
    // L has to be held first, or its absence after the focus change would prove nothing. It is
    // never sent up.
    ASSERT_TRUE(Held('L'));
    g.Focus(false);
    g.Step(1);
    EXPECT_FALSE(Held('L')) << "nothing stays held across a focus change";
}

TEST_F(KeyboardGame, ClearsPumpFirstAndWaitsReturnOnTheFirstKey) {
    h.KeyDown('M');
    // The press of M is still waiting at this point. keyboard_clear takes in waiting input before
    // it clears; otherwise M would arrive with the next step and read as held.
    Call("keyboard_clear", {'M'});
    h.Step(1);
    EXPECT_FALSE(Held('M')) << "the key that arrived before keyboard_clear is cleared too";
    // keyboard_wait returns after a key that went down, even when it is up again by then.
    h.KeyTap('N');
    Call("keyboard_wait");
    h.Step(1);
    EXPECT_EQ(Var(BV_keyboard_lastkey).Real(), 'N');
    // The same holds for mouse_wait: button 2 is down and up again before the call and still ends
    // it.
    h.MouseDown(2);
    h.MouseUp(2);
    Call("mouse_wait");
    h.Step(1);
    EXPECT_EQ(Var(BV_mouse_lastbutton).Real(), 2);
}

TEST_F(KeyboardGame, MouseButtonsLatchLikeKeys) {
    auto held = [](int b) { return Real("mouse_check_button", {b}) == 1; };
    auto pressed = [](int b) { return Real("mouse_check_button_pressed", {b}) == 1; };
    auto released = [](int b) { return Real("mouse_check_button_released", {b}) == 1; };
    EXPECT_TRUE(held(0)) << "mb_none while no button is held";
    h.MouseMove(10, 20);
    h.MouseDown(1);
    h.Step(1);
    h.MouseUp(1);
    h.Step(1);
    EXPECT_FALSE(held(1));
    EXPECT_FALSE(pressed(1));
    EXPECT_TRUE(released(1));
    // -1 asks about any button. Button 4 on the next line is outside the tested buttons and reads
    // as not held.
    EXPECT_TRUE(released(-1));
    EXPECT_FALSE(held(4));

    h.MouseDown(1);
    h.MouseDown(2);
    h.Step(1);
    EXPECT_TRUE(held(1) && held(2) && pressed(-1));
    EXPECT_EQ(Var(BV_mouse_button).Real(), 2);
    SetVar(BV_mouse_button, tsl::Value(0));
    EXPECT_EQ(Var(BV_mouse_button).Real(), 2) << "mouse_button = 0 is ignored";
    SetVar(BV_mouse_button, tsl::Value(3));
    EXPECT_EQ(Var(BV_mouse_button).Real(), 3);
    // No button changed, but the step works out mouse_button again from the two still held, so the
    // assigned 3 is gone.
    h.Step(1);
    EXPECT_EQ(Var(BV_mouse_button).Real(), 2) << "until the next update overwrites it";
    // mb_any clears all three in both copies: the next step does not bring them back.
    Call("mouse_clear", {-1});
    // This reads the step's copy, cleared at once. After the next step the same test reads what
    // came from the window's copy, which must be cleared too, as no button was ever sent up.
    EXPECT_FALSE(held(-1));
    h.Step(1);
    EXPECT_FALSE(held(-1));
    EXPECT_TRUE(held(0));
}

TEST_F(KeyboardGame, TheWheelAndThePointerAreSeenForAStep) {
    // The sign gives the direction: 120 counts as up and -120 as down. Each lasts for one step, so
    // up reads 0 after the second.
    h.Wheel(120);
    h.MouseMove(100, 50);
    h.Step(1);
    EXPECT_EQ(Real("mouse_wheel_up"), 1);
    EXPECT_EQ(Real("mouse_wheel_down"), 0);
    // The room and the window are both 640 x 480, so the room position equals the window position,
    // 100 and 50.
    EXPECT_EQ(Var(BV_mouse_x).Real(), 100);
    EXPECT_EQ(Var(BV_mouse_y).Real(), 50);
    EXPECT_EQ(Real("window_mouse_get_x"), 100);
    EXPECT_EQ(IO_GetStepInput().windowMouseY, 50);
    h.Wheel(-120);
    h.Step(1);
    EXPECT_EQ(Real("mouse_wheel_up"), 0);
    EXPECT_EQ(Real("mouse_wheel_down"), 1);
    // The pointer the step latched stays until the next step, whatever the window saw since.
    h.MouseMove(300, 300);
    // The window takes in the move to 300 here, but no step runs, so the game still reads 100.
    Platform_ProcessMessages();
    EXPECT_EQ(Var(BV_mouse_x).Real(), 100);
}

}  // namespace
