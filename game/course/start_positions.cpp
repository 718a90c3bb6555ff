// Where every player begins a round: the race starts laid out from the level's start markers, the
// re-spread by places of arrival before a later race, the helicopters' spawn square, and the two
// markers with behaviour of their own.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

// The four places along a start, the first furthest in the direction of travel.
const double kSpread[4] = {180, 60, -60, -180};

// The first instance of an object, or noone.
Value First(ObjectId object) { return b::instance_find(object, 0); }

bool Exists(const Value& inst) { return inst != -4 && b::instance_exists(inst); }

// Removes the first no-building zone lying on a start marker nobody uses in the tank game.
void ClearZoneAt(ObjectId marker) {
    Value start = First(marker);
    if (!Exists(start)) return;
    TSL_WITH(start) {
        Value zone = b::instance_place(self[v::x], self[v::y], o::obj_nobuilding);
        if (zone != -4) b::instance_destroy(zone);
    }
}

// A missing marker leaves that player's start where it was: a level for this mode should carry
// it, and a start copied from nothing would put the car at an arbitrary place.
void StartAt(int player, ObjectId marker) {
    Value start = First(marker);
    if (!Exists(start)) return;
    global[g::startx][player] = at(start)[v::x];
    global[g::starty][player] = at(start)[v::y];
}

void PlaceTankStarts() {
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value dummy = global[g::playerdummy][i];
        if (Exists(dummy)) b::instance_destroy(dummy);
    }
    if (global[g::playercount] == 2) {
        StartAt(0, o::obj_start1);
        StartAt(1, o::obj_start3);
        ClearZoneAt(o::obj_start2);
        ClearZoneAt(o::obj_start4);
        return;
    }
    if (global[g::playercount] == 3) ClearZoneAt(o::obj_start4);
    const ObjectId markers[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
    for (int k = 0; k < 4; ++k) StartAt(k, markers[k]);
}

}  // namespace

// Runs with the game-room controller as self. Outside the tank game the latch keeps a room's
// starts once they are placed.
TSL_SCRIPT(scr_startpos_init) {
    if (global[g::startinitialized] == 1) return 0;
    if (global[g::tankgame]) {
        PlaceTankStarts();
        return 0;
    }
    Value start = First(o::obj_start1);
    bool together = global[g::gamemode] == "alltogether";
    if (!together && (global[g::current_gameround] == 0 || self[v::retrying_sp]) && Exists(start)) {
        for (int i = 0; i < 4; ++i) {
            global[g::startx][i] = at(start)[v::x];
            global[g::starty][i] = at(start)[v::y];
        }
        self[v::retrying_sp] = 0;
    }
    // Together mode drops the cars into the funnel above the start.
    if (together && global[g::current_gameround] == 0 && Exists(start)) {
        for (int i = 0; i < 4; ++i) {
            global[g::startx][i] = at(start)[v::x];
            global[g::starty][i] = at(start)[v::y] - 560;
        }
    }
    Value finish = First(o::obj_platform_finish);
    if (Exists(start) && Exists(finish)) {
        Value target = global[g::checkpointcount] > 0 ? global[g::checkpoint][1] : finish;
        // A first checkpoint that is gone leaves the facing as it was rather than reading nothing.
        if (Exists(target)) {
            Value d = at(start)[v::x] > at(target)[v::x] ? -1 : 1;
            for (int i = 0; i < 4; ++i) {
                global[g::dummydir][i] = d;
                self[v::startposoff][i] = kSpread[i] * d;
            }
        }
    }
    global[g::startinitialized] = 1;
    return 0;
}

// Before a later race each player stands by its place of arrival at its last checkpoint, facing
// along the stretch that leaves it.
TSL_SCRIPT(scr_check_startpos) {
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value d = global[g::checkpoint_r][global[g::mycheckpoint][i]];
        Value place = global[g::cp_position][i];
        for (int slot = 0; slot < 4; ++slot) {
            if (place != slot) continue;
            self[v::startposoff][i] = kSpread[slot] * d;
            global[g::dummydir][i] = d;
        }
    }
    return 0;
}

// The helicopters stand at the corners of a square around the spawn point. A point the spawn
// needs that the level lacks leaves the spawn and the helicopters' starts as they were.
TSL_SCRIPT(scr_startpos_init_copter) {
    Value start = First(o::obj_start1);
    bool found = true;
    if (global[g::checkpointcount] > 0) {
        // The spawn is the players' average: with none counted there is none to take.
        found = global[g::playercount] > 0;
        Value sx = 0, sy = 0;
        for (Value i = 0; found && i < global[g::playercount]; ++i) {
            Value last = global[g::mycheckpoint][i];
            Value point = last > 0 ? global[g::checkpoint][last] : start;
            found = Exists(point);
            if (!found) break;
            sx += at(point)[v::x];
            sy += at(point)[v::y];
        }
        if (found) {
            global[g::spawnx] = sx / global[g::playercount];
            global[g::spawny] = sy / global[g::playercount];
        }
    } else if (global[g::tankgame]) {
        global[g::spawnx] = global[g::room_width] / 2;
        global[g::spawny] = global[g::room_height] / 2;
    } else {
        found = Exists(start);
        if (found) {
            global[g::spawnx] = at(start)[v::x];
            global[g::spawny] = at(start)[v::y];
        }
    }
    // A level that lacks the start or a checkpoint the spawn needs keeps the spawn it had. One
    // that never had a spawn (a level without any start) takes the room's centre, as the tank
    // game does: the build round puts the helicopters at these points and stopped without them.
    if (!found) {
        if (b::variable_instance_exists(self[v::id], "cstartx")) return 0;
        global[g::spawnx] = global[g::room_width] / 2;
        global[g::spawny] = global[g::room_height] / 2;
    }
    const double corner[4][2] = {{-128, -128}, {128, 128}, {-128, 128}, {128, -128}};
    for (int i = 0; i < 4; ++i) {
        self[v::cstartx][i] = global[g::spawnx] + corner[i][0];
        self[v::cstarty][i] = global[g::spawny] + corner[i][1];
    }
    return 0;
}

TSL_EVENT(obj_start1, Alarm, 0) {
    if (global[g::room] != global[g::gameroom]) return;
    Value control = First(o::obj_control);
    if (!Exists(control)) return;
    TSL_WITH(control) { s::scr_startpos_init(); }
}

// A level with VIP starts begins with none of them in play.
TSL_EVENT(obj_vipstart1, Create, 0) { global[g::vipsinplay] = 0; }
