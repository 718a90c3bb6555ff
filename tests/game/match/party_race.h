// A party race on the first course as the match tests and the match benchmarks start it: four
// players of an "alltogether" match, player 0 on the keyboard and players 1 to 3 on pads, their
// globals set as the party page and the set-up room leave them, and the race's state read back.
#pragma once
#include "game_code.h"

namespace match_test {

constexpr int kFirstCourseRoom = 9;
constexpr int kKeyboardPad = 69;

// The match's globals, each slot's pad and the uid of the peer it plays on given, and the room
// asked to change to the first course (the step after enters it). The race lasts ten minutes:
// longer than any stretch a test or a benchmark runs.
inline void EnterFirstCourse(const double (&pad)[4], const double (&uid)[4]) {
    using namespace tsl;
    Frame frame("match", nullptr, nullptr);
    global[g::gamemode] = "alltogether";
    global[g::tankgame] = 0;
    global[g::racetime] = 600;
    global[g::gameroom] = kFirstCourseRoom;
    global[g::playercount] = 4;
    for (int slot = 0; slot < 4; ++slot) {
        global[g::playerpad][slot] = pad[slot];
        global[g::playeruid][slot] = uid[slot];
        global[g::player][slot] = -4;
    }
    global[g::room] = kFirstCourseRoom;
}

// The same with every player on this machine: player 0 on the keyboard, 1 to 3 on `pads`.
inline void EnterFirstCourse(const int (&pads)[3]) {
    using namespace tsl;
    double local;
    {
        Frame frame("match", nullptr, nullptr);
        local = Value(global[g::g_rpc_net_local_uid]).Real();
    }
    EnterFirstCourse({kKeyboardPad, (double)pads[0], (double)pads[1], (double)pads[2]}, {local, local, local, local});
}

// The race runs, unpaused, and every player's car is in it past its count-down.
inline bool Racing() {
    using namespace tsl;
    Frame frame("match", nullptr, nullptr);
    if (!(o::obj_control[v::race] == 1) || !(global[g::pause] == 0)) return false;
    for (int slot = 0; slot < 4; ++slot)
        if (!b::instance_exists(global[g::player][slot]) || global[g::racestart][slot] != 0) return false;
    return true;
}

}  // namespace match_test
