// The overworld map on the packed game: the navigation list its controller builds, the first step
// that puts the pointer and the selection on the current level, the gold-medal gate, and the
// selection moved over the list by keys, pad, stick and wheel, frozen by an open entry and taken by
// the pointer.
#include <SDL2/SDL_gamecontroller.h>

#include <string>
#include <vector>

#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "overworld_map.h"

namespace campaign_test {
namespace {

class OverworldSetup : public OverworldMap {
protected:
    void SetUp() override { Boot(); }
    int Selected() const { return Value(M(v::selected)).Int(); }
    // The controller's step alone, as the frame's step stage runs it.
    void MapStep() {
        Value map = Map();
        Frame frame("test", nullptr, nullptr);
        TSL_WITH(map) { b::event_perform(k::ev_step, 0); }
    }
};

// Levels 1 to 6 open: their hotspots at 0 to 5, then the unlock-menu, car-select and back inputs,
// made where the texts' widths put them. Every entry is owned by the controller, closed, in its
// place in the list; a second build lists the same inputs and makes none.
TEST_F(OverworldSetup, TheListHoldsTheOpenLevelsThenTheThreeInputs) {
    MapWith(5);
    if (HasFatalFailure()) return;
    game.Step(1);
    const std::vector<Value> button = Button();
    ASSERT_EQ(button.size(), 9u);
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(button[level - 1], Spot(level)) << level;
    EXPECT_EQ(button[6], First(o::obj_unlock_menu_input));
    EXPECT_EQ(button[7], First(o::obj_car_select));
    EXPECT_EQ(button[8], First(o::obj_back_input));
    EXPECT_EQ(M(v::spmenu), Value(1));
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game.Get(button[i], v::menuindex), Value(i));
        EXPECT_EQ(game.Get(button[i], v::creator), Map());
        EXPECT_EQ(game.Get(button[i], v::pad), Value(0));
        EXPECT_EQ(game.Get(button[i], v::active), Value(0));
    }

    {
        Frame frame("test", nullptr, nullptr);
        Value unlockW = s::string_width_boxed("unlock menu", 1), backW = s::string_width_boxed("Back", 1);
        EXPECT_EQ(at(button[6])[v::xstart], 20 + unlockW / 2);
        EXPECT_EQ(at(button[6])[v::y], Value(1010));
        EXPECT_EQ(at(button[7])[v::x], 20 + unlockW + 120);
        EXPECT_EQ(at(button[7])[v::y], Value(1030));
        EXPECT_EQ(at(button[8])[v::x], 1900 - backW);
        EXPECT_EQ(at(button[8])[v::y], Value(1010));

        // Built again, with an input left open and selected: the same three, reset.
        at(button[7])[v::active] = 1;
        at(button[8])[v::gpselected] = 1;
        Value map = Map();
        TSL_WITH(map) { b::event_perform(k::ev_alarm, 2); }
    }
    EXPECT_EQ(Button(), button);
    EXPECT_EQ(Count(o::obj_unlock_menu_input), 1);
    EXPECT_EQ(Count(o::obj_car_select), 1);
    EXPECT_EQ(Count(o::obj_back_input), 1);
    EXPECT_EQ(game.Get(button[7], v::active), Value(0));
    EXPECT_EQ(game.Get(button[8], v::gpselected), Value(0));
    EXPECT_EQ(M(v::selected), Value(4)) << "the build's own selection, before the step";
}

// The controller's set-up: the GUI stays the desktop's 1920 x 1080, one GUI pixel to the room's, the
// map nearly opaque, three lives. In the first alarm stage the current level's hotspot, alone, is
// under the pointer, and the pointer stands on it; the first step selects it.
TEST_F(OverworldSetup, TheFirstStepSelectsTheCurrentLevel) {
    MapWith(3);
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(b::display_get_gui_width(), Value(1920));
        EXPECT_EQ(b::display_get_gui_height(), Value(1080));
        EXPECT_EQ(global[g::ratio], Value(1));
        EXPECT_EQ(global[g::sp_lives], Value(3));
        EXPECT_EQ(at(Map())[v::alpha], Value(0.9));
        EXPECT_EQ(at(Map())[v::x], Value(960));
        EXPECT_EQ(at(Map())[v::y], Value(100));
        // The hotspots' first alarm alone, as the alarm stage runs it.
        TSL_WITH(o::obj_overworld_level_hotspot) {
            b::event_perform(k::ev_alarm, 1);
            target::self[v::alarm][1] = -1;
        }
        int marked = 0;
        TSL_WITH(o::obj_overworld_level_hotspot) {
            if (target::self[v::mselected] == 1) {
                ++marked;
                EXPECT_EQ(target::self[v::level], Value(4));
            }
        }
        EXPECT_EQ(marked, 1);
        Value spot = Spot(4);
        EXPECT_EQ(o::obj_menu_mouse[v::x], at(spot)[v::x]);
        EXPECT_EQ(o::obj_menu_mouse[v::y], at(spot)[v::y]);
    }
    game.Step(1);
    EXPECT_EQ(Selected(), 3) << "not sp_room - 1 as the alarm left it";
    EXPECT_EQ(S(4, v::gpselected), Value(1));
    EXPECT_EQ(S(3, v::gpselected), Value(0));
}

// Level 10 is shut while fewer than three gold medals are won; no other level ever is. Without
// Steam the map's achievement is never asked for.
TEST_F(OverworldSetup, TheGoldMedalGate) {
    for (double gold : {2.0, 3.0}) {
        SCOPED_TRACE(gold);
        MapWith(12, gold);
        if (HasFatalFailure()) return;
        CallRecorder steam({"steam_get_achievement", "steam_set_achievement"});
        game.Step(1);
        EXPECT_TRUE(steam.calls.empty());
        for (int level = 1; level <= 43; ++level)
            EXPECT_EQ(S(level, v::notenoughmedals), Value(level == 10 && gold < 3 ? 1 : 0)) << level;
    }
}

// The keys: up moves to the next entry, down to the one before, both wrapping; one move a press,
// then the sixth of a second's delay; up and down together move up; the wheel runs against the keys.
TEST_F(OverworldSetup, TheKeysAndTheWheelMoveTheSelection) {
    MapWith(5);
    if (HasFatalFailure()) return;
    game.Step(1);
    ASSERT_EQ(Selected(), 5);
    struct Case {
        const char* what;
        int from;
        std::vector<int> keys;   // held together for one step; 0: a wheel notch down, 1: up
        int to;
    };
    const Case cases[] = {
        {"up from the last entry", 8, {kUpKey}, 0},
        {"down from the first", 0, {kDownKey}, 8},
        {"down", 3, {kDownKey}, 2},
        {"up and down together", 3, {kUpKey, kDownKey}, 4},
        {"a wheel notch down", 3, {0}, 4},
        {"a wheel notch up", 3, {1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.Step(6);   // the delay of the move before
        {
            Frame frame("test", nullptr, nullptr);
            at(Map())[v::selected] = c.from;
        }
        for (int key : c.keys) {
            if (key == 0) game.Wheel(-1);
            else if (key == 1) game.Wheel(1);
            else game.KeyDown(key);
        }
        game.Step(1);
        EXPECT_EQ(Selected(), c.to);
        EXPECT_EQ(game.Get(Button()[c.to], v::gpselected), Value(1));
        for (int key : c.keys)
            if (key > 1) game.KeyUp(key);
    }
    // A key held moves once.
    game.Step(6);
    game.KeyDown(kUpKey);
    game.Step(20);
    game.KeyUp(kUpKey);
    EXPECT_EQ(Selected(), 3);
}

// The pad: its d-pad moves once a press, its stick while held, one move every six steps. While an
// entry is open nothing moves; after it closes the first move comes on the sixth step. The pointer
// overrides the selection, the later of two entries under it winning.
TEST_F(OverworldSetup, ThePadTheOpenEntryAndThePointer) {
    MapWith(5);
    if (HasFatalFailure()) return;
    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    {
        Frame frame("test", nullptr, nullptr);
        ASSERT_TRUE(b::gamepad_is_connected(0));
        global[g::masterpad] = 0;
        global[g::masterpad_set] = 1;
        b::gamepad_set_axis_deadzone(0, 0);
        at(Map())[v::selected] = 0;
    }
    game.Step(6);
    // The stick held up (towards the later entries): a move every six steps.
    std::vector<int> seen;
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    for (int k = 0; k < 13; ++k) {
        game.Step(1);
        seen.push_back(Selected());
    }
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3}));
    // The d-pad held down: one move.
    game.Step(6);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    game.Step(20);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_EQ(Selected(), 2);

    // A hotspot open: the stick moves nothing; closed, the first move on the sixth step after.
    game.Step(6);
    SetS(2, v::active, 1);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    game.Step(20);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(M(v::blocking), Value(1));
    SetS(2, v::active, 0);
    seen.clear();
    for (int k = 0; k < 6; ++k) {
        game.Step(1);
        seen.push_back(Selected());
    }
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 2, 2, 2, 3}));
    EXPECT_EQ(M(v::blocking), Value(0));

    // Two entries under the pointer: the later one.
    {
        Frame frame("test", nullptr, nullptr);
        const std::vector<Value> button = Button();
        at(button[1])[v::mselected] = 1;
        at(button[7])[v::mselected] = 1;
    }
    MapStep();
    EXPECT_EQ(Selected(), 7);
    EXPECT_EQ(game.Get(Button()[7], v::gpselected), Value(1));
    EXPECT_EQ(game.Get(Button()[1], v::gpselected), Value(0));
}

// With the keyboard driving the menus, the first pad used takes them over, set up with its dead zone
// and threshold: the right stick of pad 3; of pads 1 and 3 at once, pad 1.
TEST_F(OverworldSetup, TheFirstPadUsedBecomesTheMasterPad) {
    MapWith(2);
    if (HasFatalFailure()) return;
    std::vector<int> pads;
    for (int k = 0; k < 4; ++k) pads.push_back(game.AttachController());
    if (pads[3] < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    struct Case {
        std::vector<int> pushed;
        int master;
    };
    for (const Case& c : {Case{{3}, 3}, Case{{3, 1}, 1}}) {
        SCOPED_TRACE(c.master);
        {
            Frame frame("test", nullptr, nullptr);
            global[g::masterpad] = kKeyboard;
            global[g::masterpad_set] = 0;
            for (int p = 0; p < 4; ++p) {
                ASSERT_TRUE(b::gamepad_is_connected(p)) << p;
                b::gamepad_set_axis_deadzone(p, 0);
                b::gamepad_set_button_threshold(p, 0.5);
            }
        }
        game.Step(1);
        EXPECT_EQ(Global(g::masterpad), Value(kKeyboard)) << "nothing used yet";
        for (int p : c.pushed) game.PadAxis(pads[p], SDL_CONTROLLER_AXIS_RIGHTY, 32767);
        game.Step(1);
        for (int p : c.pushed) game.PadAxis(pads[p], SDL_CONTROLLER_AXIS_RIGHTY, 0);
        EXPECT_EQ(Global(g::masterpad), Value(c.master));
        EXPECT_EQ(Global(g::masterpad_set), Value(1));
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(harness::CallBuiltin("gamepad_get_axis_deadzone", double(c.master)), Value(0.5));
        EXPECT_NEAR(harness::CallBuiltin("gamepad_get_button_threshold", double(c.master)).Real(), 0.1, 1e-6);
    }
}

// The unlock menu opened from the map's input, as a player opens it: while it is open every entry is
// hidden; its close button takes it away, and the entries show again in the next step.
TEST_F(OverworldSetup, TheUnlockMenuHidesTheEntries) {
    MapWith(2);
    if (HasFatalFailure()) return;
    game.Step(2);
    const Value input = First(o::obj_unlock_menu_input);
    Click(Value(game.Get(input, v::x)).Real() + 20, Value(game.Get(input, v::y)).Real() + 25);
    ASSERT_TRUE(StepUntil([&] { return Count(o::obj_unlock_menu) == 1; }, 5));
    game.Step(1);
    for (const Value& entry : Button()) EXPECT_EQ(game.Get(entry, v::visible), Value(0));
    game.Step(40);   // the menu slides in
    ASSERT_EQ(Count(o::obj_close_input), 1);
    const Value close = First(o::obj_close_input);
    Click(Value(game.Get(close, v::x)).Real(), Value(game.Get(close, v::y)).Real() + 10);
    ASSERT_TRUE(StepUntil([&] { return Count(o::obj_unlock_menu) == 0; }, 5));
    MapStep();
    for (const Value& entry : Button()) EXPECT_EQ(game.Get(entry, v::visible), Value(1));
    EXPECT_EQ(Global(g::room), Value(kOverworld));
}

}  // namespace
}  // namespace campaign_test
