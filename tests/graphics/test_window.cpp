/*
 * Drives the window layer with hand-built events and checks two outcomes: the fields of
 * g_MainWindow and the ordered log of input handler calls. The fixture resets the window state and
 * installs recording handlers before each of its tests, then detaches them after. Most tests pass
 * a WindowEvent straight to Window_HandleEvent. The last one creates a real window, pushes SDL
 * events and lets Platform_ProcessMessages translate them, so it covers the path from SDL to the
 * same handlers. The fitting test needs neither window nor fixture.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input_inject.h"
#include "platform/window.h"

namespace {
// Each entry is a one-letter tag for the handler and its main argument, in call order. It lives at
// namespace scope because the handlers capture nothing and so cannot carry a log of their own.
std::vector<std::pair<char, int>> g_Calls;

// The key down handler drops its bool and the mouse handlers drop their position, so no test here
// checks those arguments.
WindowInputHandlers RecordingHandlers() {
    WindowInputHandlers h{};
    h.keyDown = [](int key, bool) { g_Calls.push_back({'d', key}); };
    h.keyUp = [](int key) { g_Calls.push_back({'u', key}); };
    h.mouseDown = [](int button, int, int) { g_Calls.push_back({'m', button}); };
    h.mouseUp = [](int button, int, int) { g_Calls.push_back({'r', button}); };
    h.wheelDown = [] { g_Calls.push_back({'w', -1}); };
    h.wheelUp = [] { g_Calls.push_back({'w', 1}); };
    h.clearKeys = [] { g_Calls.push_back({'c', 0}); };
    h.pauseEvent = [] { g_Calls.push_back({'p', 0}); };
    h.addChar = [](uint32_t c) { g_Calls.push_back({'t', (int)c}); };
    return h;
}

struct GraphicsWindowEvents : testing::Test {
    void SetUp() override {
        Window_ResetState();
        g_Calls.clear();
        WindowInputHandlers h = RecordingHandlers();
        Window_SetInputHandlers(&h);
    }
    // Detaching the handlers first keeps the reset from reaching the recorders.
    void TearDown() override {
        Window_SetInputHandlers(nullptr);
        Window_ResetState();
    }
    // The meaning of a, b and flag depends on the kind: width and height for a size, key code and
    // right-hand side for a key, wheel delta in a, focus gained in flag. The alt field is not a
    // parameter, so tests that need it set it afterwards.
    static WindowEvent Event(WindowEventKind kind, int a = 0, int b = 0, bool flag = false) {
        WindowEvent e{};
        e.kind = kind;
        e.a = a;
        e.b = b;
        e.flag = flag;
        return e;
    }
};

TEST(GraphicsWindowFit, RequestedSizesAreFittedToTheScreen) {
    struct Case {
        const char* name;
        int w, h;
        bool keepAspect, borderless;
        int expectedW, expectedH;
    };
    const Case cases[] = {
        // 4000 x 3000 keeps 4:3 at 1920 wide (1440 high), then fits 1049 high with the width scaled alike.
        {"too big, keep aspect", 4000, 3000, true, false, 1398, 1049},
        {"too big, stretch", 4000, 3000, false, false, 1920, 1049},
        {"borderless uses the whole height", 1000, 1200, false, true, 1000, 1080},
        {"fits already", 800, 600, true, false, 800, 600},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        // The 31 comes off the usable height, 1080 - 31 = 1049, except in the borderless case,
        // which may use all 1080. Without keepAspect each side is limited on its own. With it,
        // 1920 * 1049 / 1440 = 1398.67 is cut down to 1398.
        Window_FitToScreen(&w, &h, 1920, 1080, 31, c.keepAspect, c.borderless);
        EXPECT_EQ(w, c.expectedW) << c.name;
        EXPECT_EQ(h, c.expectedH) << c.name;
    }
}

TEST_F(GraphicsWindowEvents, SizeEventsBecomePendingSizesAfterTheFirst) {
    Window_HandleEvent(Event(WINDOW_EVENT_SIZE, 800, 600));
    EXPECT_EQ(g_MainWindow.displayResetCounter, 0) << "the first size event after start does nothing";
    EXPECT_EQ(g_MainWindow.pendingWidth, -1);

    Window_HandleEvent(Event(WINDOW_EVENT_SIZE, 800, 0));
    EXPECT_EQ(g_MainWindow.pendingWidth, -1) << "a zero side gives no pending size";
    EXPECT_EQ(g_MainWindow.displayResetCounter, 10) << "but still arms the reset";
    EXPECT_TRUE(g_MainWindow.sameSize);

    g_MainWindow.displayResetCounter = 0;
    Window_HandleEvent(Event(WINDOW_EVENT_SIZE, 1024, 768));
    EXPECT_EQ(g_MainWindow.pendingWidth, 1024);
    EXPECT_EQ(g_MainWindow.pendingHeight, 768);

    // The display's own resize coming back is not a user's.
    g_MainWindow.displayResetCounter = 0;
    g_MainWindow.expectedWidth = 640;
    g_MainWindow.expectedHeight = 480;
    Window_HandleEvent(Event(WINDOW_EVENT_SIZE, 640, 480));
    EXPECT_EQ(g_MainWindow.displayResetCounter, 0);

    g_MainWindow.fullscreenRequested = true;
    EXPECT_FALSE(Window_HandleEvent(Event(WINDOW_EVENT_SIZE, 300, 300))) << "ignored in full screen";
}

TEST_F(GraphicsWindowEvents, ModifierKeysReportTheirSide) {
    struct Case {
        const char* name;
        int key;
        bool rightHand;
        // Codes expected for the press, and again in the same order for the release: the general
        // code first, then the one for the side. Shift yields only its general code.
        std::vector<int> downs;
    };
    const Case cases[] = {
        {"right Alt", 18, true, {18, 165}},
        {"left Alt", 18, false, {18, 164}},
        {"left Ctrl", 17, false, {17, 162}},
        {"right Ctrl", 17, true, {17, 163}},
        {"Shift", 16, false, {16}},
        {"a letter", 'A', false, {'A'}},
    };
    for (const Case& c : cases) {
        g_Calls.clear();
        Window_HandleEvent(Event(WINDOW_EVENT_KEY_DOWN, c.key, 0, c.rightHand));
        Window_HandleEvent(Event(WINDOW_EVENT_KEY_UP, c.key, 0, c.rightHand));
        std::vector<std::pair<char, int>> expected;
        for (int k : c.downs) expected.push_back({'d', k});
        for (int k : c.downs) expected.push_back({'u', k});
        EXPECT_EQ(g_Calls, expected) << c.name;
    }
}

TEST_F(GraphicsWindowEvents, AltEnterTogglesFullScreenOnlyWithTheOption) {
    WindowEvent enter = Event(WINDOW_EVENT_KEY_DOWN, 13);
    enter.alt = true;
    Window_HandleEvent(enter);
    EXPECT_FALSE(g_MainWindow.fullscreenRequested);
    EXPECT_EQ(g_MainWindow.displayResetCounter, 0);
    g_MainWindow.altEnterOption = true;
    // The same event is sent again, so the option alone accounts for the different result.
    Window_HandleEvent(enter);
    EXPECT_TRUE(g_MainWindow.fullscreenRequested);
    EXPECT_EQ(g_MainWindow.displayResetCounter, 1);

    WindowEvent f4 = Event(WINDOW_EVENT_KEY_DOWN, 115);
    f4.alt = true;
    Window_HandleEvent(f4);
    EXPECT_TRUE(Window_QuitRequested()) << "Alt+F4 closes the window outside a changed game";
}

TEST_F(GraphicsWindowEvents, CaptureLastsWhileAnyButtonIsHeld) {
    Window_HandleEvent(Event(WINDOW_EVENT_MOUSE_DOWN, 1));
    Window_HandleEvent(Event(WINDOW_EVENT_MOUSE_DOWN, 2));
    Window_HandleEvent(Event(WINDOW_EVENT_MOUSE_UP, 1));
    EXPECT_EQ(g_MainWindow.captureCount, 1);
    Window_HandleEvent(Event(WINDOW_EVENT_MOUSE_UP, 2));
    EXPECT_EQ(g_MainWindow.captureCount, 0);
    // Button 3 was never pressed, so this release finds the count already at zero.
    Window_HandleEvent(Event(WINDOW_EVENT_MOUSE_UP, 3));
    EXPECT_EQ(g_MainWindow.captureCount, 0) << "never below zero";

    g_Calls.clear();
    // Only the sign of the delta picks the handler, and a delta of zero calls neither.
    Window_HandleEvent(Event(WINDOW_EVENT_WHEEL, -120));
    Window_HandleEvent(Event(WINDOW_EVENT_WHEEL, 0));
    Window_HandleEvent(Event(WINDOW_EVENT_WHEEL, 120));
    EXPECT_EQ(g_Calls, (std::vector<std::pair<char, int>>{{'w', -1}, {'w', 1}}));
}

TEST_F(GraphicsWindowEvents, LosingTheFocusClearsKeysAndPauses) {
    Window_HandleEvent(Event(WINDOW_EVENT_FOCUS, 0, 0, false));
    EXPECT_FALSE(g_MainWindow.active);
    EXPECT_EQ(g_Calls, (std::vector<std::pair<char, int>>{{'c', 0}, {'p', 0}}));
    g_Calls.clear();
    // Gaining the focus clears the keys again but makes no second pause call.
    Window_HandleEvent(Event(WINDOW_EVENT_FOCUS, 0, 0, true));
    EXPECT_TRUE(g_MainWindow.active);
    EXPECT_EQ(g_Calls, (std::vector<std::pair<char, int>>{{'c', 0}}));
}
// The window system's own events, through the one pump, as the game's key codes.
TEST_F(GraphicsWindowEvents, WindowSystemEventsArriveTranslated) {
    if (!Window_Create(64, 64, 0)) GTEST_SKIP() << "no window can be made here";
    WindowInputHandlers h = RecordingHandlers();
    Window_SetInputHandlers(&h);
    // Events that creating the window may have queued are pumped and dropped from the log, so the
    // comparison below starts with the pushed ones.
    Platform_ProcessMessages();
    g_Calls.clear();

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RALT;
    e.key.keysym.sym = SDLK_RALT;
    // SDL copies the event into its queue, so the same struct can be refilled for the next key.
    SDL_PushEvent(&e);
    e.key.keysym.scancode = SDL_SCANCODE_Q;
    e.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&e);
    e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    e.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&e);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The two UTF-8 bytes must arrive as one character: (0x03 << 6) | 0x29 = 0xe9.
    strcpy(text.text.text, "\xc3\xa9");   // é
    SDL_PushEvent(&text);
    Platform_ProcessMessages();
    // Backspace gives both a key down and a character 8, though no text event was pushed for it.
    // The letter arrives as the capital 'Q' although its SDL key is the small one.
    const std::vector<std::pair<char, int>> expected = {{'d', 18}, {'d', 165}, {'d', 'Q'}, {'d', 8}, {'t', 8}, {'t', 0xe9}};
    EXPECT_EQ(g_Calls, expected);
    // The keyboard's present state knows the side of a modifier, which the window does not report.
    EXPECT_TRUE(Platform_KeyIsDown(165));
    EXPECT_TRUE(Platform_KeyIsDown(18));
    EXPECT_FALSE(Platform_KeyIsDown(164));
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_RALT;
    up.key.keysym.sym = SDLK_RALT;
    SDL_PushEvent(&up);
    // The type is still SDL_KEYDOWN from the first use, so this is a press of left Shift, handled
    // in the same pump as the release of right Alt.
    e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
    e.key.keysym.sym = SDLK_LSHIFT;
    SDL_PushEvent(&e);
    Platform_ProcessMessages();
    EXPECT_FALSE(Platform_KeyIsDown(18));
    EXPECT_TRUE(Platform_KeyIsDown(160));
    EXPECT_TRUE(Platform_KeyIsDown(16));
    EXPECT_FALSE(Platform_KeyIsDown(161));
    Platform_InjectReset();

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Platform_ProcessMessages();
    EXPECT_TRUE(Window_QuitRequested());
    Window_Destroy();
}
}  // namespace
