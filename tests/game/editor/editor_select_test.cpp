// The build menu's keys and pad: moving through the category row with the tools skipped and both
// ends wrapping, a move dropping the choice, the stick's repeat, the zoom button holding the stick,
// the row switch taking the step's move, every short press counting once however close the presses
// come, Return choosing as the pad's A does, the held mouse button choosing again, and the sounds.
#include <SDL2/SDL_gamecontroller.h>

#include "editor_room.h"

namespace editor_test {
namespace select {

class EditorSelect : public EditorRoom {
protected:
    void SetUp() override {
        EditorRoom::SetUp();
        PointAt(960, 540);
        Settle();
    }
    // A key for one frame, then the frames until the menu takes the next move.
    void Move(int key) {
        Tap(key);
        game.Step(10);
    }
    void ToCategoryRow() {
        if (Ed(v::selecting_cat) == 0) Move(kUp);
        ASSERT_EQ(Ed(v::selecting_cat), Value(1));
        ASSERT_EQ(Ed(v::selecting_part), Value(0));
    }
    int Pad() {
        int pad = game.AttachController();
        if (pad >= 0) game.Step(1);
        return pad;
    }
};

TEST_F(EditorSelect, TheCategoryRowSkipsTheToolsAndWraps) {
    ToCategoryRow();
    struct Case {
        double from;
        int key;
        double to;
    };
    const Case cases[] = {{4, kRight, 6}, {6, kLeft, 4}, {8, kRight, 0}, {0, kLeft, 8}, {3, kRight, 4}, {7, kLeft, 6}};
    for (const Case& c : cases) {
        at(editor)[v::cat_selected] = c.from;
        at(editor)[v::part_selected] = 3;
        Move(c.key);
        EXPECT_EQ(Ed(v::cat_selected), Value(c.to)) << c.from << (c.key == kRight ? " right" : " left");
        EXPECT_EQ(Ed(v::part_selected), Value(0)) << "the category row opens the part row at its first part";
    }
}

// A move of the highlight drops the held choice, in either row, even where it cannot move.
TEST_F(EditorSelect, AMoveDropsTheChoice) {
    at(editor)[v::cat_selected] = 6;
    Click();
    game.Step(1);
    ASSERT_EQ(Ed(v::partchosen), Value(1));
    ASSERT_EQ(Ed(v::cat), Value(6));
    ASSERT_EQ(Ed(v::part), Value(0));
    CallRecorder sounds({"audio_play_sound"});
    Move(kRight);
    EXPECT_EQ(Ed(v::part_selected), Value(0)) << "the elevator is category 6's only part";
    EXPECT_EQ(Ed(v::partchosen), Value(0));
    EXPECT_EQ(Ed(v::cat), Value(99));
    EXPECT_EQ(Ed(v::part), Value(99));
    ASSERT_EQ(sounds.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(sounds.Of("audio_play_sound")[0].Arg(0), 137);

    // In a longer row the highlight wraps at both ends.
    at(editor)[v::cat_selected] = 1;
    Move(kLeft);
    EXPECT_EQ(Ed(v::part_selected), Value(8));
    Move(kRight);
    EXPECT_EQ(Ed(v::part_selected), Value(0));
}

// Up (or down) together with a left or right press switches rows and moves nothing.
TEST_F(EditorSelect, TheRowSwitchTakesTheStepsMove) {
    at(editor)[v::cat_selected] = 2;
    at(editor)[v::part_selected] = 4;
    game.KeyDown(kUp);
    game.KeyDown(kRight);
    game.Step(1);
    game.KeyUp(kUp);
    game.KeyUp(kRight);
    EXPECT_EQ(Ed(v::selecting_cat), Value(1));
    EXPECT_EQ(Ed(v::selecting_part), Value(0));
    EXPECT_EQ(Ed(v::cat_selected), Value(2));
    EXPECT_EQ(Ed(v::part_selected), Value(0)) << "the category row clears the part";
    EXPECT_EQ(Ed(v::next), Value(-1));
    EXPECT_EQ(EdAlarm(0), Value(10)) << "armed in the step of the move: a third of a second";
    game.Step(10);
    Move(kDown);
    EXPECT_EQ(Ed(v::selecting_part), Value(1));
    EXPECT_EQ(Ed(v::cat_selected), Value(2));
}

// The stick moves at once while held, then once every third of a second; with the zoom button held
// it moves nothing, and the d-pad still does.
TEST_F(EditorSelect, TheStickRepeatsAndTheZoomButtonHoldsIt) {
    int pad = Pad();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    ASSERT_EQ(Value(global[g::masterpad]), Value(0));
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    std::vector<double> seen;
    for (int step = 0; step < 21; ++step) {
        game.Step(1);
        seen.push_back(Ed(v::part_selected).Real());
    }
    // Moves on the first step; alarm 0 then lets the next move through 10 steps later. It is
    // armed again only from the step after it fired (an alarm that fired reads 0 in that step), so
    // every later move comes 11 steps after the one before.
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[9], 1);
    EXPECT_EQ(seen[10], 2);
    EXPECT_EQ(seen[20], 2);
    game.Step(1);
    EXPECT_EQ(Ed(v::part_selected), Value(3));
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    game.Step(12);

    game.PadButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSTICK, true);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    game.Step(12);
    EXPECT_EQ(Ed(v::part_selected), Value(3)) << "the zoom button holds the stick";
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    game.Step(1);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(Ed(v::part_selected), Value(4)) << "the d-pad is no stick";
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSTICK, false);
    game.Step(1);
}

// Each short press of a d-pad button or an arrow key moves the highlight once, however close the
// presses come in steps (a loaded machine runs fewer steps in the time a player's presses take):
// down for a step or two, or down and up between two steps, one step after another; a held press
// moves once.
TEST_F(EditorSelect, EveryShortPressCountsOnce) {
    int pad = Pad();
    struct Case {
        const char* what;
        bool byPad;
        int down, up;   // steps held and let go; 0 down: pressed and let go between two steps
        int presses;
        double moved;
    };
    const Case cases[] = {
        {"arrow taps a step apart", false, 1, 1, 5, 5},
        {"arrow presses of two steps, three apart", false, 2, 3, 5, 5},
        {"arrow taps between two steps", false, 0, 1, 4, 4},
        {"an arrow held 12 steps", false, 12, 2, 1, 1},
        {"d-pad taps a step apart", true, 1, 1, 5, 5},
        {"d-pad presses of two steps, three apart", true, 2, 3, 5, 5},
        {"d-pad taps between two steps", true, 0, 1, 4, 4},
        {"the d-pad held 12 steps", true, 12, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.byPad && pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        game.Step(12);
        at(editor)[v::cat_selected] = 2;   // thirteen parts: no wrap in five moves
        at(editor)[v::part_selected] = 0;
        auto set = [&](bool down) {
            if (c.byPad) game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down);
            else if (down) game.KeyDown(kRight);
            else game.KeyUp(kRight);
        };
        for (int k = 0; k < c.presses; ++k) {
            set(true);
            if (c.down == 0) {
                set(false);
                game.Step(c.up);
                continue;
            }
            game.Step(c.down);
            set(false);
            game.Step(c.up);
        }
        // Presses closer than two steps come one every other step.
        game.Step(2 * c.presses);
        EXPECT_EQ(Ed(v::part_selected), Value(c.moved));
        EXPECT_EQ(Ed(v::selecting_part), Value(1));
    }
}

// Return takes the highlighted part as the pad's A does, once the arrows have walked to it (the
// caltrop: the traps' second part), and the choosing press places nothing; Return again puts it
// back. Alt with Return is the window's full-screen key and takes nothing.
TEST_F(EditorSelect, ReturnTakesTheHighlightedPart) {
    ASSERT_EQ(Ed(v::cat_selected), Value(0));
    Move(kUp);
    for (int k = 0; k < 3; ++k) Move(kRight);
    Move(kDown);
    Move(kRight);
    ASSERT_EQ(Ed(v::cat_selected), Value(3));
    ASSERT_EQ(Ed(v::part_selected), Value(1));
    ASSERT_EQ(Ed(v::partchosen), Value(0));

    game.KeyDown(18);
    Tap(kEnter);
    game.KeyUp(18);
    game.Step(4);
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "Alt with Return";

    CallRecorder sounds({"audio_play_sound"});
    Tap(kEnter);
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(Ed(v::cat), Value(3));
    EXPECT_EQ(Ed(v::part), Value(1));
    EXPECT_EQ(Ed(v::caninvselect), Value(0)) << "the choosing press places nothing";
    ASSERT_FALSE(sounds.Of("audio_play_sound").empty());
    EXPECT_EQ(sounds.Of("audio_play_sound").back().Arg(0), 148);
    game.Step(4);
    EXPECT_EQ(Count(o::obj_crow_foot), 0);
    Tap(kEnter);
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "Return again puts it back";
    EXPECT_EQ(Ed(v::cat), Value(99));
    game.Step(4);
    Tap(kEnter);
    EXPECT_EQ(Ed(v::partchosen), Value(1)) << "and takes it again";
    EXPECT_EQ(Ed(v::part), Value(1));
}

// Held, the left button chooses again in every step in which nothing is held or picked up: each
// move under it ends with the new part in hand. A choice while holding or picking up changes
// nothing.
TEST_F(EditorSelect, AHeldButtonChoosesAgain) {
    at(editor)[v::cat_selected] = 1;
    game.MouseDown(kMouseLeft);
    game.Step(1);
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(Ed(v::part), Value(0));
    EXPECT_EQ(Ed(v::caninvselect), Value(0)) << "the choosing click places nothing";
    game.Step(10);
    for (double want : {1, 2, 3}) {
        Tap(kRight);
        EXPECT_EQ(Ed(v::partchosen), Value(1)) << want;
        EXPECT_EQ(Ed(v::cat), Value(1)) << want;
        EXPECT_EQ(Ed(v::part), Value(want)) << "chosen again in the step of the move";
        game.Step(10);
    }
    game.MouseUp(kMouseLeft);
    game.Step(1);
    EXPECT_EQ(Count(o::obj_ramp_3x1) + Count(o::obj_ramp_3x2) + Count(o::obj_ramp_3x3) + Count(o::obj_ramp_6x2), 0)
        << "holding the button places nothing";

    // While picking up, or with a part held, a confirm changes nothing.
    at(editor)[v::partchosen] = 0;
    at(editor)[v::cat] = 99;
    at(editor)[v::part] = 99;
    Value fence = Place(o::obj_platform_3x1, 960, 540, 0, 2);
    game.Step(1);
    ASSERT_EQ(Ed(v::pickingup), Value(1)) << "the platform under the pointer can be picked up";
    game.MouseDown(kMouseLeft);
    game.Step(1);
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "picking up";
    EXPECT_EQ(Ed(v::cat), Value(99));
    game.MouseUp(kMouseLeft);
    TSL_WITH(fence) { b::instance_destroy(); }
}

// Both the move sound and the choose sound start again from their beginning.
TEST_F(EditorSelect, TheSoundsRestart) {
    auto playing = [](const std::vector<Value>& args) { return Value(args[0] == 137 || args[0] == 148 ? 1 : 0); };
    CallRecorder sounds({"audio_is_playing", "audio_stop_sound", "audio_play_sound"}, {{"audio_is_playing", playing}});
    Tap(kRight);
    Click();
    std::vector<std::string> order;
    for (const RecordedCall& c : sounds.calls)
        if (c.name != "audio_is_playing" && (c.Arg(0) == 137 || c.Arg(0) == 148))
            order.push_back(c.name + " " + std::to_string((int)c.Arg(0)));
    EXPECT_EQ(order, (std::vector<std::string>{"audio_stop_sound 137", "audio_play_sound 137", "audio_stop_sound 148",
                                               "audio_play_sound 148"}));
}

}  // namespace select
}  // namespace editor_test
