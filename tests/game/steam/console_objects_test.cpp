// The console's user-account object, which removes itself off the console, and its controller
// object, made by the test: the controller set-up, the pad watchdog and the pads found and lost,
// with the harness's pads.
#include "console_fixture.h"

#include <algorithm>

#include "core/async.h"

namespace console_test {
namespace {

class ConsoleObjects : public ConsoleGame {
protected:
    static Value Pointer(VarId var) {
        Frame frame("test", nullptr, nullptr);
        return Value(o::obj_menu_mouse[var]);
    }
    static void SetPointer(VarId var, const Value& value) {
        Frame frame("test", nullptr, nullptr);
        o::obj_menu_mouse[var] = value;
    }
    static std::vector<int> ConnectedSlots() {
        Frame frame("test", nullptr, nullptr);
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            if (b::gamepad_is_connected(i)) out.push_back(i);
        return out;
    }
    Value MakeJoyconControl() {
        Frame frame("test", nullptr, nullptr);
        return b::instance_create_layer(0, 0, "instances", o::obj_joycon_control);
    }
    // The debug lines that one instance wrote.
    static std::vector<std::string> LinesOf(const CallRecorder& calls, const Value& instance) {
        std::vector<std::string> out;
        for (const RecordedCall& c : calls.Of("show_debug_message"))
            if (c.self == instance.Real()) out.push_back(c.args[0].Text());
        return out;
    }
    // A pad event as the platform delivers it, in the next frame's asynchronous stage.
    void PostPadEvent(const char* type, int slot) {
        {
            Frame frame("test", nullptr, nullptr);
            Value map = b::ds_map_create();
            b::ds_map_add(map, "event_type", type);
            b::ds_map_add(map, "pad_index", slot);
            Async_PostEvent(map.Int(), ASYNC_SYSTEM);
        }
        game.Step(1);
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(ConsoleObjects, TheUserAccountObjectRemovesItselfAtOnce) {
    Frame frame("test", nullptr, nullptr);
    CallRecorder calls({"show_debug_message", "switch_accounts_select_account", "switch_accounts_open_user",
                        "switch_accounts_get_nickname"});
    Value made = b::instance_create_layer(0, 0, "instances", o::obj_switch_user_control);
    EXPECT_FALSE(b::instance_exists(made));
    EXPECT_EQ(Count(o::obj_switch_user_control), 0);
    game.Step(2);
    EXPECT_TRUE(calls.Of("switch_accounts_select_account").empty());
    EXPECT_TRUE(calls.Of("switch_accounts_open_user").empty());
    EXPECT_TRUE(calls.Of("switch_accounts_get_nickname").empty());
    EXPECT_FALSE(Has(DebugLines(calls), "user control destroyed")) << "its destroy does nothing here";
    EXPECT_EQ(Count(o::obj_joycon_control), 0);
    EXPECT_EQ(Value(global[g::switch_my_account_id]), Value(0)) << "the account stays as it was";
}

TEST_F(ConsoleObjects, TheControllerObjectSetsThePadsUpInItsOrder) {
    Frame frame("test", nullptr, nullptr);
    CallRecorder calls({"switch_controller_set_supported_styles", "switch_controller_joycon_set_holdtype",
                        "switch_controller_set_handheld_activation_mode", "switch_controller_support_set_defaults",
                        "switch_controller_support_set_singleplayer_only", "switch_controller_support_show"});
    MakeJoyconControl();
    std::vector<std::string> order;
    for (const RecordedCall& c : calls.calls) {
        std::string line = c.name;
        for (const Value& a : c.args) line.append(" ").append(Value(b::string(a)).Text());
        order.push_back(line);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"switch_controller_set_supported_styles 7",
                                               "switch_controller_joycon_set_holdtype 1",
                                               "switch_controller_set_handheld_activation_mode 2",
                                               "switch_controller_support_set_defaults",
                                               "switch_controller_support_set_singleplayer_only 1",
                                               "switch_controller_support_show"}));
}

// Pads in slots 1 and 3, the pointer's pad gone: the watchdog takes the lowest connected slot, a
// pad found takes the highest; a lost pad marks the pointer only when it was the pointer's.
TEST_F(ConsoleObjects, TheWatchdogTakesTheLowestPadAndAFoundPadTheHighest) {
    int pads[4];
    for (int& pad : pads) {
        pad = game.AttachController();
        ASSERT_GE(pad, 0);
    }
    game.Step(1);
    ASSERT_EQ(ConnectedSlots(), (std::vector<int>{0, 1, 2, 3}));
    game.DetachPad(pads[0]);
    game.DetachPad(pads[2]);
    game.Step(1);
    ASSERT_EQ(ConnectedSlots(), (std::vector<int>{1, 3}));

    const Value control = MakeJoyconControl();
    SetPointer(v::pad, 0);
    SetPointer(v::mType, 16);
    SetPointer(v::mState, 1);
    game.Step(1);
    EXPECT_EQ(Pointer(v::pad), Value(1)) << "the watchdog";

    // A pad found: every connected slot is taken in turn.
    CallRecorder calls({"show_debug_message"});
    pads[0] = game.AttachController();
    game.Step(1);
    ASSERT_EQ(ConnectedSlots(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Pointer(v::pad), Value(3));
    EXPECT_EQ(Pointer(v::mType), Value(16)) << "the found pad is not the pointer's";
    EXPECT_EQ(LinesOf(calls, control), std::vector<std::string>{"New Gamepad [0] - XInput STANDARD GAMEPAD"});

    // The platform says the pointer's pad is lost before the watchdog sees it gone.
    calls.Clear();
    PostPadEvent("gamepad lost", 3);
    EXPECT_EQ(LinesOf(calls, control), std::vector<std::string>{"Destroying controller: XInput STANDARD GAMEPAD in slot 3"});
    EXPECT_EQ(Pointer(v::mState), Value(2));

    // Another pad lost: only the line.
    SetPointer(v::mState, 1);
    calls.Clear();
    PostPadEvent("gamepad lost", 1);
    EXPECT_EQ(LinesOf(calls, control), std::vector<std::string>{"Destroying controller: XInput STANDARD GAMEPAD in slot 1"});
    EXPECT_EQ(Pointer(v::mState), Value(1));
    EXPECT_EQ(Pointer(v::pad), Value(3));

    // A pad found that becomes the pointer's: the harness's pad is no kind the console names.
    game.DetachPad(pads[3]);
    game.Step(1);
    EXPECT_EQ(Pointer(v::pad), Value(0)) << "the watchdog again";
    pads[2] = game.AttachController();
    game.Step(1);
    ASSERT_EQ(ConnectedSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Pointer(v::pad), Value(2));
    EXPECT_EQ(Pointer(v::mType), Value(16));
}

// The console's own pad names set the kind; a Joy-Con pair asks for its halves (the stub: -1).
TEST_F(ConsoleObjects, AFoundPadOfAKindTheConsoleNamesSetsTheKind) {
    MakeJoyconControl();
    struct Case {
        const char* name;
        double kind;
    };
    const Case cases[] = {{"Handheld", 1}, {"Pro Controller", 2}, {"Joy-Con", 4}, {"Joy-Con (L)", 8},
                          {"Joy-Con (R)", 16}, {"Joy-Con (M)", 0}};
    for (const Case& c : cases) {
        SetPointer(v::mType, 0);
        SetPointer(v::mJoyCons, Value::Array(0, 0));
        int pad = game.AttachJoystick(0x1234, 0x0001, c.name, 2, 8, 0);
        game.Step(1);
        std::vector<int> slots = ConnectedSlots();
        ASSERT_EQ(slots.size(), 1u) << c.name;
        EXPECT_EQ(Pointer(v::pad), Value(slots[0])) << c.name;
        EXPECT_EQ(Pointer(v::mType), Value(c.kind)) << c.name;
        const double halves = c.kind == 4 ? -1 : 0;
        EXPECT_EQ(Value(Pointer(v::mJoyCons)[0]), Value(halves)) << c.name;
        EXPECT_EQ(Value(Pointer(v::mJoyCons)[1]), Value(halves)) << c.name;
        game.DetachPad(pad);
        game.Step(1);
    }
}

// Reading a pointer that is not there would be an error: the watchdog and the pad events wait.
TEST_F(ConsoleObjects, WithoutAMenuPointerThePadsAreLeftAlone) {
    const Value control = MakeJoyconControl();
    {
        Frame frame("test", nullptr, nullptr);
        b::instance_destroy(o::obj_menu_mouse);
    }
    game.Step(1);
    ASSERT_EQ(Count(o::obj_menu_mouse), 0);
    CallRecorder calls({"show_debug_message"});
    int pad = game.AttachController();
    ASSERT_GE(pad, 0) << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    game.DetachPad(pad);
    game.Step(2);
    EXPECT_TRUE(LinesOf(calls, control).empty());
    EXPECT_EQ(Count(o::obj_joycon_control), 1);
}

}  // namespace
}  // namespace console_test
