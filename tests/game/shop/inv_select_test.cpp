// The inventory cursor through the HUD's step with injected input: moves and their wrap, the
// repeat timing of a held stick, the wheel, take-up in both modes and the saw's outline.
#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>

#include "panel_room.h"

namespace shop_test {
namespace {

constexpr int kMove = 615, kBack = 616, kTake = 617;

class InvSelect : public PanelRoom {
protected:
    // The steps (counted from 0) in which a body was sent, over `steps` steps.
    std::vector<int> StepsSending(int body, int steps) {
        std::vector<int> out;
        size_t before = sends->Of(body).size();
        for (int k = 0; k < steps; ++k) {
            game.Step(1);
            size_t now = sends->Of(body).size();
            if (now != before) out.push_back(k);
            before = now;
        }
        return out;
    }
    static int Plays(const CallRecorder& r, int sound) {
        int n = 0;
        for (const RecordedCall& c : r.Of("audio_play_sound")) n += c.Arg(0) == sound;
        return n;
    }
};

TEST_F(InvSelect, MovesWrapAtBothEndsAndDropThePartInHand) {
    game.WaitForAudioGroups();
    Helicopters(1);
    Value panel = Panel(0);
    Give(0, 1, 1);
    game.Step(4);
    auto p = at(panel);
    p[v::selected] = 3;
    p[v::partchosen] = 1;
    p[v::cat] = 1;
    p[v::part] = 1;
    p[v::rot] = 90;
    p[v::flip] = 1;
    CallRecorder sound({"audio_play_sound", "audio_stop_sound"});
    Tap(kUiRight);
    ASSERT_EQ(sends->Of(kMove).size(), 1u);
    EXPECT_EQ(sends->Of(kMove)[0].args, (std::vector<Value>{0, 0}));
    struct Case {
        const char* name;
        VarId var;
        Value expected;
    };
    const Case after[] = {{"selected", v::selected, 0}, {"next", v::next, -1},  {"partchosen", v::partchosen, 0},
                          {"cat", v::cat, 99},          {"part", v::part, 99},  {"rot", v::rot, 0},
                          {"flip", v::flip, -1},        {"alarm 0", v::alarm, 9}};
    for (const Case& c : after) {
        Value got = c.var.id == v::alarm.id ? Value(p[v::alarm][0]) : Var(panel, c.var);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_EQ(Plays(sound, 137), 1);
    game.Step(10);
    Tap(kUiLeft);
    ASSERT_EQ(sends->Of(kBack).size(), 1u);
    EXPECT_EQ(sends->Of(kBack)[0].args, (std::vector<Value>{0, 3}));
    EXPECT_EQ(Var(panel, v::selected), Value(3));
    EXPECT_EQ(Plays(sound, 137), 2);
}

// A held stick moves at t, t + 10, t + 21, t + 32 (a third of a second at 30 steps, one step
// more after each repeat); a stick at exactly 0.75 never moves.
TEST_F(InvSelect, HeldStickRepeats) {
    Join(0, 600, 600, 2, 0);
    MakePanels();
    game.Step(4);
    double axis = 0.8;
    CallRecorder stick({"gamepad_axis_value"}, {{"gamepad_axis_value", [&](const std::vector<Value>& a) {
                                                     return a.size() > 1 && a[1] == global[g::gp_axis_uihor]
                                                                ? Value(axis)
                                                                : Value(0);
                                                 }}});
    EXPECT_EQ(StepsSending(kMove, 40), (std::vector<int>{0, 10, 21, 32}));
    EXPECT_EQ(Var(Panel(0), v::selected), Value(0)) << "four moves from slot 0";
    axis = 0;
    game.Step(12);
    sends->calls.clear();
    axis = -0.8;
    EXPECT_EQ(StepsSending(kBack, 22), (std::vector<int>{0, 10, 21}));
    axis = 0.75;
    game.Step(12);
    sends->calls.clear();
    game.Step(40);
    EXPECT_TRUE(sends->Of(kMove).empty());
    EXPECT_TRUE(sends->Of(kBack).empty());
    axis = -0.75;
    game.Step(40);
    EXPECT_TRUE(sends->Of(kBack).empty());
}

// A pad's shoulder buttons step the cursor a slot a press, RB forward and LB back, held or not;
// beside a force field its player turns, where the stick turns the field, they still step it.
TEST_F(InvSelect, ThePadsShoulderButtonsStepTheCursorAPress) {
    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    Join(0, 600, 600, 2, pad);
    MakePanels();
    game.Step(4);
    Value panel = Panel(0);
    auto press = [&](int button, int hold) {
        game.PadButton(pad, button, true);
        game.Step(hold);
        game.PadButton(pad, button, false);
        game.Step(12);
    };
    struct Case {
        const char* what;
        int button, hold;
        int selected;
    };
    const Case cases[] = {
        {"RB", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1, 1},
        {"RB held a second: one slot", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 30, 2},
        {"LB", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, 1},
        {"LB again", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, 0},
        {"LB from slot 0: the last slot", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        press(c.button, c.hold);
        EXPECT_EQ(Var(panel, v::selected), Value(c.selected));
    }
    EXPECT_EQ(sends->Of(kMove).size(), 2u);
    EXPECT_EQ(sends->Of(kBack).size(), 3u);

    Value field = b::instance_create_layer(700, 600, "instances", o::obj_forcefield);
    at(field)[v::builder] = 0;
    game.Step(2);
    sends->calls.clear();
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    game.Step(12);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    EXPECT_TRUE(sends->Of(kMove).empty()) << "the stick turns the field";
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    EXPECT_EQ(sends->Of(kMove).size(), 1u) << "RB by the field";
    EXPECT_EQ(Var(panel, v::selected), Value(0));
}

// The wheel is read for the mouse's keyboard layout (69) only; a turn up gives the script a
// negative delta, which moves forward. Forward wins over backward in one step.
TEST_F(InvSelect, WheelOnlyForTheMouseLayout) {
    Join(0, 600, 600, 2, kKeyboard);
    Join(1, 1000, 600, 2, 70);
    MakePanels();
    game.Step(4);
    game.Wheel(1);
    game.Step(1);
    ASSERT_EQ(sends->Of(kMove).size(), 1u);
    EXPECT_EQ(sends->Of(kMove)[0].args[0], Value(0));
    EXPECT_EQ(Var(Panel(1), v::selected), Value(0));
    game.Step(12);
    game.Wheel(-1);
    game.Step(1);
    ASSERT_EQ(sends->Of(kBack).size(), 1u);
    EXPECT_EQ(Var(Panel(0), v::selected), Value(0));
    game.Step(12);
    sends->calls.clear();
    // Right held and the wheel turned down in the same step: one move, forward.
    game.KeyDown(kUiRight);
    game.Wheel(-1);
    game.Step(1);
    game.KeyUp(kUiRight);
    EXPECT_EQ(sends->Of(kMove).size(), 1u);
    EXPECT_TRUE(sends->Of(kBack).empty());
    EXPECT_EQ(Var(Panel(0), v::selected), Value(1));
}

// Automatic take-up: the part under the cursor every step, silently; an empty slot takes nothing.
TEST_F(InvSelect, AutomaticTakeUpEveryStepWithoutSound) {
    game.WaitForAudioGroups();
    global[g::autoselectinv] = 1;
    Helicopters(1);
    Give(0, 1, 2);
    game.Step(1);   // the placer appears (with its own sound)
    CallRecorder sound({"audio_play_sound"});
    sends->calls.clear();
    game.Step(5);
    ASSERT_EQ(sends->Of(kTake).size(), 5u);
    EXPECT_EQ(sends->Of(kTake)[0].args, (std::vector<Value>{0, global[g::trackpart][1][2]}));
    EXPECT_EQ(Plays(sound, 148), 0);
    Value panel = Panel(0);
    EXPECT_EQ(Var(panel, v::partchosen), Value(1));
    EXPECT_EQ(Var(panel, v::cat), Value(1));
    EXPECT_EQ(Var(panel, v::part), Value(2));
    EXPECT_EQ(Var(panel, v::curpart), global[g::trackpart][1][2]);
    Tap(kUiRight);
    sends->calls.clear();
    game.Step(3);
    EXPECT_TRUE(sends->Of(kTake).empty()) << "slot 1 is empty";
    EXPECT_EQ(Var(panel, v::partchosen), Value(0));
    EXPECT_EQ(Var(panel, v::cat), Value(99));
}

// Manual take-up: on the release of the place action, with its sound; right after a placement a
// release takes nothing until alarm 0 has fired.
TEST_F(InvSelect, ManualTakeUpOnReleaseAndNotRightAfterPlacing) {
    game.WaitForAudioGroups();
    Helicopters(1);
    Give(0, 0, 3);
    Give(0, 0, 3);
    Value panel = Panel(0);
    game.Step(4);   // the bar accepts input a tenth of a second after creation
    ASSERT_EQ(Var(panel, v::caninvselect), Value(1));
    CallRecorder sound({"audio_play_sound"});
    game.KeyDown(kPlaceKey);
    game.Step(1);
    EXPECT_TRUE(sends->Of(kTake).empty()) << "not on the press";
    game.KeyUp(kPlaceKey);
    game.Step(1);
    ASSERT_EQ(sends->Of(kTake).size(), 1u);
    EXPECT_EQ(Plays(sound, 148), 1);
    EXPECT_EQ(Var(panel, v::partchosen), Value(1));
    EXPECT_EQ(Var(panel, v::cat), Value(0));
    EXPECT_EQ(Var(panel, v::part), Value(3));

    // The press places the part; its release finds the cursor locked.
    game.KeyDown(kPlaceKey);
    game.Step(1);
    ASSERT_EQ(sends->Of(533).size(), 1u) << "the part went down";
    EXPECT_EQ(Var(panel, v::canselect), Value(-1));
    game.KeyUp(kPlaceKey);
    game.Step(1);
    EXPECT_EQ(sends->Of(kTake).size(), 1u);
    EXPECT_EQ(Var(panel, v::partchosen), Value(0));
    game.Step(10);
    EXPECT_EQ(Var(panel, v::canselect), Value(1)) << "alarm 0 unlocked it";
    Tap(kPlaceKey);
    EXPECT_EQ(sends->Of(kTake).size(), 2u);
    EXPECT_EQ(Plays(sound, 148), 2);
}

// With the saw in the selected slot and in hand, every destructible object shows the cut; a move
// clears it.
TEST_F(InvSelect, TheSawInHandOutlinesEveryDestructible) {
    global[g::autoselectinv] = 1;
    Helicopters(1);
    Value rocks[] = {b::instance_create_layer(2000, 900, "instances", o::obj_destruct_tree),
                     b::instance_create_layer(2600, 900, "instances", o::obj_destruct_tree)};
    Give(0, 5, 3);
    Give(0, 1, 0);
    game.Step(2);
    for (const Value& r : rocks) EXPECT_EQ(Var(r, v::dash), Value(1));
    Tap(kUiRight);
    for (const Value& r : rocks) EXPECT_EQ(Var(r, v::dash), Value(0));
    // In the slot but not in hand: no outline.
    at(Panel(0))[v::selected] = 0;
    global[g::autoselectinv] = -1;
    game.Step(12);
    for (const Value& r : rocks) EXPECT_EQ(Var(r, v::dash), Value(0));
}

}  // namespace
}  // namespace shop_test
