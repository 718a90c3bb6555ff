// Action polling, stick axes, locality and devices on the packed game, with input fed through the
// harness: keys, mouse buttons and a virtual pad reach the game at the next frame, and the polls
// read that frame's states.
#include <SDL2/SDL_gamecontroller.h>

#include "controls_fixture.h"

namespace controls_test {
namespace {

enum Mode { kHeld = 0, kPressed = 1, kReleased = -1 };

class Polling : public ControlsGame {
protected:
    void SetUp() override {
        ControlsGame::SetUp();
        game.Step(2);   // past the language check, into the controller's room
        Frame frame("test", nullptr, nullptr);
        s::init_controls();
        for (int p = 0; p < 4; ++p) {
            global[g::playerpad][p] = 70;
            global[g::playeruid][p] = 1;
        }
        global[g::typing] = 0;
    }
    Value Poll(int player, int action, int mode) {
        Frame frame("test", nullptr, nullptr);
        return s::player_poll_button(player, action, mode);
    }
    // Held, pressed and released of one action as a text, "hpr" for all three.
    std::string States(int player, int action) {
        std::string out;
        if (Poll(player, action, kHeld) == 1) out += "h";
        if (Poll(player, action, kPressed) == 1) out += "p";
        if (Poll(player, action, kReleased) == 1) out += "r";
        return out;
    }
    Value Axis(int player, int axis) {
        Frame frame("test", nullptr, nullptr);
        return s::player_poll_axis(player, axis);
    }
};

TEST_F(Polling, KeysAndMouseButtonsOfAKeyboardPlayer) {
    global[g::playerpad][0] = 69;
    const int jump = 11, start = 4, place = 7;
    game.KeyDown(32);
    game.Step(1);
    EXPECT_EQ(States(0, jump), "hp");
    game.Step(1);
    EXPECT_EQ(States(0, jump), "h");
    game.KeyUp(32);
    game.Step(1);
    EXPECT_EQ(States(0, jump), "r");
    game.Step(1);
    EXPECT_EQ(States(0, jump), "");
    // The second start key and the mouse button count for act_start too.
    game.KeyDown(69);
    game.Step(1);
    EXPECT_EQ(States(0, start), "hp");
    game.KeyUp(69);
    game.MouseDown(1);
    game.Step(1);
    EXPECT_EQ(States(0, start), "hpr");   // E went up while the left button went down
    EXPECT_EQ(States(0, place), "hpr");   // E is the place key too
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(States(0, place), "r");
}

TEST_F(Polling, WhatAKeyboardPlayerNeverReads) {
    global[g::playerpad][0] = 69;
    game.Step(1);
    // Nothing held: the unbound second key and mouse button of jump do not read as held,
    // although key 0 and button 0 do while nothing is down.
    EXPECT_EQ(States(0, 11), "");
    game.KeyDown(32);
    game.KeyDown(16);
    game.MouseDown(2);
    game.Step(1);
    for (int action : {3, 22, 23, -1, 24, 100}) EXPECT_EQ(States(0, action), "") << action;
    EXPECT_EQ(States(0, 20), "hp") << "the shop's scroll direction is a mouse action";
    // While a text is typed into, every action of the keyboard player reads false.
    global[g::typing] = 1;
    EXPECT_EQ(States(0, 11), "");
    EXPECT_EQ(States(0, 2), "");
    global[g::typing] = 0;
    EXPECT_EQ(States(0, 11), "hp");
    // Device 70 is no device: nothing reads, whatever is held.
    global[g::playerpad][0] = 70;
    for (int action = 0; action < 24; ++action) EXPECT_EQ(States(0, action), "") << action;
    for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(Axis(0, axis), Value(0)) << axis;
    game.KeyUp(32);
    game.KeyUp(16);
    game.MouseUp(2);
}

TEST_F(Polling, ARemotePlayerReadsNothingWhileOnlinePlayRuns) {
    global[g::playerpad][1] = 69;
    global[g::playeruid][1] = 2;
    game.KeyDown(32);
    game.KeyDown(68);
    game.Step(1);
    EXPECT_EQ(States(1, 11), "hp") << "offline the user id is not read";
    EXPECT_EQ(Axis(1, 0), Value(1));
    global[g::g_rpc_net_is_active] = 1;
    EXPECT_EQ(States(1, 11), "");
    for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(Axis(1, axis), Value(0)) << axis;
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(s::player_is_local(1), Value(0));
    EXPECT_EQ(s::player_is_remote(1), Value(1));
    EXPECT_EQ(s::player_is_local(-4), Value(1)) << "the level's own parts";
    global[g::playeruid][1] = 1;
    EXPECT_EQ(States(1, 11), "hp");
    EXPECT_EQ(s::player_is_local(1), Value(1));
    global[g::g_rpc_net_is_active] = 0;
    game.KeyUp(32);
    game.KeyUp(68);
}

TEST_F(Polling, KeyboardAxes) {
    global[g::playerpad][0] = 69;
    struct Case {
        std::vector<int> keys;
        double lx, ly, rx, ry;
    };
    const Case cases[] = {
        {{68}, 1, 0, 0, 0},          {{65}, -1, 0, 0, 0},    {{65, 68}, 0, 0, 0, 0},
        {{83, 37}, 0, 1, -1, 0},     {{87, 40}, 0, -1, 0, 1}, {{}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (int key : c.keys) game.KeyDown(key);
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(s::player_lx(0), Value(c.lx)) << c.keys.size();
        EXPECT_EQ(s::player_ly(0), Value(c.ly)) << c.keys.size();
        EXPECT_EQ(s::player_rx(0), Value(c.rx)) << c.keys.size();
        EXPECT_EQ(s::player_ry(0), Value(c.ry)) << c.keys.size();
        EXPECT_EQ(s::player_rx_switch(0), Value(0));
        for (int key : c.keys) game.KeyUp(key);
        game.Step(1);
    }
}

TEST_F(Polling, AVirtualPad) {
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    Frame frame("test", nullptr, nullptr);
    ASSERT_EQ(b::gamepad_is_connected(0), Value(1)) << "the attached pad must connect";
    global[g::playerpad][0] = 0;
    EXPECT_EQ(s::player_is_device_connected(0), Value(1));
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    EXPECT_EQ(States(0, 11), "hp");   // jump: gp_face1
    EXPECT_EQ(States(0, 4), "hp");    // start reads the confirm button on a pad
    EXPECT_EQ(States(0, 20), "") << "no pad row";
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_BACK, true);
    game.Step(1);
    EXPECT_EQ(States(0, 11), "r");
    EXPECT_EQ(States(0, 5), "hp") << "quit is the select button, whatever gp_key_quit holds";
    global[g::gp_key_quit] = 32769;
    EXPECT_EQ(States(0, 5), "hp");
    // A binding that holds an array: any non-zero element counts.
    global[g::gp_key_jump] = Value::Array(0, 32777);
    EXPECT_EQ(States(0, 11), "hp");
    global[g::gp_key_jump] = Value::Array(32770, 0);
    EXPECT_EQ(States(0, 11), "");
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_BACK, false);
    // Stick and d-pad add up on the movement axes; the interface axes read the stick alone.
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    game.Step(1);
    EXPECT_NEAR(Axis(0, 0).Real(), 2, 1e-3);
    // A stick at rest reads a hair off 0: its range has no middle.
    EXPECT_NEAR(Axis(0, 1).Real(), 1, 1e-3);
    EXPECT_NEAR(Axis(0, 3).Real(), 0, 1e-3) << "no d-pad on the interface axes";
    EXPECT_EQ(s::player_rx_switch(0), Value(-1)) << "both shoulders: the next one wins";
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    game.Step(1);
    EXPECT_NEAR(Axis(0, 0).Real(), 0, 1e-3);
    EXPECT_EQ(s::player_rx_switch(0), Value(1));
    // A keyboard player's pad side is never asked; a typing keyboard player reads nothing from a
    // pad either.
    global[g::playerpad][0] = 69;
    global[g::typing] = 1;
    EXPECT_EQ(States(0, 22), "");
    global[g::typing] = 0;
    game.DetachPad(pad);
    game.Step(1);
    global[g::playerpad][0] = 0;
    EXPECT_EQ(s::player_is_device_connected(0), Value(0));
    global[g::g_rpc_net_is_active] = 1;
    EXPECT_EQ(s::player_is_device_connected(0), Value(1)) << "online a pad is taken as there";
    global[g::g_rpc_net_is_active] = 0;
}

TEST_F(Polling, DevicesOfTheLocalPlayers) {
    struct Case {
        std::vector<int> pads;
        double expected;
    };
    const Case cases[] = {
        {{70}, 0},          // device 70 counts as a pad here, not as the keyboard
        {{69}, 1},          {{69, 2, 3}, 2}, {{0, 1}, 0}, {{}, 1},
    };
    Frame frame("test", nullptr, nullptr);
    for (const Case& c : cases) {
        global[g::playercount] = (double)c.pads.size();
        for (size_t p = 0; p < c.pads.size(); ++p) global[g::playerpad][(int)p] = c.pads[p];
        s::scr_check_player_devices();
        EXPECT_EQ(Value(global[g::inputdevice]), Value(c.expected)) << c.pads.size();
    }
    // With every player remote, nobody plays here.
    global[g::playercount] = 2;
    global[g::playerpad][0] = 69;
    global[g::playerpad][1] = 0;
    global[g::playeruid][0] = 2;
    global[g::playeruid][1] = 3;
    global[g::g_rpc_net_is_active] = 1;
    s::scr_check_player_devices();
    EXPECT_EQ(Value(global[g::inputdevice]), Value(1));
    global[g::g_rpc_net_is_active] = 0;
}

TEST_F(Polling, TheMasterDevice) {
    Frame frame("test", nullptr, nullptr);
    global[g::masterpad] = 0;
    global[g::masterpad_set] = 0;
    global[g::master_player] = 0;
    global[g::playercount] = 2;
    global[g::playerpad][0] = 69;
    s::scr_check_masterpad();
    EXPECT_EQ(Value(global[g::masterpad_set]), Value(0)) << "two players: no keyboard rule";
    global[g::playercount] = 1;
    s::scr_check_masterpad();
    EXPECT_EQ(Value(global[g::masterpad]), Value(69));
    EXPECT_EQ(Value(global[g::masterpad_set]), Value(1));
    s::scr_check_masterpad();
    EXPECT_EQ(Value(global[g::masterpad]), Value(69)) << "the keyboard is never lost";
    // A chosen pad that is gone gives the choice back.
    global[g::masterpad] = 3;
    global[g::master_player] = 2;
    s::scr_check_masterpad();
    EXPECT_EQ(Value(global[g::masterpad]), Value(0));
    EXPECT_EQ(Value(global[g::masterpad_set]), Value(0));
    EXPECT_EQ(Value(global[g::master_player]), Value(0));
}

TEST_F(Polling, PadConnectionsReachTheController) {
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    global[g::masterpad] = 0;
    global[g::masterpad_set] = 1;
    Value mode = global[g::gamemode];
    global[g::gamemode] = "sp_campaign";
    {
        // Room 1's start-up has put up the title menu; a campaign level has none.
        Frame frame("test", nullptr, nullptr);
        b::instance_destroy(o::obj_menu);
    }
    Value control = game.Get(o::obj_control, v::id);
    testing::internal::CaptureStdout();
    game.Step(1);
    game.DetachPad(pad);
    game.Step(1);
    std::string out = testing::internal::GetCapturedStdout();
    // The game's end saves a campaign's progress, which only a started campaign has.
    global[g::gamemode] = mode;
    EXPECT_NE(out.find("Event = gamepad discovered"), std::string::npos) << out;
    EXPECT_NE(out.find("New Gamepad [0] - "), std::string::npos) << out;
    EXPECT_NE(out.find("mp_lost in pad lost"), std::string::npos) << out;
    EXPECT_NE(out.find("Destroying controller: "), std::string::npos) << out;
    EXPECT_EQ(Value(global[g::masterpad_set]), Value(0));
    EXPECT_EQ(game.Get(control, v::quiting), Value(1)) << "no menu is up: the pause menu is asked for";
    EXPECT_EQ(game.Get(control, v::gamepad_lost), Value(1));
}

}  // namespace
}  // namespace controls_test
