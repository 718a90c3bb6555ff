// The menu input state and the automatic step on the packed game, with keys injected as a player
// gives them: directions with hold and auto-repeat, accept and back, and the move sound.
#include <cmath>

#include "menu_fixture.h"
#include "platform/window.h"

namespace menu_test {
namespace {

const int kDown = 40;
const int kUp = 38;

class MenuInput : public MenuGame {
protected:
    // One frame, then the update the network controller makes each step.
    void Frame1() {
        // The step comes first so that injected keys have reached the game's input when the update
        // reads it. The fixture destroyed the network controller, so the test has to make the
        // update itself.
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        s::mc_vars_update();
    }
    // Directions are quarter turns: 0 right, 1 up, 2 left, 3 down, in line with the angles 0, 90,
    // 180 and 270 given to kb_key_ui_for_dir.
    Value Pressed(int dir) { return Value(game.Global(g::mc_dir_pressed)[dir]); }
    // Counts the steps the direction has been held; a step without the key puts it back to 0.
    Value Timer(int dir) { return Value(game.Global(g::mc_dir_timer)[dir]); }
};

TEST_F(MenuInput, InitTakesTheRepeatTimingFromTheRoomSpeed) {
    Frame frame("test", nullptr, nullptr);
    double speed = Value(global[g::room_speed]).Real();
    // Half a second and a fifth of a second in steps, rounded up: a room speed of 60 gives 30 and
    // 12.
    EXPECT_EQ(global[g::mc_repeat_delay], Value(std::ceil(speed * 0.5)));
    EXPECT_EQ(global[g::mc_repeat_rate], Value(std::ceil(speed * 0.2)));
    // The sign tells which way the axis is pushed: up is the negative side of the vertical axis
    // 32786, whose positive side is down.
    EXPECT_EQ(Value(global[g::mc_dir_axis][1]), Value(-32786));
    EXPECT_EQ(Value(global[g::mc_dir_pad][3]), Value(32782));
    // The angle goes to the nearest quarter turn, and a tie goes to the higher one: 44 gives the
    // right key, 45 the up key. Angles outside the circle wrap, so -90 acts as 270 and 360 as 0.
    struct {
        double angle;
        int key;
    } keys[] = {{0, 39}, {90, 38}, {180, 37}, {270, 40}, {-90, 40}, {44, 39}, {45, 38}, {360, 39}};
    for (auto k : keys) EXPECT_EQ(s::kb_key_ui_for_dir(k.angle), Value(k.key)) << k.angle;
}

TEST_F(MenuInput, AHeldDirectionPressesFirstThenRepeatsAfterTheDelay) {
    {
        Frame frame("test", nullptr, nullptr);
        // Fixed here so that the expected steps do not depend on the room speed.
        global[g::mc_repeat_delay] = 30;
        global[g::mc_repeat_rate] = 12;
        global[g::mouseactive] = 1;
    }
    game.KeyDown(kDown);
    std::vector<int> pressedOn;
    bool mouseStayedOff = true;
    for (int step = 1; step <= 120; ++step) {
        Frame1();
        if (Pressed(3)) pressedOn.push_back(step);
        if (game.Global(g::mouseactive) != Value(0)) mouseStayedOff = false;
        // The pointer takes over between steps; every held step clears it again.
        Frame frame("test", nullptr, nullptr);
        global[g::mouseactive] = 1;
    }
    // The press shows on step 1. The first repeat needs the delay and a whole interval, 30 + 12 =
    // 42, and later ones follow 12 apart up to 114, since 126 lies past the 120 steps.
    EXPECT_EQ(pressedOn, std::vector<int>({1, 42, 54, 66, 78, 90, 102, 114}));
    EXPECT_TRUE(mouseStayedOff);
    EXPECT_EQ(Timer(3), Value(120));
    EXPECT_EQ(Value(game.Global(g::mc_dir_held)[3]), Value(1));
    EXPECT_EQ(Pressed(1), Value(0));

    // One step without the key starts the sequence again.
    game.KeyUp(kDown);
    Frame1();
    EXPECT_EQ(Timer(3), Value(0));
    EXPECT_EQ(Value(game.Global(g::mc_dir_held)[3]), Value(0));
    game.KeyDown(kDown);
    Frame1();
    EXPECT_EQ(Pressed(3), Value(1));
    EXPECT_EQ(Timer(3), Value(1));
}

TEST_F(MenuInput, AcceptAndBackAreEdgesOfTheControlKeys) {
    Value spawn, quit;
    {
        Frame frame("test", nullptr, nullptr);
        // The keys are read from the game's globals, so the test follows whatever keys are bound.
        spawn = global[g::kb_key_spawn];
        quit = global[g::kb_key_quit];
    }
    game.KeyDown(spawn.Int());
    Frame1();
    EXPECT_EQ(game.Global(g::mc_accept_pressed), Value(1));
    EXPECT_EQ(game.Global(g::mc_back_pressed), Value(0));
    Frame1();
    EXPECT_EQ(game.Global(g::mc_accept_pressed), Value(0)) << "held is not pressed";
    game.KeyUp(spawn.Int());
    game.KeyDown(quit.Int());
    Frame1();
    EXPECT_EQ(game.Global(g::mc_back_pressed), Value(1));
    game.KeyUp(quit.Int());
    game.MouseMove(10, 10);
    game.MouseDown(1);
    Frame1();
    EXPECT_EQ(game.Global(g::mc_mouse_pressed), Value(1));
    game.MouseUp(1);
    Frame1();
    EXPECT_EQ(game.Global(g::mc_mouse_pressed), Value(0));
}

// Alt with Return is the window's full-screen key: the window switches, the menu chooses nothing
// (the game still sees the press, and saves the new full-screen state by it).
TEST_F(MenuInput, AltWithReturnSwitchesFullScreenAndAcceptsNothing) {
    game.Step(1);
    const bool before = Window_GetFullscreen();
    // Alt goes down before Return, so that Return arrives while Alt is held.
    game.KeyDown(18);
    game.KeyDown(13);
    Frame1();
    EXPECT_EQ(game.Global(g::mc_accept_pressed), Value(0));
    EXPECT_NE(Window_GetFullscreen(), before);
    game.KeyUp(13);
    game.KeyUp(18);
    // A frame with both keys up makes the next Return a new press.
    Frame1();
    game.KeyDown(13);
    Frame1();
    EXPECT_EQ(game.Global(g::mc_accept_pressed), Value(1)) << "Return alone accepts";
    EXPECT_NE(Window_GetFullscreen(), before) << "and leaves full screen alone";
    game.KeyUp(13);
}

TEST_F(MenuInput, TheMasterPadsStickCountsOnlyPastThreeQuarters) {
    int pad = game.AttachController();
    // FAIL also returns from the test, so a negative pad index goes no further.
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    // The threshold applies to the value left after the dead zone: 24904 of 32767 is a push of
    // 0.76, yet it does not count as held.
    struct {
        int raw;
        int active;
    } cases[] = {{0, 0}, {24904, 0}, {32767, 1}};   // the pad's dead zone leaves about 0.52 of a 0.76 push
    for (auto c : cases) {
        game.PadAxis(pad, 1, c.raw);   // left stick, vertical: positive is down
        Frame1();
        Frame1();
        Value axis;
        {
            Frame frame("test", nullptr, nullptr);
            // Read for the failure message alone.
            axis = b::gamepad_axis_value(0, 32786);
        }
        // Held is checked and not pressed: by the second frame the press edge has passed, while
        // held stays 1.
        EXPECT_EQ(Value(game.Global(g::mc_dir_held)[3]), Value(c.active)) << c.raw << " reads " << axis.Real();
    }
}

TEST_F(MenuInput, StepAutoMovesWithTheMoveSoundAndThenRunsTheInputPass) {
    TestPage().items = {{"a", Value(), 60}, {"b", Value(), 60}, {"c", 0, 60}};
    Value menu = NewMenu();
    {
        Frame frame("test", nullptr, nullptr);
        s::cmn_menu_update(menu);
        EXPECT_EQ(Value(menu[5]), Value(0));
    }
    game.KeyDown(kDown);
    Frame1();
    {
        Frame frame("test", nullptr, nullptr);
        // The update comes before the step, as in the items page's tick, so the step moves over
        // items that are registered.
        s::cmn_menu_update(menu);
        s::cmn_menu_step_auto(menu);
        EXPECT_EQ(Value(menu[5]), Value(1));
        EXPECT_TRUE(b::audio_is_playing(171));
        // After the step the custom value is an array, with 0 in entry 1 as no text entry is under
        // way.
        EXPECT_TRUE(is_array(s::cmn_menu_get_custom(menu)));
        EXPECT_EQ(Value(s::cmn_menu_get_custom(menu)[1]), Value(0));
    }
    game.KeyUp(kDown);
    Frame1();
    game.KeyDown(kUp);
    Frame1();
    {
        Frame frame("test", nullptr, nullptr);
        s::cmn_menu_update(menu);
        s::cmn_menu_step_auto(menu);
        EXPECT_EQ(Value(menu[5]), Value(0));
        EXPECT_TRUE(b::audio_is_playing(171)) << "a second move restarts the sound";
        // Stopped by hand, so that the check after the next key press can tell whether a new sound
        // started.
        b::audio_stop_sound(171);
    }
    // Up is released for a frame and pressed anew. A key still held would give no press edge, and
    // the step would have no move to try at the first item.
    game.KeyUp(kUp);
    Frame1();
    game.KeyDown(kUp);
    Frame1();
    {
        Frame frame("test", nullptr, nullptr);
        s::cmn_menu_step_auto(menu);
        EXPECT_EQ(Value(menu[5]), Value(0));
        EXPECT_FALSE(b::audio_is_playing(171)) << "no move at the first item, no sound";
    }
    // The input pass runs at the menu position, or at the position given.
    TestPage().items[1].fires = true;
    {
        Frame frame("test", nullptr, nullptr);
        // The test item fires when armed, whatever the selection, so index 1 is logged although
        // item 0 is selected.
        s::cmn_menu_step_auto(menu, Value(), 55);
        EXPECT_EQ(TestPage().trueAt.back(), 1);
    }
}

// Entry 1 of the custom array is the text entry's state: a draw turns 2, finished, back into 0 and
// leaves 1 alone.
TEST_F(MenuInput, DrawAutoEndsAFinishedTextEntryAndKeepsOtherCustomValues) {
    Value menu = NewMenu();
    Frame frame("test", nullptr, nullptr);
    s::cmn_menu_update(menu);
    s::cmn_menu_draw_auto(menu);
    Value custom = s::cmn_menu_get_custom(menu);
    ASSERT_TRUE(is_array(custom));
    // Writes into the array the menu holds and not into a copy, as the 1 read back after the last
    // draw shows.
    Shared(custom)[1] = 2;
    s::cmn_menu_draw_auto(menu);
    EXPECT_EQ(Value(s::cmn_menu_get_custom(menu)[1]), Value(0));
    Shared(custom)[1] = 1;
    s::cmn_menu_draw_auto(menu);
    EXPECT_EQ(Value(s::cmn_menu_get_custom(menu)[1]), Value(1));

    Value other = NewMenu();
    // Set before the first pass: a custom value that is not the menu code's own array must come
    // through update, step and draw unchanged.
    s::cmn_menu_set_custom(other, "mine");
    s::cmn_menu_update(other);
    s::cmn_menu_step_auto(other);
    s::cmn_menu_draw_auto(other);
    EXPECT_EQ(s::cmn_menu_get_custom(other), Value("mine"));
}

}  // namespace
}  // namespace menu_test
