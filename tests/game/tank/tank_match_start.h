// A tank match as the party page starts it, for two local players: the keyboard and the
// harness's pad, both as tanks (`playercartype` 99), the seed 21, and no player made yet. The
// arena tests then send the controller into an arena of their choice, and play its build round
// through to the battle.
#pragma once
#include "game_code.h"
#include "harness/game_harness.h"

namespace tank_test {

// Starts `game` on the title menu with a pad attached and sets the match up; `device` is the
// harness's device, the return the pad's slot, or -1 when the game or the pad did not come up.
// Unseeded, the game's clock is the machine's, as a window's game runs.
inline int StartTankMatch(GameHarness& game, int& device, bool seeded = true) {
    using namespace tsl;
    if (seeded) game.Seed(21);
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

// Sends the match into arena `room` as the draw of an arena does (its level index, the match's
// room, the bag of arenas filled and its cursor on that arena, so that the next draw is another:
// `next` when given) and steps until it is there.
inline bool EnterArena(GameHarness& game, int room, int next = -1) {
    using namespace tsl;
    {
        Frame frame("test", nullptr, nullptr);
        Value bag = global[g::tanklevel_list];
        s::scr_random_tanklevel(0);
        if (next >= 0) {
            s::qs_list_delete(bag, s::qs_list_find_index(bag, room - 23));
            s::qs_list_delete(bag, s::qs_list_find_index(bag, next - 23));
            s::qs_list_insert(bag, 0, next - 23);
            s::qs_list_insert(bag, 0, room - 23);
        }
        global[g::tanklevel_listpos] = s::qs_list_find_index(bag, room - 23);
        global[g::startinitialized] = 0;
        global[g::currentlevel] = room - 23;
        global[g::gameroom] = room;
        global[g::room] = room;
    }
    return game.StepToRoom(room, 5);
}

// The build round's helicopters, both players ready at once: each delivers its tank and the
// battle starts, stepped on until the banner lets it go. False when that never came.
inline bool ReadyToBattle(GameHarness& game, int frames = 900) {
    using namespace tsl;
    for (int k = 0; k < 10 && !static_cast<bool>(game.Get(o::obj_control, v::build)); ++k) game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 2; ++i) {
            Value copter = global[g::player][i];
            if (!b::instance_exists(copter)) return false;
            at(copter)[v::iamready] = 1;
        }
    }
    for (int k = 0; k < frames; ++k) {
        if (game.Get(o::obj_control, v::race) == Value(1) && game.Global(g::pause) == Value(0)) return true;
        game.Step(1);
    }
    return false;
}

}  // namespace tank_test
