// What the start of a game takes from the command line and the options before the first frame:
// -inawindow and the display mode of the change-resolution option; and a start with no display.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/game_data.h"
#include "core/options.h"
#include "core/runner.h"
#include "input/input.h"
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

// The program started as a player starts it, with the environment given: what it printed on each
// stream, and how it ended: by itself, or killed as soon as `until` holds of its output, or once it
// has shown no sign of going on (no new output, nothing more of `progress`, a count of its work
// such as the frames it recorded) for `quietMs`. A busy machine slows a start that goes on; a
// start that hangs stops moving.
struct Ended {
    bool exited = false;
    int code = -1;
    std::string out, err;
};
Ended RunProgram(const std::vector<std::string>& args, const std::vector<std::pair<const char*, const char*>>& env,
                 int quietMs, const std::function<bool(const std::string& out)>& until = nullptr,
                 const std::function<uintmax_t()>& progress = nullptr) {
    TempDir dir;
    const std::string outPath = dir.File("out"), errPath = dir.File("err");
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    pid_t pid = fork();
    if (pid == 0) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
        for (const auto& [name, value] : env) setenv(name, value, 1);
        setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
        // As a login session has it: without one the window system's probe of a Wayland
        // display complains on the error output.
        setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<const char*> argv = {SCRIVLET_BINARY};
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(SCRIVLET_BINARY, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    Ended e;
    int status = 0;
    auto signs = [&] {
        std::error_code none;
        uintmax_t n = std::filesystem::file_size(outPath, none);
        n += std::filesystem::file_size(errPath, none);
        return n + (progress ? progress() : 0);
    };
    uintmax_t seen = signs();
    auto movedAt = std::chrono::steady_clock::now();
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            e.exited = WIFEXITED(status);
            e.code = e.exited ? WEXITSTATUS(status) : -1;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (const uintmax_t n = signs(); n != seen) {
            seen = n;
            movedAt = now;
        }
        if (now - movedAt > std::chrono::milliseconds(quietMs) || (until && until(read(outPath)))) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    e.out = read(outPath);
    e.err = read(errPath);
    return e;
}

// An X display number nothing serves.
std::string UnservedDisplay() {
    for (int n = 90; n < 200; ++n) {
        struct stat st;
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (stat(socket.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0) return ":" + std::to_string(n);
    }
    return ":199";
}

// Without a display the window system would fall back to drawing nowhere and the game would run
// unseen for ever: the start says so in one line and ends with 1 at once. -headless and a video
// driver the user chose run the game all the same.
TEST(GameStart, WithoutADisplayTheGameSaysSoAndEnds) {
    TempDir dir;
    const std::string gameFile = dir.File("game.win");
    {
        std::vector<uint8_t> bytes = datafile::WriteGame(EmptyRoomGame());
        std::ofstream(gameFile, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    const std::string unserved = UnservedDisplay();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> env;
        const char* says;   // null: the game runs
    } cases[] = {
        {"no DISPLAY", {}, "No display: DISPLAY is not set"},
        {"empty DISPLAY", {{"DISPLAY", ""}}, "No display: DISPLAY is not set"},
        {"a display nothing serves", {{"DISPLAY", unserved.c_str()}}, "cannot be opened"},
        {"a video driver the user chose", {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}, nullptr},
    };
    // "At once" is before the main loop: a start that ends there has run no frame.
    auto inTheLoop = [](const std::string& out) { return out.find("Entering main loop.") != std::string::npos; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ended e = RunProgram({"-game", gameFile}, c.env, 30000, inTheLoop);
        if (!c.says) {
            EXPECT_FALSE(e.exited) << "the game runs until it is closed: " << e.out << e.err;
            EXPECT_TRUE(inTheLoop(e.out)) << e.out;
            EXPECT_EQ(e.err.find("No display"), std::string::npos) << e.err;
            continue;
        }
        EXPECT_TRUE(e.exited) << "still running: " << e.out << e.err;
        EXPECT_EQ(e.code, 1);
        EXPECT_FALSE(inTheLoop(e.out)) << e.out;
        // One line, on the error output and the console alike, saying what to do.
        EXPECT_EQ(e.err.rfind("No display: ", 0), 0u) << e.err;
        EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
        EXPECT_NE(e.err.find("-headless"), std::string::npos) << e.err;
        EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
        EXPECT_EQ(e.out, e.err);
    }
    // -headless runs the game itself without a window, and needs no display: it comes to its title
    // menu, whose host says it is there, and steps on (each step a frame of the input recording).
    const std::string dataFile = std::filesystem::path(SCRIVLET_BINARY).parent_path() / "data.win";
    const std::string recording = dir.File("steps.rec");
    auto steps = [&] {
        std::error_code none;
        const uintmax_t bytes = std::filesystem::file_size(recording, none);
        return none ? 0 : bytes / IO_RECORD_FRAME_SIZE;
    };
    Ended headless = RunProgram(
        {"-headless", "-game", dataFile, "-record", recording}, {{"SDL_AUDIODRIVER", "dummy"}}, 30000,
        [&](const std::string& out) { return out.find("menu is here") != std::string::npos && steps() >= 10; }, steps);
    EXPECT_FALSE(headless.exited) << "the game runs until it is closed: " << headless.out << headless.err;
    EXPECT_EQ(headless.err.find("No display"), std::string::npos) << headless.err;
    EXPECT_EQ(headless.out.find("No display"), std::string::npos) << headless.out;
    EXPECT_NE(headless.out.find("Entering main loop."), std::string::npos) << headless.out;
    EXPECT_NE(headless.out.find("menu is here"), std::string::npos) << "the title menu: " << headless.out;
    EXPECT_GE(steps(), 10u) << "steps recorded";
}
}  // namespace
