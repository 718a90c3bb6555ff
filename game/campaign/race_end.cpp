// How a campaign race ends: the per-step check (a finish, a lost car, the time up, a build still
// to come), the hand-over to the level's result or to the failed run, and the failed run itself:
// a try again of the level, or back to building in the same room.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kCopterAboveCar = 72;   // room pixels

// Once per race: where the camera stood when the race was lost, and the checkpoints passed.
void NoteLostRace(Inst& self) {
    if (self[v::timeset] != 0) return;
    self[v::timeset] = 1;
    global[g::camposx] = b::camera_get_view_x(global[g::view_camera][0]);
    global[g::camposy] = b::camera_get_view_y(global[g::view_camera][0]);
    s::scr_reset_checkpoints(0);
}

}  // namespace

// Run by the round dispatcher every step of a campaign race. A finish wins over a lost car, and
// both over the time running out.
TSL_SCRIPT(scr_switch_rounds_and_turns_sp_race) {
    bool over = false;
    if (global[g::finished][0] == 1) {
        if (self[v::timeset] == 0) {
            self[v::timeset] = 1;
            Value t = global[g::temptime][0];
            global[g::timing] = 0;
            global[g::checkpointtime][0] = t;
            global[g::finishtime][0] = t;
            global[g::finished][0] = 1;
            over = true;
        }
    } else if (global[g::death][0] == 1 || self[v::turntime] <= 0) {
        NoteLostRace(self);
        over = true;
    } else if (global[g::startbuild] == 1) {
        over = true;
    }
    if (over) s::scr_switch_rounds_and_turns_sp_race_end();
    return 0;
}

TSL_SCRIPT(scr_switch_rounds_and_turns_sp_race_end) {
    // The parked car stands at the start again; the race start removed it, so it may be made anew.
    Value parked = global[g::playerdummy][0];
    if (b::instance_exists(parked)) {
        Value sx = global[g::startx][0], sy = global[g::starty][0];
        TSL_WITH(parked) {
            self[v::x] = sx;
            self[v::y] = sy;
        }
    } else {
        b::instance_create_layer(global[g::startx][0], global[g::starty][0], "instances", parked);
    }
    if (global[g::finished][0] == 1) {
        if (!b::instance_exists(o::obj_game_summary_sp))
            b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_game_summary_sp);
        global[g::gameend] = 1;
        return 0;
    }
    s::scr_fail_choice_sp();
    return 0;
}

// Asked again every step while the race stays over, so each branch leaves the same result when
// it is repeated.
TSL_SCRIPT(scr_fail_choice_sp) {
    if (global[g::playerround][0] > 1 || s::race_only_lvl()) {
        s::scr_start_level_sp(3, global[g::current_splevel]);
        return 0;
    }
    // The level's first race: back to building, from where the car stopped or from the start.
    global[g::playerpause] = 0;
    global[g::pause] = 0;
    global[g::racestart][0] = 0;
    if (global[g::death][0] != 1) {
        Value car = global[g::player][0];
        if (b::instance_exists(car)) {
            self[v::cstartx][0] = at(car)[v::x];
            self[v::cstarty][0] = at(car)[v::y] - kCopterAboveCar;
            global[g::spawnx] = self[v::cstartx][0];
        } else {
            s::scr_startpos_init_copter();
        }
    } else {
        s::scr_startpos_init_copter();
        global[g::sp_wrecks] += 1;
        global[g::death][0] = 0;
    }
    if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
    return 0;
}
