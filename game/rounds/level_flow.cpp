// Closing a level: the next level resets the whole match and goes to the match room; the restart
// resets the level just played, keeps the tank game's tallies, and restarts the room.
#include "game_code.h"
#include "rounds.h"

using namespace tsl;

namespace {

void ClearPlayers(GlobalId array) {
    for (int p = 0; p < 4; ++p) global[array][p] = 0;
}

// Every index of the per-player arrays is written, whatever the number of players, so a slot
// left from a larger match holds nothing stale.
void ClearStatistics(bool tankTallies) {
    for (GlobalId stat : {g::cratescollected, g::partsplaced, g::partsdestroyed, g::trapattacks, g::timeraced, g::trappts,
                          g::trickpts, g::speedtickets, g::stars})
        ClearPlayers(stat);
    if (tankTallies)
        for (GlobalId stat : {g::deaths, g::kills, g::falls, g::victories}) ClearPlayers(stat);
}

void ResetRounds(bool cameraFollow) {
    using target::self;
    TSL_WITH(o::obj_control) {
        self[v::secs] = 0;
        self[v::mins] = 0;
        self[v::msecs] = 0;
        global[g::timing] = 0;
        ClearPlayers(g::finishtime);
        ClearPlayers(g::finished);
        if (cameraFollow) ClearPlayers(g::stopcamfollow);
        ClearPlayers(g::temptime);
        ClearPlayers(g::checkpointtime);
        for (int p = 0; p < 4; ++p) self[v::fbuildstart][p] = 0;
        global[g::ready] = 0;
        global[g::gameend] = 0;
        global[g::current_gameround] = 0;
        self[v::race] = 0;
        self[v::build] = 0;
        for (int p = 0; p < 4; ++p) global[g::points][p] = global[g::startingpoints];
        ClearPlayers(g::racestart);
        self[v::buildstart] = 0;
        global[g::deathcount] = 0;
        ClearPlayers(g::mycheckpoint);
        ClearPlayers(g::playerround);
        ClearPlayers(g::playerbuildround);
        for (int p = 0; p < 4; ++p) global[g::player_btime][p] = global[g::maxbuildtime];
        global[g::finishcount] = 0;
        self[v::raceturn] = 0;
        self[v::buildturn] = 0;
        self[v::turntime] = global[g::racetime];
    }
    rounds::ForgetEarlySummary();
}

// The preset's stock replaces what the last level left on every shelf.
void Restock() {
    const int shelves = b::array_length_1d(global[g::shelfpartcountlist]).Int();
    for (int i = 0; i < shelves; ++i)
        s::qs_list_copy(global[g::shelfpartcountlist][i], global[g::shelfpartcount_copylist][i]);
}

}  // namespace

TSL_SCRIPT(scr_next_level) {
    o::obj_control[v::current_victor] = -1;
    global[g::tankgame_end] = 0;
    ClearStatistics(true);
    ResetRounds(true);
    Restock();
    // The loading screen covers the room change until the new level's camera is set.
    o::obj_control[v::loading] = 1;
    b::room_goto(global[g::gameroom]);
    return 0;
}

TSL_SCRIPT(scr_restart_level) {
    ClearStatistics(false);
    ResetRounds(false);
    Restock();
    // A custom level is loaded into the restarted room again.
    if (o::obj_control[v::playingcustom] == 1) global[g::loading_custom_level] = 1;
    b::room_restart();
    return 0;
}
