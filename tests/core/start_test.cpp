// What the start of a game takes from the command line and the options before the first frame:
// -inawindow and the display mode of the change-resolution option.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/options.h"
#include "core/runner.h"
#include "harness/game_harness.h"
#include "platform/window.h"

namespace {
datafile::GameDesc EmptyRoomGame() {
    datafile::GameDesc game;
    datafile::RoomDesc room;
    room.name = "r0";
    game.rooms = {room};
    return game;
}

// A game whose header and options ask for full screen starts in a window with -inawindow.
TEST(GameStart, InAWindowClearsTheFullScreenHeaderBitAndOption) {
    for (bool inAWindow : {false, true}) {
        GameHarness h(std::vector<CodeScriptEntry>{});
        datafile::GameDesc game = EmptyRoomGame();
        game.flags |= HEADER_FULLSCREEN | 0x2;   // and vsync, which stays
        game.optionFlags |= 1;
        std::vector<std::string> args;
        if (inAWindow) args.push_back("-inawindow");
        ASSERT_TRUE(h.Start(game, args)) << h.Error();
        EXPECT_EQ((g_Header.flags & HEADER_FULLSCREEN) != 0, !inAWindow);
        EXPECT_NE(g_Header.flags & 0x2, 0u) << "only bit 0 is cleared";
        EXPECT_EQ(g_Options.fullScreen, !inAWindow);
        EXPECT_EQ(g_MainWindow.fullscreenRequested, !inAWindow) << "the display started as the header said";
    }
}

// The three settings of the change-resolution option name a mode; a setting out of its range
// leaves that field of the mode as it is.
TEST(GameStart, ChangeResolutionSettingsNameTheDisplayMode) {
    struct Case {
        bool on;
        int resolution, frequency, depth;
        std::vector<int> mode;   // empty: no change asked for
    } cases[] = {
        {false, 4, 1, 2, {}},
        {true, 1, 1, 1, {320, 240, 60, 16}},
        {true, 6, 5, 2, {1600, 1200, 120, 32}},
        {true, 3, 3, 2, {800, 600, 85, 32}},
        {true, 0, 0, 0, {-1, -1, -1, -1}},
        {true, 7, 6, 3, {-1, -1, -1, -1}},
    };
    GameOptions saved = g_Options;
    for (const Case& c : cases) {
        g_Options.changeResolution = c.on;
        g_Options.resolution = c.resolution;
        g_Options.frequency = c.frequency;
        g_Options.colourDepth = c.depth;
        int mode[4] = {0, 0, 0, 0};
        const int* got = Runner_StartDisplayMode(mode);
        if (c.mode.empty()) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::vector<int>(got, got + 4), c.mode) << c.resolution << " " << c.frequency << " " << c.depth;
        }
    }
    g_Options = saved;
}

// The game's own options choose the mode before its window opens: the window's full-screen mode is
// then the one asked for, when the display has it.
TEST(GameStart, ChangeResolutionSetsTheWindowsDisplayModeAtStart) {
    struct Case {
        bool on;
        int resolution;
        int width, height;   // of the window's full-screen mode afterwards; 0: the window's own size
    } cases[] = {
        {true, 4, 1024, 768},   // the offscreen display's one mode
        {true, 2, 0, 0},        // 640 x 480 is not a mode of that display: nothing changes
        {false, 4, 0, 0},
    };
    for (const Case& c : cases) {
        GameHarness h(std::vector<CodeScriptEntry>{});
        datafile::GameDesc game = EmptyRoomGame();
        game.windowWidth = 320;
        game.windowHeight = 200;
        if (c.on) game.optionFlags |= 1u << 7;
        game.resolutionSetting = c.resolution;
        h.UseWindow(true);
        if (!h.Start(game)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here: " << h.Error();
        SDL_DisplayMode mode{};
        ASSERT_EQ(SDL_GetWindowDisplayMode((SDL_Window*)Window_GetNativeHandle(), &mode), 0) << SDL_GetError();
        EXPECT_EQ(mode.w, c.width ? c.width : Window_GetClientWidth()) << "resolution " << c.resolution << " on " << c.on;
        EXPECT_EQ(mode.h, c.height ? c.height : Window_GetClientHeight()) << "resolution " << c.resolution;
        EXPECT_EQ(g_Options.changeResolution, c.on) << "the second pass reads the same option";
    }
}
}  // namespace
