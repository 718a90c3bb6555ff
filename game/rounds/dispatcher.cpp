// The per-step round dispatcher: by the game mode and the round state it keeps the race phase
// going through the mode's race script, and ends a build phase by arming the race start.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kOverworldRoom = 41;

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

// Every player is ready (someone at all), or the time is up.
bool BuildOver(Inst& self) {
    return self[v::build] == 1 &&
           ((global[g::ready] > 0 && global[g::ready] == global[g::playercount]) || self[v::turntime] <= 0);
}

// Half a second later, whatever the room speed; a running start is not pushed back.
void ArmRaceStart(Inst& self) {
    if (self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 2;
}

}  // namespace

TSL_SCRIPT(scr_switch_rounds_and_turns_new) {
    if (global[g::room] != global[g::gameroom] || global[g::room] == kOverworldRoom) return 0;

    if (Mode("farfaraway") && global[g::gameend] == 0) {
        if (self[v::race] == 1) s::scr_switch_rounds_and_turns_ffa_race();
        else if (BuildOver(self)) ArmRaceStart(self);
    }
    s::trace_once("obj_control.race", self[v::race]);

    if (Mode("alltogether") && global[g::gameend] == 0) {
        if (self[v::race] == 1) s::scr_check_race_end_togehtermode();
        else if (BuildOver(self)) ArmRaceStart(self);
    }

    // One ready builder ends a hot-seat build turn; the build end is asked again every step while
    // this holds, and arms its own alarms only when they are idle.
    if (Mode("hotseat") && global[g::gameend] == 0) {
        if (self[v::race] == 1) s::scr_switch_rounds_and_turns_hs_race();
        else if (self[v::build] == 1 && (global[g::ready] > 0 || self[v::turntime] <= 0))
            s::scr_switch_rounds_and_turns_hs_build_end();
    }

    if (Mode("sp_campaign") && global[g::gameend] == 0) {
        if (self[v::race] == 1 || global[g::startbuild] == 1) {
            s::scr_switch_rounds_and_turns_sp_race();
        } else if (self[v::build] == 1 && (global[g::ready] == 1 || self[v::turntime] <= 0)) {
            // The built track is kept and the drivers go; the race starts from the stored level.
            s::scr_save_sp_track_json(global[g::current_splevel], 1, 0);
            s::scr_check_startpos();
            TSL_WITH(o::obj_player) { b::instance_destroy(); }
            self[v::afterbuild_sp] = 1;
            o::obj_control[v::loading] = 1;
            ArmRaceStart(self);
        }
    }
    s::trace_once("obj_control.race", self[v::race]);

    // The tank game goes by its flag alone, whatever the mode text holds.
    if (global[g::tankgame] && global[g::gameend] == 0) {
        if (self[v::race] == 1) s::scr_check_victory();
        else if (BuildOver(self)) ArmRaceStart(self);
    }
    return 0;
}
