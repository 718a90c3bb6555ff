// A tank match as the party page starts it, for two local players: the keyboard and the
// harness's pad, both as tanks (`playercartype` 99), the seed 21, and no player made yet. The
// arena tests then send the controller into an arena of their choice.
#pragma once
#include "game_code.h"
#include "harness/game_harness.h"

namespace tank_test {

// Starts `game` on the title menu with a pad attached and sets the match up; `device` is the
// harness's device, the return the pad's slot, or -1 when the game or the pad did not come up.
inline int StartTankMatch(GameHarness& game, int& device) {
    using namespace tsl;
    game.Seed(21);
    if (!game.Start() || !game.StepToRoom(1, 30)) return -1;
    device = game.AttachController();
    if (device < 0) return -1;
    game.Step(2);
    Frame frame("test", nullptr, nullptr);
    int pad = -1;
    for (int k = 0; k < 12 && pad < 0; ++k)
        if (static_cast<bool>(b::gamepad_is_connected(k))) pad = k;
    if (pad < 0) return -1;
    global[g::tankgame] = 1;
    global[g::gamemode] = "tank";
    global[g::buildtime] = 30;
    global[g::playercount] = 2;
    global[g::playerpad] = Value::Array(69, pad, -1, -1);
    for (int i = 0; i < 4; ++i) {
        global[g::playercartype][i] = 99;
        global[g::playeruid][i] = global[g::g_rpc_net_local_uid];
        global[g::player][i] = -4;
        global[g::playerdummy][i] = -4;
    }
    return pad;
}

}  // namespace tank_test
