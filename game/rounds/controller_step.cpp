// The controller's per-frame round work: the physics pause, the turn clock after a pause, the
// match clock and its display, the round logic of the game modes and the parallax layers.
#include <cmath>

#include "rounds/rounds.h"

using namespace tsl;

namespace {

constexpr int kOverworldRoom = 41;

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

// The clock display of the match time: minutes, seconds of the minute and hundredths of the
// second. The hundredths are rounded, not cut; the last 5 ms of a second round up to the next
// second, which they carry into (59.996 s reads 1:00:00, never 0:59:100), so the clock's
// hundredths keep two digits and a reading in seconds (mins × 60 + secs + msecs / 100) is the
// same as before the carry.
void ClockDisplay(Inst& self) {
    const double passed = Value(global[g::passedtime]).Real();
    const double whole = std::trunc(passed);
    double msecs = b::round(std::fmod(passed, 1000.0) / 10).Real();
    double secs = std::fmod(std::trunc(whole / 1000), 60.0);
    double mins = std::trunc(whole / 60000);
    if (msecs >= 100) {
        msecs -= 100;
        if (++secs >= 60) {
            secs -= 60;
            ++mins;
        }
    }
    self[v::msecs] = msecs;
    self[v::secs] = secs;
    self[v::mins] = mins;
}

}  // namespace

namespace rounds {

void ControllerStep(Inst& self) {
    // The campaign map runs no match: no pause, no clocks, no round logic.
    if (global[g::room] == kOverworldRoom) return;

    // The campaign player waiting at the start sees the world move, whatever the pause says.
    if (Mode("sp_campaign") && global[g::racestart][0] != 0) b::physics_pause_enable(0);
    else b::physics_pause_enable(global[g::pause]);

    // After a pause an idle turn clock ticks on the next frame; in the all-together race only
    // once the countdown has released player 0.
    if (global[g::unpause] == 1) {
        if (!Mode("alltogether")) {
            if (self[v::alarm][2] == -1) self[v::alarm][2] = 1;
        } else if (global[g::racestart][0] == 0 && self[v::alarm][2] == -1) {
            self[v::alarm][2] = 1;
        }
        global[g::unpause] = 0;
    }

    if (global[g::timing] == 1) {
        global[g::passedtime] = global[g::current_time] - global[g::starttime] - global[g::pausetime];
        if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed];
    }
    ClockDisplay(self);

    if (global[g::loading_custom_level] == 0 && !s::check_partyroom()) {
        if (self[v::drawvote]) s::scr_vote_race_build();
        else s::scr_switch_rounds_and_turns_new();
        s::scr_check_player_ready();
    }
    if (global[g::tankgame]) s::scr_check_victory();
    s::scr_background_control();
}

}  // namespace rounds
