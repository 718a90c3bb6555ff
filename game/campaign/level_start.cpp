// Entering and restarting a campaign level: the four start modes of `scr_start_level_sp`, the
// levels without a build phase, and the two resets a start makes of the attempt before it.
#include "game_code.h"
#include "levelstate/level_state.h"

using namespace tsl;

namespace {

enum Mode { kRaceStart = 0, kBuildStart = 1, kRaceRetry = 2, kTryAgain = 3 };

constexpr int kRetriesForAchievement = 100;

// The room of the level in play; the level argument names only whose build and shop are prepared.
Value LevelRoom() { return global[g::splevel][global[g::current_splevel]]; }

// The camera goes back where the level was left, and the level's round starts anew by the same
// alarm as after a room change.
// A level started again in place keeps its room and instances, but not the loose pieces the try
// before broke off (a piggy bank's): a piece lying at rest never clatters its way out, so it would
// lie in the next try's way.
void ClearLoosePieces() {
    TSL_WITH(o::obj_debris_parent) { b::instance_destroy(); }
}

void RestartInPlace(Inst& caller) {
    ClearLoosePieces();
    b::camera_set_view_pos(global[g::view_camera][0], global[g::camposx], global[g::camposy]);
    if (caller.p) caller[v::alarm][1] = global[g::room_speed] / 6;
}

// The start of a level afresh: its stored build goes and its shop is stocked.
void PrepareLevel(const Value& level) {
    s::scr_delete_level_build_sp(level);
    s::scr_load_sp_shop(level);
}

void FullLives(double round) {
    global[g::sp_lives] = 3;
    global[g::current_gameround] = round;
    global[g::playerround][0] = 0;
    global[g::stars][0] = 0;
}

void ClearList(const Value& list) {
    if (s::qs_exists(list, 2)) s::qs_list_clear(list);
}

}  // namespace

// (mode, level): 0 race start, 1 build start, 2 race retry, 3 try again; any other mode does
// nothing. Called from the overworld, the ready check, the result page and the failed run.
TSL_SCRIPT(scr_start_level_sp) {
    Value mode = args[0], level = args[1];
    if (!(mode == kRaceStart || mode == kBuildStart || mode == kRaceRetry || mode == kTryAgain)) return 0;
    if (b::instance_exists(o::obj_menu_mouse)) TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
    Value room = LevelRoom();
    const bool inPlace = global[g::room] == room;
    // The controller lives from room to room: a try again that the player left through the pause
    // page would otherwise greet the next level entered from the map with "Let's try again." and
    // its rebuild key. Only a try again itself starts in that state.
    if (mode != kTryAgain && b::instance_exists(o::obj_control)) o::obj_control[v::tryagain] = 0;

    if (mode == kRaceStart) {
        o::obj_control[v::loading] = 1;
        PrepareLevel(level);
        FullLives(0);
        global[g::startbuild] = 0;
        s::scr_reset_lvl_vars();
        // Also in the level's own room, which then starts over.
        b::room_goto(room);
    } else if (mode == kBuildStart) {
        PrepareLevel(level);
        FullLives(0);
        global[g::startbuild] = 1;
        s::scr_reset_lvl_vars();
        o::obj_control[v::loading] = 1;
        if (!inPlace) b::room_goto(room);
        else RestartInPlace(self);
    } else if (mode == kRaceRetry) {
        o::obj_control[v::retrying_sp] = 1;
        global[g::retries] += 1;
        global[g::sp_lives] = 3;
        global[g::playerround][0] = 2;
        global[g::current_gameround] = 1;
        global[g::stars][0] = 0;
        s::scr_reset_lvl_vars();
        if (!inPlace) {
            b::room_goto(room);
            o::obj_control[v::loading] = 1;
        } else {
            // The result page runs this, so the controller's own alarm is set by name; the loading
            // picture is not shown.
            global[g::startinitialized] = 0;
            ClearLoosePieces();
            b::camera_set_view_pos(global[g::view_camera][0], global[g::camposx], global[g::camposy]);
            TSL_WITH(o::obj_control) { self[v::alarm][1] = global[g::room_speed] / 6; }
        }
    } else {
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
        // The wreck is counted before the reset clears it.
        if (global[g::death][0] == 1) global[g::sp_wrecks] += 1;
        global[g::stars][0] = 0;
        if (self.p) self[v::tryagain] = 1;
        global[g::retries] += 1;
        s::scr_reset_lvl_vars();
        global[g::current_gameround] += 1;
        global[g::playerround][0] += 1;
        if (!inPlace) {
            o::obj_control[v::loading] = 1;
            b::room_goto(room);
        } else {
            // Two levels take long enough to put back that they show the loading picture.
            Value index = global[g::current_splevel];
            if (index == 6 || index == 21) o::obj_control[v::loading] = 1;
            RestartInPlace(self);
        }
    }
    global[g::gameroom] = room;
    global[g::pause] = 0;

    if (self.p) self[v::buildchoice] = 0;
    if (b::steam_initialised() && global[g::retries] >= kRetriesForAchievement &&
        !b::steam_get_achievement("THE_DETERMINATOR"))
        b::steam_set_achievement("THE_DETERMINATOR");
    return 0;
}

// The levels without a build phase: the first four, and 12, 31 and 36.
TSL_SCRIPT(race_only_lvl) {
    Value level = global[g::current_splevel];
    return level < 4 || level == 12 || level == 31 || level == 36 ? 1 : 0;
}

// (level): the level's build kept in memory is thrown away; its map stays alive and empty, so that
// the level-state loader then reads the level's file, and its file stays as it is.
TSL_SCRIPT(scr_delete_level_build_sp) {
    Value state = levelstate::Entry(args[0]);
    if (s::qs_exists(state, 1)) s::qs_map_clear(state);
    return 0;
}

// Player one's attempt, the round globals and the controller's round flags and clock, back to a
// level not yet played. Other players and the controller's `timeset` stay as they are.
TSL_SCRIPT(scr_reset_lvl_vars) {
    for (GlobalId perPlayer : {g::death, g::timeraced}) global[perPlayer][0] = 0;
    global[g::timing] = 0;
    for (GlobalId perPlayer : {g::finishtime, g::finished, g::stopcamfollow, g::temptime, g::checkpointtime})
        global[perPlayer][0] = 0;
    global[g::ready] = 0;
    global[g::gameend] = 0;
    global[g::deathcount] = 0;
    for (GlobalId perPlayer : {g::mycheckpoint, g::playerbuildround, g::racestart}) global[perPlayer][0] = 0;
    global[g::finishcount] = 0;
    ClearList(global[g::partslist][0]);
    ClearList(global[g::cat_info][0]);
    ClearList(global[g::part_info][0]);
    TSL_WITH(o::obj_control) {
        for (VarId var : {v::secs, v::mins, v::msecs}) self[var] = 0;
        self[v::fbuildstart][0] = 0;
        for (VarId var : {v::race, v::build, v::buildstart, v::raceturn, v::buildturn}) self[var] = 0;
        self[v::turntime] = global[g::racetime];
    }
    return 0;
}
