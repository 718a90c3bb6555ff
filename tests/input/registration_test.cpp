// The input builtins as the game finds them: every one registered in its group's order and none a
// stand-in; the mouse through views; the legacy joysticks; the in-window text entry's keys.
#include "graphics/window_mapping.h"
#include "input/dialog_entry.h"
#include "input_test_support.h"

using namespace input_test;

namespace {

// The harness gets an empty script list because the test looks only at the function table and a
// few builtin variables, with no event code to run.
TEST(InputBuiltins, EveryGroupNameIsRegisteredInOrderAndNoneIsAStandIn) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    ASSERT_TRUE(h.Start(Game({Object("o")}, {}))) << h.Error();
    // Each group's first and last name, its size, and a name inside it at its offset.
    struct Group {
        const char* first;
        const char* last;
        int size;
        const char* inside;
        int offset;
    };
    // Positions are relative to the group's first name, so the absolute ids may shift without
    // breaking the table. If "gamepad_is_supported" has id f, "gamepad_axis_value" must be f + 14
    // and "gamepad_get_option" f + 28, which makes 29 names.
    const Group groups[] = {
        {"splash_set_caption", "F_GPIO_Set_Function", 112, "keyboard_check", 72},
        {"gamepad_is_supported", "gamepad_get_option", 29, "gamepad_axis_value", 14},
    };
    for (const Group& g : groups) {
        int first = Code_FindFunctionId(g.first), last = Code_FindFunctionId(g.last);
        EXPECT_EQ(last - first + 1, g.size) << g.first;
        EXPECT_EQ(Code_FindFunctionId(g.inside) - first, g.offset) << g.inside;
        for (int id = first; id <= last; ++id) EXPECT_FALSE(Function_Get(id)->standIn) << Function_Get(id)->name;
    }
    EXPECT_LT(Code_FindFunctionId("keyboard_check"), Code_FindFunctionId("gamepad_is_supported"));
    // These six are looked up by name alone, with no position required. The ASSERT stops the test
    // before a negative id reaches Function_Get.
    for (const char* name : {"window_mouse_get_x", "window_mouse_get_y", "window_view_mouse_get_x",
                             "window_view_mouse_get_y", "window_views_mouse_get_x", "window_views_mouse_get_y"}) {
        int id = Code_FindFunctionId(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_FALSE(Function_Get(id)->standIn) << name;
    }
    EXPECT_STREQ(Var(BV_event_data).Real() == -1 ? "none" : "some", "none");
}

TEST(InputBuiltins, TheViewMouseBuiltinsAgreeWithTheViewMapping) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = Game({Object("o")}, {});
    datafile::RoomDesc& room = game.rooms[0];
    room.width = 2000;
    room.viewsEnabled = true;
    room.views.resize(2);
    // The two ports sit side by side in the window: view 0 covers x 0 to 320 and view 1 covers 320
    // to 640. View and port widths are equal, so one window pixel is one room unit. View 1 shows
    // room x 1000 to 1320, which the room width of 2000 has to contain.
    room.views[0].wview = room.views[0].wport = 320;
    room.views[1].xview = 1000;
    room.views[1].wview = room.views[1].wport = 320;
    room.views[1].xport = 320;
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    // The pointer moves between two steps, so the second step is the one that takes up the new
    // position before the builtins are read.
    h.MouseMove(400, 100);
    h.Step(1);
    for (int view : {0, 1}) {
        EXPECT_EQ(Real("window_view_mouse_get_x", {view}), View_GetMouseX(view)) << view;
        EXPECT_EQ(Real("window_view_mouse_get_y", {view}), View_GetMouseY(view)) << view;
    }
    // Window x 400 is 80 into view 1's port, which gives 1000 + 80 = 1080. Through view 0 the same
    // pointer gives 0 + 400, with no clamping to its port.
    EXPECT_EQ(View_GetMouseX(1), 1080);
    EXPECT_EQ(View_GetMouseX(0), 400) << "through view 0 even outside its port";
    EXPECT_EQ(Real("window_views_mouse_get_x"), 1080) << "through the view under the pointer";
    EXPECT_EQ(Real("window_views_mouse_get_y"), Mouse_GetRoomY(0));
    EXPECT_EQ(Var(BV_mouse_x).Real(), 1080);
    EXPECT_EQ(Real("window_mouse_get_x"), 400);
}

// The handlers below are plain function pointers and cannot capture anything, so they report
// through this global. It outlives a test and has to be cleared before use.
std::vector<std::string> g_joystickLog;

TEST(LegacyJoysticks, TheFirstTwoJoysticksAnswerTheBuiltinsAndRaiseEvents) {
    g_joystickLog.clear();
    GameHarness h({
        {"tsl_Object_j_Mouse_16", nullptr, +[](CInstance*, CInstance*) { g_joystickLog.push_back("left"); }},
        {"tsl_Object_j_Mouse_23", nullptr, +[](CInstance*, CInstance*) { g_joystickLog.push_back("button 3"); }},
    });
    datafile::GameDesc game = Game({Object("j")}, {At(0, 0, 0)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    EXPECT_EQ(Real("joystick_exists", {1}), 0);
    // A missing joystick answers 101, the key code of numpad 5, exactly as a centred one does, so
    // a direction alone cannot tell the two apart.
    EXPECT_EQ(Real("joystick_direction", {1}), 101) << "no joystick";
    EXPECT_EQ(Real("joystick_pov", {1}), -1);
    int pad = h.AttachJoystick(0x1111, 0x2222, "Old Stick", 2, 4, 0);
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    h.Step(1);
    EXPECT_EQ(Real("joystick_exists", {1}), 1);
    EXPECT_EQ(Real("joystick_exists", {3}), 1) << "any id but 2 is the first joystick";
    EXPECT_EQ(Real("joystick_exists", {2}), 0);
    EXPECT_EQ(Text("joystick_name", {1}), "Old Stick");
    EXPECT_EQ(Real("joystick_axes", {1}), 2);
    EXPECT_EQ(Real("joystick_buttons", {1}), 4);
    EXPECT_EQ(Real("joystick_has_pov", {1}), 0) << "only x and y, no hat";
    EXPECT_EQ(Real("joystick_direction", {1}), 101) << "centred";
    EXPECT_NEAR(Real("joystick_xpos", {1}), 0, 0.001);
    EXPECT_EQ(Real("joystick_pov", {1}), -1);
    g_joystickLog.clear();
    // The harness counts pad buttons from 0 and the builtins count from 1, so index 2 here is
    // button 3 below. Numbers 0 and 33 simply read as not pressed.
    h.PadButton(pad, 2, true);
    h.Step(1);
    EXPECT_EQ(Real("joystick_check_button", {1, 3}), 1);
    EXPECT_EQ(Real("joystick_check_button", {1, 0}), 0);
    EXPECT_EQ(Real("joystick_check_button", {1, 33}), 0);
    EXPECT_EQ(g_joystickLog, (std::vector<std::string>{"button 3"})) << "button 3 alone runs only its event";
    // Axis 0 fully negative is left and axis 1 fully positive is down. The direction is a numpad
    // key code, so down-left is numpad 1, or 97.
    h.PadAxis(pad, 0, -32768);
    h.PadAxis(pad, 1, 32767);
    h.Step(1);
    EXPECT_EQ(Real("joystick_direction", {1}), 97) << "down-left";
    EXPECT_NEAR(Real("joystick_xpos", {1}), -1, 0.001);
}

TEST(DialogEntry, KeysTypeEraseSwitchAndAnswer) {
    DialogEntry e;
    e.active = true;
    e.login = true;
    e.text = "ab";
    // Starting from "ab", 0xe9 adds a character that takes two bytes in UTF-8, and the first
    // backspace removes both bytes. The second leaves "a", 'c' makes it "ac", and 9 adds nothing.
    for (uint32_t c : {0xe9u, 8u, 8u, (uint32_t)'c', 9u}) DialogEntry_AddChar(&e, c);
    EXPECT_EQ(e.text, "ac") << "backspace removes whole characters; control characters are not typed";
    // The same code 9 that AddChar ignored switches the field when it arrives as a key press, so
    // both calls are needed to handle a tab.
    DialogEntry_KeyDown(&e, 9);
    DialogEntry_AddChar(&e, 'p');
    EXPECT_EQ(e.password, "p") << "tab moves to the password";
    DialogEntry_KeyDown(&e, 13);
    EXPECT_FALSE(e.active);
    EXPECT_TRUE(e.confirmed);
    DialogEntry_AddChar(&e, 'x');
    EXPECT_EQ(e.password, "p") << "an answered entry takes no more";
    // Escape also ends the entry but leaves confirmed false, so a caller must read confirmed, not
    // just active, to tell an answer from a cancel.
    DialogEntry cancelled;
    cancelled.active = true;
    DialogEntry_KeyDown(&cancelled, 27);
    EXPECT_FALSE(cancelled.active);
    EXPECT_FALSE(cancelled.confirmed);
}

}  // namespace
