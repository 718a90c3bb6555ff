// Taps: a key, a mouse button or a pad button that goes down and up between two frames (a quick
// typist, an input tool's 12 ms) is held and pressed in the frame after it and released in the
// one after that, exactly as a press that lasts across a frame boundary; every builtin that reads
// the input state sees it. A pad button tapped again before that release was read (a loaded
// machine's long frames) owes its press to a later frame: every tap is read as a press.
#include <SDL2/SDL.h>

#include <functional>

#include "input/button_latch.h"
#include "input_test_support.h"

using namespace input_test;

namespace {

// What the step state says about one control, read through the game's builtins.
struct Reading {
    bool held, pressed, released;
    int current;   // keyboard_key or mouse_button (-1 where the control has none)
    int last;      // keyboard_lastkey or mouse_lastbutton
};

std::string Describe(const Reading& r) {
    return "held " + std::to_string(r.held) + " pressed " + std::to_string(r.pressed) + " released " +
           std::to_string(r.released) + " current " + std::to_string(r.current) + " last " + std::to_string(r.last);
}

void PrintTo(const Reading& r, std::ostream* os) { *os << Describe(r); }

bool operator==(const Reading& a, const Reading& b) {
    return a.held == b.held && a.pressed == b.pressed && a.released == b.released && a.current == b.current &&
           a.last == b.last;
}

Reading Key(int key) {
    return {Real("keyboard_check", {key}) == 1, Real("keyboard_check_pressed", {key}) == 1,
            Real("keyboard_check_released", {key}) == 1, (int)Var(BV_keyboard_key).Real(),
            (int)Var(BV_keyboard_lastkey).Real()};
}

Reading Button(int button) {
    return {Real("mouse_check_button", {button}) == 1, Real("mouse_check_button_pressed", {button}) == 1,
            Real("mouse_check_button_released", {button}) == 1, (int)Var(BV_mouse_button).Real(),
            (int)Var(BV_mouse_lastbutton).Real()};
}

struct TapGame : testing::Test {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    void SetUp() override {
        ASSERT_TRUE(h.Start(Game({Object("o")}, {At(0, 0, 0)}))) << h.Error();
        h.Step(1);
    }
};

TEST_F(TapGame, AKeyOrButtonTappedBetweenFramesIsPressedInOneAndReleasedInTheNext) {
    struct Case {
        const char* name;
        std::function<void(GameHarness&)> before;   // given a frame earlier (held keys)
        std::function<void(GameHarness&)> tap;
        std::function<Reading()> read;
        Reading tapFrame, nextFrame;
    };
    const Case cases[] = {
        {"a key", nullptr, [](GameHarness& g) { g.KeyTap('A'); }, [] { return Key('A'); },
         {true, true, false, 'A', 'A'}, {false, false, true, 0, 'A'}},
        {"a key tapped while another is held", [](GameHarness& g) { g.KeyDown('B'); },
         [](GameHarness& g) { g.KeyTap('A'); }, [] { return Key('A'); },
         {true, true, false, 'A', 'A'}, {false, false, true, 'B', 'A'}},
        {"two keys tapped in one frame", nullptr, [](GameHarness& g) { g.KeyTap('C'), g.KeyTap('D'); },
         [] { return Key('C'); }, {true, true, false, 'D', 'D'}, {false, false, true, 0, 'D'}},
        {"down, up and down again: held on", nullptr,
         [](GameHarness& g) { g.KeyTap('E'), g.KeyDown('E'); }, [] { return Key('E'); },
         {true, true, false, 'E', 'E'}, {true, false, false, 'E', 'E'}},
        {"left Shift, which the frame polls", nullptr, [](GameHarness& g) { g.KeyTap(160); },
         [] { return Key(160); }, {true, true, false, 16, 16}, {false, false, true, 0, 16}},
        {"the left button", nullptr, [](GameHarness& g) { g.MouseDown(1), g.MouseUp(1); }, [] { return Button(1); },
         {true, true, false, 1, 1}, {false, false, true, 0, 1}},
        {"the right button while the left is held", [](GameHarness& g) { g.MouseDown(1); },
         [](GameHarness& g) { g.MouseDown(2), g.MouseUp(2); }, [] { return Button(2); },
         {true, true, false, 2, 2}, {false, false, true, 0, 2}},
    };
    for (const Case& c : cases) {
        if (c.before) {
            c.before(h);
            h.Step(1);
        }
        c.tap(h);
        h.Step(1);
        EXPECT_EQ(c.read(), c.tapFrame) << c.name << " in the frame of the tap: " << Describe(c.read());
        h.Step(1);
        EXPECT_EQ(c.read(), c.nextFrame) << c.name << " in the next frame: " << Describe(c.read());
        for (int key : {'A', 'B', 'C', 'D', 'E'}) h.KeyUp(key);
        h.MouseUp(1);
        h.Step(2);
    }
}

TEST_F(TapGame, AnyKeyAndTheKeyboardEventsSeeTheTapOnceEach) {
    h.KeyTap('Q');
    h.Step(1);
    EXPECT_EQ(Real("keyboard_check_pressed", {1}), 1);
    EXPECT_EQ(Real("keyboard_check", {1}), 1);
    EXPECT_NE(Var(BV_keyboard_key).Real(), 0) << "the pressed frame names the key the controls screen stores";
    h.Step(1);
    EXPECT_EQ(Real("keyboard_check_pressed", {1}), 0);
    EXPECT_EQ(Real("keyboard_check_released", {1}), 1);
    h.Step(1);
    EXPECT_EQ(Real("keyboard_check_released", {1}), 0) << "released once";
}

// The clears pump first: a tap they meet is cleared before any frame sees it, its held-back
// release with it.
TEST_F(TapGame, ATapClearedBeforeTheNextFrameLeavesNoPressAndNoRelease) {
    struct Case {
        const char* name;
        std::function<void(GameHarness&)> tap;
        std::function<void()> clear;
        std::function<Reading()> read;
    };
    const Case cases[] = {
        {"keyboard_clear", [](GameHarness& g) { g.KeyTap('K'); }, [] { Call("keyboard_clear", {'K'}); },
         [] { return Key('K'); }},
        {"io_clear", [](GameHarness& g) { g.KeyTap('K'); }, [] { Call("io_clear"); }, [] { return Key('K'); }},
        {"mouse_clear", [](GameHarness& g) { g.MouseDown(1), g.MouseUp(1); }, [] { Call("mouse_clear", {1}); },
         [] { return Button(1); }},
    };
    for (const Case& c : cases) {
        c.tap(h);
        c.clear();
        for (int frame = 0; frame < 2; ++frame) {
            h.Step(1);
            Reading r = c.read();
            EXPECT_FALSE(r.held || r.pressed || r.released) << c.name << " frame " << frame << ": " << Describe(r);
        }
    }
}

constexpr int GP_FACE1 = 32769, GP_PADU = 32781;

struct PadTapGame : testing::Test {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        datafile::GameDesc game = Game({Object("p")}, {At(0, 0, 0)});
        game.optionMask = 4;
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
    }
};

TEST_F(PadTapGame, APadButtonTappedBetweenFramesIsPressedInOneAndReleasedInTheNext) {
    int controller = h.AttachController();
    // The vendor and product of a built-in mapping line, its d-pad on hat 0.
    int joystick = h.AttachJoystick(0x0e8f, 0x0012, "Some Pad", 4, 13, 1);
    ASSERT_GE(controller, 0);
    ASSERT_GE(joystick, 0);
    h.Step(1);
    struct Case {
        const char* name;
        int slot, button;
        std::function<void(GameHarness&)> tap;
    };
    const Case cases[] = {
        {"a controller's A", 0, GP_FACE1, [&](GameHarness& g) { g.PadButton(controller, 0, true), g.PadButton(controller, 0, false); }},
        {"a joystick's button", 4, GP_FACE1, [&](GameHarness& g) { g.PadButton(joystick, 0, true), g.PadButton(joystick, 0, false); }},
        {"a joystick's hat", 4, GP_PADU, [&](GameHarness& g) { g.PadHat(joystick, 0, 1), g.PadHat(joystick, 0, 0); }},
    };
    auto read = [](const Case& c) {
        return Reading{Real("gamepad_button_check", {c.slot, c.button}) == 1,
                       Real("gamepad_button_check_pressed", {c.slot, c.button}) == 1,
                       Real("gamepad_button_check_released", {c.slot, c.button}) == 1, -1, -1};
    };
    for (const Case& c : cases) {
        c.tap(h);
        h.Step(1);
        EXPECT_EQ(read(c), (Reading{true, true, false, -1, -1})) << c.name << ": " << Describe(read(c));
        h.Step(1);
        EXPECT_EQ(read(c), (Reading{false, false, true, -1, -1})) << c.name << ": " << Describe(read(c));
        h.Step(1);
        EXPECT_EQ(read(c), (Reading{false, false, false, -1, -1})) << c.name << ": " << Describe(read(c));
    }
}

// Pad taps one frame after another, each down and up between two frames: every tap reads as a
// press of its own (the frame after a read press reads its release), the later ones a frame or two
// late, and none is lost.
TEST_F(PadTapGame, PadButtonsTappedInFrameAfterFrameAreEachPressedOnce) {
    int controller = h.AttachController();
    int joystick = h.AttachJoystick(0x0e8f, 0x0012, "Some Pad", 4, 13, 1);
    ASSERT_GE(controller, 0);
    ASSERT_GE(joystick, 0);
    h.Step(1);
    struct Case {
        const char* name;
        int slot, button;
        std::function<void(GameHarness&, bool)> set;
    };
    const Case cases[] = {
        {"a controller's A", 0, GP_FACE1, [&](GameHarness& g, bool down) { g.PadButton(controller, 0, down); }},
        {"a joystick's button", 4, GP_FACE1, [&](GameHarness& g, bool down) { g.PadButton(joystick, 0, down); }},
        {"a joystick's hat", 4, GP_PADU, [&](GameHarness& g, bool down) { g.PadHat(joystick, 0, down ? 1 : 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int presses = 0, releases = 0;
        auto count = [&] {
            presses += Real("gamepad_button_check_pressed", {c.slot, c.button}) == 1;
            releases += Real("gamepad_button_check_released", {c.slot, c.button}) == 1;
        };
        for (int tap = 0; tap < 3; ++tap) {
            c.set(h, true);
            c.set(h, false);
            h.Step(1);
            count();
        }
        for (int frame = 0; frame < 6; ++frame) {
            h.Step(1);
            count();
        }
        EXPECT_EQ(presses, 3);
        EXPECT_EQ(releases, 3);
        EXPECT_EQ(Real("gamepad_button_check", {c.slot, c.button}), 0);
    }
}

// The latch alone, read after the events between two reads: what each read gives.
TEST(ButtonLatch, EachPressReachesAReadOfItsOwn) {
    struct Case {
        const char* name;
        // Per read: the events before it ('d' down, 'u' up) and the button's state at the read.
        std::vector<std::pair<std::string, bool>> reads;
        std::string expected;   // one letter a read: 'D' down, '.' up
    };
    const Case cases[] = {
        {"held across reads", {{"d", true}, {"", true}, {"u", false}, {"", false}}, "DD.."},
        {"a tap between two reads", {{"du", false}, {"", false}}, "D."},
        {"let go and pressed again between two reads", {{"d", true}, {"ud", true}, {"", true}, {"u", false}}, "D.D."},
        {"two taps between two reads", {{"dudu", false}, {"", false}, {"", false}, {"", false}}, "D.D."},
        {"taps read after read", {{"du", false}, {"du", false}, {"du", false}, {"", false}, {"", false}, {"", false}},
         "D.D.D."},
        {"a burst owes two at most", {{"dudududu", false}, {"", false}, {"", false}, {"", false}, {"", false},
                                      {"", false}, {"", false}}, "D.D.D.."},
        {"down with no event (held when connected)", {{"", true}, {"", false}}, "D."},
    };
    for (const Case& c : cases) {
        ButtonLatch latch;
        std::string got;
        for (const auto& [events, now] : c.reads) {
            for (char e : events) e == 'd' ? latch.Down() : latch.Up();
            got += latch.Read(now) ? 'D' : '.';
        }
        // Reads beyond the listed ones with the button up, for the expectation's length.
        while (got.size() < c.expected.size()) got += latch.Read(false) ? 'D' : '.';
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

}  // namespace
