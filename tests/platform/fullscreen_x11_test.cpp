// Full screen in a real window on an X display of the test's own, with a window manager (openbox)
// and without one: the window covers the display and shows the whole picture scaled with its
// aspect kept (a 16:9 game on a 4:3 display: bars above and below, without the keep-aspect option),
// and windowed mode gives the window its place and size back; Alt+Enter pressed on the window
// switches between the two, and the header's display name titles the window (the game's own data
// file's too).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <cstdlib>
#include <string>

#include "harness/call_builtin.h"
#include "harness/game_harness.h"
#include "harness/wait.h"
#include "platform/window.h"
#include "script/builtin_variables.h"

namespace {

constexpr int kScreenW = 1600, kScreenH = 1200;
constexpr int kGameW = 640, kGameH = 360;
constexpr int kRoomColour = 0x0000FF;   // red, as 0xBBGGRR

pid_t Spawn(const std::string& display, const char* program, std::initializer_list<const char*> args, int keepFd = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<const char*> argv = {program};
    argv.insert(argv.end(), args);
    argv.push_back(nullptr);
    execvp(program, const_cast<char* const*>(argv.data()));
    _exit(127);
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The server and the window manager answer in their own time: the wait gives up only once the
// time and as many 20 ms sleeps as it holds have both passed (harness/wait.h).
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    return harness::SleepUntil(done, (milliseconds + 999) / 1000, milliseconds / 20, 20);
}

// An X server of its own (the first free display number), and on request a window manager.
class XServer {
public:
    explicit XServer(bool windowManager) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const std::string size = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
        server_ = Spawn("", "Xvfb", {"-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp"},
                        fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        // A server that is not there closes the pipe at once; one that starts slowly on a busy
        // machine is given a minute rather than taken for missing.
        while (poll(&p, 1, 60000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        x_ = XOpenDisplay(display_.c_str());
        if (!x_ || !windowManager) return;
        manager_ = Spawn(display_, "openbox", {});
        managed_ = WaitFor([&] { return ManagerRuns(); }, 30000);
    }
    ~XServer() {
        if (x_) XCloseDisplay(x_);
        Stop(manager_);
        Stop(server_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Up() const { return x_ != nullptr; }
    bool Managed() const { return managed_; }
    const std::string& Name() const { return display_; }

    // The game's window: the top-level window whose class is the game's.
    Window GameWindow() {
        Window found = 0;
        Find(DefaultRootWindow(x_), &found);
        return found;
    }
    struct Geometry {
        int x, y, w, h;
    };
    Geometry Place(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, w, &a);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &rx, &ry, &child);
        return {rx, ry, a.width, a.height};
    }
    // The colour at a point of the window, as 0xRRGGBB.
    uint32_t Pixel(Window w, int x, int y) {
        // Outside the window there is nothing of the game to read (and the server would refuse).
        Geometry g = Place(w);
        if (x < 0 || y < 0 || x >= g.w || y >= g.h) return 0xFFFFFFFFu;
        XImage* image = XGetImage(x_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFFu;
        unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return (uint32_t)(p & 0xFFFFFF);
    }
    // Alt+Enter as the keyboard sends it to the window: Alt down, Return down and up with Alt
    // held, Alt up.
    void AltEnter(Window w) {
        const KeyCode alt = XKeysymToKeycode(x_, XK_Alt_L), enter = XKeysymToKeycode(x_, XK_Return);
        const struct {
            int type;
            KeyCode key;
            unsigned state;
        } strokes[] = {{KeyPress, alt, 0}, {KeyPress, enter, Mod1Mask}, {KeyRelease, enter, Mod1Mask},
                       {KeyRelease, alt, Mod1Mask}};
        for (const auto& k : strokes) {
            XKeyEvent e{};
            e.type = k.type;
            e.display = x_;
            e.window = w;
            e.root = DefaultRootWindow(x_);
            e.time = CurrentTime;
            e.x = e.y = e.x_root = e.y_root = 1;
            e.state = k.state;
            e.keycode = k.key;
            e.same_screen = True;
            XSendEvent(x_, w, True, k.type == KeyPress ? KeyPressMask : KeyReleaseMask, (XEvent*)&e);
        }
        XFlush(x_);
    }
    // The pointer moved over the window, as a mouse moves it: at (x, y) of the window.
    void PointTo(Window w, int x, int y) {
        Geometry g = Place(w);
        XWarpPointer(x_, None, DefaultRootWindow(x_), 0, 0, 0, 0, g.x + x, g.y + y);
        XFlush(x_);
    }
    // The window's title as the window manager reads it (UTF-8 name, else the plain one).
    std::string Title(Window w) {
        Atom utf8Name = XInternAtom(x_, "_NET_WM_NAME", False), utf8 = XInternAtom(x_, "UTF8_STRING", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(x_, w, utf8Name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
            data)
            title.assign((const char*)data, n);
        if (data) XFree(data);
        if (title.empty()) {
            char* name = nullptr;
            if (XFetchName(x_, w, &name) && name) title = name;
            if (name) XFree(name);
        }
        return title;
    }

private:
    bool ManagerRuns() {
        Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        bool runs = XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                       &after, &data) == Success &&
                    n == 1;
        if (data) XFree(data);
        return runs;
    }
    void Find(Window w, Window* found) {
        XClassHint hint{};
        if (XGetClassHint(x_, w, &hint)) {
            bool game = hint.res_class && std::string(hint.res_class) == "test_window_x11";
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            if (game) {
                *found = w;
                return;
            }
        }
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, w, &root, &parent, &children, &count)) return;
        for (unsigned int i = 0; i < count && !*found; ++i) Find(children[i], found);
        if (children) XFree(children);
    }

    pid_t server_ = -1, manager_ = -1;
    std::string display_;
    Display* x_ = nullptr;
    bool managed_ = false;
};

// The picture is the room's red; the bars the display's black. Near-colours count: the scaling
// filters only the edges.
bool Red(uint32_t c) { return (c >> 16) > 0xC0 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40; }
bool Black(uint32_t c) { return c == 0; }

// A game of one room in the room's colour, the size of its window.
datafile::GameDesc OneRoomGame() {
    datafile::GameDesc game;
    game.windowWidth = kGameW;
    game.windowHeight = kGameH;
    datafile::RoomDesc room;
    room.name = "room";
    room.width = kGameW;
    room.height = kGameH;
    room.colour = kRoomColour;
    game.rooms = {room};
    return game;
}

// The game stepped a frame at a time until `done` holds, for up to 30 s: the window manager and
// the server answer in their own time.
bool SteppedUntil(GameHarness& h, const std::function<bool()>& done) {
    return WaitFor(
        [&] {
            h.Step(1);
            return done();
        },
        30000);
}

class FullscreenX11 : public testing::TestWithParam<bool> {
protected:
    void TearDown() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (saved_.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", saved_.c_str(), 1);
    }
    std::string saved_ = getenv("DISPLAY") ? getenv("DISPLAY") : "";
};

TEST_P(FullscreenX11, FillsTheDisplayKeepingTheAspectAndGivesTheWindowBack) {
    const bool managed = GetParam();
    XServer x(managed);
    if (!x.Up()) GTEST_SKIP() << "no X server (Xvfb) here";
    if (managed && !x.Managed()) GTEST_SKIP() << "no window manager (openbox) here";
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = OneRoomGame();
    h.UseWindow(true);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(3);
    Window w = 0;
    ASSERT_TRUE(WaitFor([&] { return (w = x.GameWindow()) != 0; }, 5000)) << "the game's window";
    auto steady = [&](auto&& done) { return SteppedUntil(h, done); };
    ASSERT_TRUE(steady([&] { return x.Place(w).w == kGameW && Red(x.Pixel(w, kGameW / 2, kGameH / 2)); }));
    const XServer::Geometry windowed = x.Place(w);
    EXPECT_EQ(windowed.h, kGameH);

    tsl::Frame frame("test", nullptr, nullptr);
    harness::CallBuiltin("window_set_fullscreen", 1.0);
    // 1600 x 1200 shows the 16:9 picture 1600 x 900, 150 pixels down.
    EXPECT_TRUE(steady([&] {
        XServer::Geometry g = x.Place(w);
        return g.x == 0 && g.y == 0 && g.w == kScreenW && g.h == kScreenH && Red(x.Pixel(w, 5, 160)) &&
               Red(x.Pixel(w, kScreenW - 5, 1040)) && Black(x.Pixel(w, 800, 140)) && Black(x.Pixel(w, 800, 1060));
    })) << "the window is " << x.Place(w).w << " x " << x.Place(w).h << " at " << x.Place(w).x << ", "
        << x.Place(w).y << "; the picture's corner " << std::hex << x.Pixel(w, 5, 160) << ", the bar "
        << x.Pixel(w, 800, 140);
    EXPECT_EQ(harness::CallBuiltin("window_get_fullscreen").Real(), 1);

    harness::CallBuiltin("window_set_fullscreen", 0.0);
    EXPECT_TRUE(steady([&] {
        XServer::Geometry g = x.Place(w);
        return g.x == windowed.x && g.y == windowed.y && g.w == kGameW && g.h == kGameH && Red(x.Pixel(w, 2, 2)) &&
               Red(x.Pixel(w, kGameW - 3, kGameH - 3));
    })) << "the window is " << x.Place(w).w << " x " << x.Place(w).h << " at " << x.Place(w).x << ", "
        << x.Place(w).y << " (was at " << windowed.x << ", " << windowed.y << ")";
    h.Finish();
}

// The game asks for full screen in its first room, before its window has been shown (as a saved
// full-screen setting does): the first picture fills the display as a toggled one does, and a
// click lands where the picture shows it.
TEST_P(FullscreenX11, AFullScreenStartIsDrawnAndHitTestedAsAToggledOne) {
    const bool managed = GetParam();
    XServer x(managed);
    if (!x.Up()) GTEST_SKIP() << "no X server (Xvfb) here";
    if (managed && !x.Managed()) GTEST_SKIP() << "no window manager (openbox) here";
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = OneRoomGame();
    h.UseWindow(true);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    {
        tsl::Frame frame("test", nullptr, nullptr);
        harness::CallBuiltin("window_set_fullscreen", 1.0);
    }
    Window w = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            h.Step(1);
            return (w = x.GameWindow()) != 0;
        },
        5000))
        << "the game's window";
    auto steady = [&](auto&& done) { return SteppedUntil(h, done); };
    EXPECT_TRUE(steady([&] {
        XServer::Geometry g = x.Place(w);
        return g.x == 0 && g.y == 0 && g.w == kScreenW && g.h == kScreenH && Red(x.Pixel(w, 5, 160)) &&
               Red(x.Pixel(w, kScreenW - 5, 1040)) && Black(x.Pixel(w, 800, 140)) && Black(x.Pixel(w, 800, 1060));
    })) << "the window is " << x.Place(w).w << " x " << x.Place(w).h << " at " << x.Place(w).x << ", "
        << x.Place(w).y << "; the picture's top " << std::hex << x.Pixel(w, 5, 160) << ", its bottom "
        << x.Pixel(w, kScreenW - 5, 1040) << ", the bar above " << x.Pixel(w, 800, 140);
    // The middle of the display is the middle of the picture, and so of the room.
    h.MouseMove(kScreenW / 2, kScreenH / 2);
    h.Step(2);
    EXPECT_NEAR(tsl::global[tsl::GlobalId{BV_mouse_x}].Read().Real(), kGameW / 2, 1);
    EXPECT_NEAR(tsl::global[tsl::GlobalId{BV_mouse_y}].Read().Real(), kGameH / 2, 1);
    h.Finish();
}

// The game's own options keep Alt+Enter on (the data-file writer's default): pressed on the window
// twice over, it fills the display each time, with the picture drawn and the pointer read where
// the picture shows them, and gives the window back each time. The header's display name is the
// window's title.
TEST_P(FullscreenX11, AltEnterTogglesFullScreenAndTheDisplayNameTitlesTheWindow) {
    const bool managed = GetParam();
    XServer x(managed);
    if (!x.Up()) GTEST_SKIP() << "no X server (Xvfb) here";
    if (managed && !x.Managed()) GTEST_SKIP() << "no window manager (openbox) here";
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = OneRoomGame();
    game.displayName = "Windowed Test";
    game.flags = 1u << 10;   // splash mode 2: the header carries the display name
    h.UseWindow(true);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(3);
    Window w = 0;
    ASSERT_TRUE(WaitFor([&] { return (w = x.GameWindow()) != 0; }, 5000)) << "the game's window";
    auto steady = [&](auto&& done) { return SteppedUntil(h, done); };
    ASSERT_TRUE(steady([&] { return x.Place(w).w == kGameW && Red(x.Pixel(w, kGameW / 2, kGameH / 2)); }));
    EXPECT_EQ(x.Title(w), "Windowed Test");
    const XServer::Geometry windowed = x.Place(w);
    // The real pointer over the window: the room position the game reads is where the picture
    // shows that point of the room.
    auto pointerAt = [&](int wx, int wy, int roomX, int roomY) {
        x.PointTo(w, wx, wy);
        auto near = [](double a, double b) { return a > b - 1.5 && a < b + 1.5; };
        EXPECT_TRUE(steady([&] {
            return near(tsl::global[tsl::GlobalId{BV_mouse_x}].Read().Real(), roomX) &&
                   near(tsl::global[tsl::GlobalId{BV_mouse_y}].Read().Real(), roomY);
        })) << "the pointer at " << wx << ", " << wy << " of the window reads as "
            << tsl::global[tsl::GlobalId{BV_mouse_x}].Read().Real() << ", "
            << tsl::global[tsl::GlobalId{BV_mouse_y}].Read().Real() << " in the room";
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        x.AltEnter(w);
        EXPECT_TRUE(steady([&] {
            XServer::Geometry g = x.Place(w);
            return g.x == 0 && g.y == 0 && g.w == kScreenW && g.h == kScreenH && Red(x.Pixel(w, 5, 160)) &&
                   Red(x.Pixel(w, kScreenW - 5, 1040)) && Black(x.Pixel(w, 800, 140)) && Black(x.Pixel(w, 800, 1060));
        })) << "the window is " << x.Place(w).w << " x " << x.Place(w).h << " at " << x.Place(w).x << ", "
            << x.Place(w).y << "; the picture's corner " << std::hex << x.Pixel(w, 5, 160);
        EXPECT_TRUE(Window_GetFullscreen());
        // The picture's bottom right quarter point, 150 pixels down past the bar.
        pointerAt(kScreenW * 3 / 4, 150 + 900 * 3 / 4, kGameW * 3 / 4, kGameH * 3 / 4);

        x.AltEnter(w);
        EXPECT_TRUE(steady([&] {
            XServer::Geometry g = x.Place(w);
            return g.x == windowed.x && g.y == windowed.y && g.w == kGameW && g.h == kGameH &&
                   Red(x.Pixel(w, 2, 2)) && Red(x.Pixel(w, kGameW - 3, kGameH - 3));
        })) << "the window is " << x.Place(w).w << " x " << x.Place(w).h << " at " << x.Place(w).x << ", "
            << x.Place(w).y << " (was at " << windowed.x << ", " << windowed.y << ")";
        EXPECT_FALSE(Window_GetFullscreen());
        pointerAt(kGameW / 4, kGameH / 4, kGameW / 4, kGameH / 4);
    }
    EXPECT_EQ(x.Title(w), "Windowed Test");
    h.Finish();
}

// The display name the game's own data says (data/game.json), as the packer put it in the file.
std::string DataDisplayName() {
    std::ifstream in(SCRIVLET_FIXTURES "/../../data/game.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "\"displayName\": \"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return text.substr(from, text.find('"', from) - from);
}

// The game itself, its build's data file, started in a real window: the X window is titled with
// the display name that file carries, from the first window shown to the title menu.
TEST_P(FullscreenX11, TheGamesOwnDataFileTitlesItsWindow) {
    const bool managed = GetParam();
    XServer x(managed);
    if (!x.Up()) GTEST_SKIP() << "no X server (Xvfb) here";
    if (managed && !x.Managed()) GTEST_SKIP() << "no window manager (openbox) here";
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    const std::string name = DataDisplayName();
    ASSERT_FALSE(name.empty()) << "data/game.json names the game";
    GameHarness h;
    h.UseWindow(true);
    ASSERT_TRUE(h.Start()) << h.Error();
    Window w = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            h.Step(1);
            return (w = x.GameWindow()) != 0;
        },
        5000))
        << "the game's window";
    EXPECT_TRUE(SteppedUntil(h, [&] { return x.Title(w) == name; })) << "the window is titled \"" << x.Title(w) << "\"";
    EXPECT_TRUE(h.StepToRoom(1, 30)) << "the title menu";
    EXPECT_EQ(x.Title(w), name);
    h.Finish();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, FullscreenX11, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Openbox" : "None"; });

}  // namespace
