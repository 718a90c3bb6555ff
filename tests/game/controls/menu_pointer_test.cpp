// The menu pointer on the packed game: the mouse moves it in GUI pixels (a mouse that did not move
// leads nothing, wherever it is reported), the master pad's right stick pushes it, and its first
// second keeps stick pushes and mouse presses from making it the active way of choosing.
#include <SDL2/SDL_gamecontroller.h>

#include <functional>

#include "controls_fixture.h"
#include "game/gui/draw_spy.h"
#include "harness/background_pads.h"
#include "harness/gl_probe.h"

namespace controls_test {
namespace {

class MenuPointer : public ControlsGame {
protected:
    void SetUp() override {
        ControlsGame::SetUp();
        game.Step(2);   // past the language check
        Frame frame("test", nullptr, nullptr);
        s::init_controls();
        // What the game's start-up sets before any menu shows.
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 0;
        global[g::leveledit] = 0;
        ASSERT_NE(global[g::room], 0);
        // The rooms place a pointer of their own; a fresh one shows its first second.
        TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
        pointer = b::instance_create_depth(200, 150, -100, o::obj_menu_mouse);
        roomSpeed = static_cast<int>(Value(global[g::room_speed]).Real());
    }
    Value X() { return game.Get(pointer, v::x); }
    Value Y() { return game.Get(pointer, v::y); }
    Value Active() { return game.Global(g::mouseactive); }
    int GuiW() {
        Frame frame("test", nullptr, nullptr);
        return static_cast<int>(b::display_get_gui_width().Real());
    }
    int GuiH() {
        Frame frame("test", nullptr, nullptr);
        return static_cast<int>(b::display_get_gui_height().Real());
    }
    // A connected virtual pad in slot 0, the master pad; false when this machine has no pads.
    bool Pad() {
        pad = game.AttachController();
        if (pad < 0) return false;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        return static_cast<bool>(b::gamepad_is_connected(0));
    }
    Value pointer;
    int pad = -1;
    int roomSpeed = 0;
};

TEST_F(MenuPointer, FollowsTheMouseInGuiPixelsOnlyWhenItMoves) {
    game.Step(1);
    EXPECT_EQ(X(), Value(200)) << "a still mouse leaves the creator's position";
    EXPECT_EQ(Y(), Value(150));
    EXPECT_EQ(Active(), Value(0));
    EXPECT_EQ(game.Global(g::mouse_gui_x), Value(200));
    EXPECT_EQ(game.Global(g::mouse_gui_y), Value(150));

    game.MouseMove(300, 120);
    game.Step(1);
    Value gx, gy;
    {
        Frame frame("test", nullptr, nullptr);
        gx = b::device_mouse_x_to_gui(0);
        gy = b::device_mouse_y_to_gui(0);
    }
    EXPECT_EQ(X(), gx);
    EXPECT_EQ(Y(), gy);
    EXPECT_EQ(game.Global(g::mouse_gui_x), gx);
    EXPECT_EQ(game.Global(g::mouse_gui_y), gy);
    EXPECT_EQ(Active(), Value(1)) << "a mouse move activates the pointer at once, in its first second too";

    // Moving only across changes only x; a position from the mouse is not clamped.
    {
        Frame frame("test", nullptr, nullptr);
        o::obj_menu_mouse[v::y] = 7;
    }
    int w = GuiW();
    game.MouseMove(w - 2, 120);
    game.Step(1);
    EXPECT_EQ(Y(), Value(7));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(X(), b::device_mouse_x_to_gui(0));
    }
    EXPECT_GT(X(), Value(w - 20)) << "the mouse may take the pointer past the stick's limit";
}

// The mouse rests where the window opened: the window system tells the window where it lies only
// later, and again when the window is moved under it, and a GUI of another size puts it on other
// GUI pixels. None of these is a move: the pointer leads nothing, and one that stood on the mouse
// goes on standing on it. The mouse that then moves leads at once.
TEST_F(MenuPointer, AMouseThatDidNotMoveLeadsNothingWhereverItIsReported) {
    game.MouseRestsAt(300, 120);
    {
        Frame frame("test", nullptr, nullptr);
        b::instance_destroy(pointer);
        pointer = b::instance_create_depth(200, 150, -100, o::obj_menu_mouse);
    }
    game.Step(1);
    game.MouseReported(300, 120);
    game.Step(1);
    EXPECT_EQ(Active(), Value(0)) << "the window's first word of the resting mouse";
    EXPECT_EQ(X(), Value(200)) << "the pointer keeps its creator's place";
    EXPECT_EQ(Y(), Value(150));
    game.MouseReported(310, 96);
    game.Step(1);
    EXPECT_EQ(Active(), Value(0)) << "the window moved under the mouse";
    EXPECT_EQ(X(), Value(200));

    game.MouseMove(320, 140);
    game.Step(1);
    EXPECT_EQ(Active(), Value(1)) << "the mouse moved";
    Value was[2], moved;
    {
        Frame frame("test", nullptr, nullptr);
        moved = b::device_mouse_x_to_gui(0);
        EXPECT_EQ(X(), moved);
        global[g::mouseactive] = 0;   // as an arrow key leaves it
        was[0] = b::display_get_gui_width();
        was[1] = b::display_get_gui_height();
        b::display_set_gui_size(was[0] / 2, was[1] / 2);
    }
    // The GUI's mapping is taken at the next drawing.
    game.Step(2);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Active(), Value(0)) << "a GUI of another size";
        EXPECT_NE(X(), moved);
        EXPECT_EQ(X(), b::device_mouse_x_to_gui(0)) << "the pointer stays on the mouse";
        EXPECT_EQ(Y(), b::device_mouse_y_to_gui(0));
        b::display_set_gui_size(was[0], was[1]);
    }
    game.Step(2);
    EXPECT_EQ(Active(), Value(0));
    EXPECT_EQ(X(), moved);
}

TEST_F(MenuPointer, AMousePressActivatesOnlyAfterTheFirstSecond) {
    game.Step(1);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(Active(), Value(0)) << "pressed in the first second";
    game.Step(roomSpeed);
    EXPECT_EQ(game.Get(pointer, v::startup), Value(1));
    game.MouseDown(3);
    game.Step(1);
    game.MouseUp(3);
    EXPECT_EQ(Active(), Value(1)) << "any button counts once started";
    EXPECT_EQ(X(), Value(200));
}

TEST_F(MenuPointer, TheMasterPadsRightStickPushesItWithinTheEdges) {
    if (!Pad()) FAIL() << "no pad could be attached (SDL's virtual pads)";
    Value x0 = X(), y0 = Y();
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    game.Step(1);
    EXPECT_EQ(X(), x0 + 18);
    EXPECT_EQ(Y(), y0);
    EXPECT_EQ(Active(), Value(0)) << "a stick push in the first second leaves the pointer inactive";
    EXPECT_EQ(game.Global(g::mouse_gui_x), x0 + 18);

    // Over a button (marked by the previous frame) it moves half as far.
    {
        Frame frame("test", nullptr, nullptr);
        o::obj_menu_mouse[v::over] = 1;
    }
    game.Step(1);
    EXPECT_EQ(X(), x0 + 27);
    game.Step(1);
    EXPECT_EQ(X(), x0 + 45) << "over is cleared every begin step";

    // Diagonal down-left; up wins over down and right over left.
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    game.Step(1);
    EXPECT_EQ(X(), x0 + 27);
    EXPECT_EQ(Y(), y0 + 18);

    // Held long enough, it stops 20 pixels inside the right edge and 40 inside the bottom, and the
    // stick now makes it active.
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    game.Step(GuiW() / 18 + GuiH() / 18 + roomSpeed);
    EXPECT_EQ(X(), Value(GuiW() - 20));
    EXPECT_EQ(Y(), Value(GuiH() - 40));
    EXPECT_EQ(Active(), Value(1));
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    game.Step(GuiW() / 18 + GuiH() / 18 + 2);
    EXPECT_EQ(X(), Value(0));
    EXPECT_EQ(Y(), Value(0));
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0);
}

TEST_F(MenuPointer, ThePadsAcceptButtonClicksAndAPadAloneFadesThePointer) {
    if (!Pad()) FAIL() << "no pad could be attached (SDL's virtual pads)";
    // The accept button is the control map's gp_key_a: face button 1 by default.
    {
        Frame frame("test", nullptr, nullptr);
        ASSERT_EQ(global[g::gp_key_a], 32769);
    }
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    EXPECT_EQ(game.Get(pointer, v::select), Value(1));
    game.Step(1);
    EXPECT_EQ(game.Get(pointer, v::select), Value(0));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    game.Step(1);
    EXPECT_EQ(game.Get(pointer, v::unselect), Value(1));

    game.Step(40);
    EXPECT_NEAR(game.Get(pointer, v::alpha).Real(), 0.2, 0.0001) << "fades to 0.2 while only the pad is used";
    game.Step(5);
    EXPECT_NEAR(game.Get(pointer, v::alpha).Real(), 0.2, 0.0001);
    game.MouseMove(50, 60);
    game.Step(1);
    EXPECT_EQ(game.Get(pointer, v::alpha), Value(1)) << "a mouse move restores it in the same frame";
}

TEST_F(MenuPointer, WithoutAPadItNeitherClicksNorFades) {
    game.Step(50);
    EXPECT_EQ(game.Get(pointer, v::alpha), Value(1));
    EXPECT_EQ(game.Get(pointer, v::select), Value(0));
    EXPECT_EQ(game.Get(pointer, v::unselect), Value(0));
    EXPECT_EQ(game.Get(pointer, v::sprite_index), Value(421));
}

// The pointer's picture over a real window: while the desktop's mouse lies outside the window it
// is drawn nowhere (it stood at the window's middle for a mouse that never came in, a pointer
// that is not there), unless the master pad's stick has pushed it.
class PointerInAWindow : public ::testing::Test {
protected:
    void SetUp() override {
        game.UseWindow(true);
        if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);
        Frame frame("test", nullptr, nullptr);
        w = static_cast<int>(b::window_get_width().Real());
        h = static_cast<int>(b::window_get_height().Real());
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
    }
    // The pointer's pictures drawn in the next frame, and where the last one was.
    int Drawn(double* x = nullptr, double* y = nullptr) {
        gui_test::DrawSpy spy;
        game.Step(1);
        int n = 0;
        for (const gui_test::DrawCall& c : spy.Of("draw_sprite_ext"))
            if (c.Arg(0) == 421 || c.Arg(0) == 486) {
                ++n;
                if (x) *x = c.Arg(2);
                if (y) *y = c.Arg(3);
            }
        return n;
    }
    BackgroundPads backgroundPads;   // before the game: its pads are opened with the setting
    GameHarness game;
    int w = 0, h = 0;
};

TEST_F(PointerInAWindow, ItIsDrawnOnlyWhileTheMouseIsOverTheWindowOrAPadPushesIt) {
    ASSERT_EQ(game.Get(o::obj_menu_mouse, v::visible), Value(1));
    struct Case {
        const char* what;
        std::function<void()> place;
        int drawn;
    };
    const Case cases[] = {
        {"resting left of the window", [&] { game.MouseRestsAt(-40, h / 2); }, 0},
        {"resting below the window", [&] { game.MouseRestsAt(w / 2, h + 30); }, 0},
        {"resting over the window", [&] { game.MouseRestsAt(w / 3, h / 3); }, 1},
        {"moved out past the right edge", [&] { game.MouseRestsAt(w + 5, h / 3); }, 0},
        {"moved over the window", [&] { game.MouseMove(w / 4, h / 4); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.place();
        game.Step(1);
        EXPECT_EQ(Drawn(), c.drawn);
    }
    double x = 0, y = 0;
    ASSERT_EQ(Drawn(&x, &y), 1);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(x, b::device_mouse_x_to_gui(0).Real()) << "where the mouse is";
        EXPECT_EQ(y, b::device_mouse_y_to_gui(0).Real());
    }

    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = pad;
    }
    game.MouseRestsAt(-40, h / 2);
    game.Step(1);
    EXPECT_EQ(Drawn(), 0) << "a pad attached whose stick never pushed it, the mouse outside";
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    game.Step(2);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    game.Step(1);
    EXPECT_EQ(Drawn(), 1) << "the pad's pointer once its stick pushed it, the mouse outside";

    // A new pointer (the next menu's, or the one after a match) waits for a push of its own.
    {
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
        b::instance_create_depth(0, 0, -100, o::obj_menu_mouse);
    }
    game.Step(1);
    EXPECT_EQ(Drawn(), 0) << "a new pointer, the pad not pushed since";
}

// In the open level editor the pointer is the keys' pointer as well (what R picks up and F deletes
// lies under it, and the keys move it on at the view's bounds): drawn with the mouse outside too.
TEST_F(PointerInAWindow, InTheEditorItIsDrawnForTheKeysWithTheMouseOutside) {
    constexpr int kEditorRoom = 106;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::leveledit] = 1;
        global[g::playerpad][0] = 69;
        b::room_goto(kEditorRoom);
    }
    ASSERT_TRUE(game.StepToRoom(kEditorRoom, 5)) << "the editor room";
    game.Step(5);
    game.MouseRestsAt(-40, h / 2);
    game.Step(1);
    EXPECT_EQ(Drawn(), 1) << "the keys' pointer in the editor";
    Frame frame("test", nullptr, nullptr);
    global[g::leveledit] = 0;
}

}  // namespace
}  // namespace controls_test
