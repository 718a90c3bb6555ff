// The turn-based race: the running turn ends at the finish, on a lost car or when its time is up;
// its end fixes where and with which time the player starts next, and then either the next turn,
// the end of the game, the build-or-retry vote or the next build round follows.
#include "cars/race_args.h"
#include "game_code.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

constexpr double kAboveCheckpoint = 72;   // a restarted car stands on the checkpoint, not in it

void RestartAtStart(const Value& pl) {
    global[g::startx][pl] = o::obj_start1[v::x];
    global[g::starty][pl] = o::obj_start1[v::y];
}

void RestartAtCheckpoint(const Value& pl, const Value& c) {
    Value point = global[g::checkpoint][c];
    global[g::startx][pl] = at(point)[v::x];
    global[g::starty][pl] = at(point)[v::y] - kAboveCheckpoint;
}

// The lost checkpoint's light goes back to the start position. An entry of `checkpoint` that
// keeps no lights (a marker, a part that is gone), or a player not listed there, has none to
// give back: reading its lists would stop the race.
bool KeepsLights(const Value& point) {
    return point != -4 && b::instance_exists(point) &&
           b::object_is_ancestor(at(point)[v::object_index], o::obj_checkpoint_parent);
}

void LightBackToStart(const Value& pl) {
    Value from = global[g::checkpoint][global[g::mycheckpoint][pl]];
    Value start = global[g::checkpoint][0];
    if (KeepsLights(from)) {
        Value k = s::qs_list_find_index(at(from)[v::positionlist], pl);
        if (k != -1) {
            s::qs_list_delete(at(from)[v::positionlist], k);
            s::qs_list_delete(at(from)[v::lightlist], k);
            at(from)[v::curlight] -= 1;
        }
    }
    global[g::mycheckpoint][pl] = 0;
    if (!KeepsLights(start)) return;
    at(start)[v::curlight] += 1;
    s::qs_list_add(at(start)[v::lightlist], global[g::playercolour][pl]);
    s::qs_list_add(at(start)[v::positionlist], pl);
}

// Handles a lost car by the match rule; tells whether the turn is over.
bool CarLost(Inst& self, const Value& pl) {
    Value rule = global[g::death_restart];
    if (rule == -1) {
        if (self[v::timeset] != 0) return true;
        self[v::timeset] = 1;
        if (global[g::mycheckpoint][pl] <= 0) {
            RestartAtStart(pl);
            global[g::checkpointtime][pl] = 0;
            global[g::temptime][pl] = 0;
            global[g::timing] = 0;
        } else {
            global[g::checkpointtime][pl] = global[g::temptime][pl];
            RestartAtCheckpoint(pl, global[g::mycheckpoint][pl]);
        }
        return true;
    }
    if (rule == 1) {
        RestartAtStart(pl);
        global[g::checkpointtime][pl] = 0;
        global[g::temptime][pl] = 0;
        if (global[g::mycheckpoint][pl] > 0) LightBackToStart(pl);
        global[g::timing] = 0;
        return true;
    }
    // Any other rule value keeps the restart point and the times.
    return true;
}

bool AnyFinished() {
    for (int i = 0; i < 4; ++i)
        if (global[g::finished][i] == 1) return true;
    return false;
}

// The parked cars stand at their start points again, facing their starts.
void ParkCars(Inst& self) {
    s::scr_check_startpos();
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value dummy = global[g::playerdummy][i];
        Value x = global[g::startx][i] + self[v::startposoff][i];
        Value y = global[g::starty][i];
        if (b::instance_exists(dummy)) {
            TSL_WITH(dummy) {
                self[v::x] = x;
                self[v::y] = y;
            }
        } else {
            b::instance_create_layer(x, y, "instances", dummy);
        }
        Value facing = global[g::dummydir][i];
        TSL_WITH(dummy) { self[v::image_xscale] = facing; }
    }
}

}  // namespace

namespace rounds {

void EndTurnBasedRaceRound(Inst& self, bool sendSummary) {
    Value pl = self[v::ffa_pl];
    if (AnyFinished()) {
        if (sendSummary) s::rpc_call(si::__lf_scr_switch_rounds_and_turns_ffa_race_end_);
        global[g::gameend] = 1;
        return;
    }
    if (global[g::current_gameround] == global[g::gamerounds]) {
        if (!b::instance_exists(o::obj_game_summary))
            b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_game_summary);
        global[g::gameend] = 1;
        return;
    }
    ParkCars(self);
    // Everybody at the same checkpoint votes, unless all still stand at the start of round 0.
    Value w = global[g::mycheckpoint][0], value = w;
    for (Value i = 0; i < global[g::playercount]; ++i) {
        value = global[g::mycheckpoint][i];
        if (value != w) break;
    }
    if (value == w && !(value == 0 && global[g::current_gameround] == 0)) {
        s::scr_vote_race_build();
        return;
    }
    global[g::death][pl] = 0;
    if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
}

}  // namespace rounds

TSL_SCRIPT(scr_switch_rounds_and_turns_ffa_race) {
    Value pl = self[v::ffa_pl];
    bool ended = false;
    if (global[g::finished][pl] == 1) {
        if (self[v::timeset] != 0) return 0;
        self[v::timeset] = 1;
        Value t = global[g::temptime][pl];
        global[g::timing] = 0;
        // The driving peer's time is every peer's: the others' would be their own readings.
        if (s::player_is_local(pl)) s::rpc_call(pl, t, si::__lf_scr_switch_rounds_and_turns_ffa_race_);
        s::scr_switch_rounds_and_turns_ffa_race_end();
    } else if (global[g::death][pl] == 1) {
        ended = CarLost(self, pl);
    } else if (self[v::turntime] <= 0) {
        if (self[v::timeset] != 0) return 0;
        self[v::timeset] = 1;
        Value c = global[g::mycheckpoint][pl];
        Value x, y, t;
        if (c) {
            Value point = global[g::checkpoint][c];
            x = at(point)[v::x];
            y = at(point)[v::y] - kAboveCheckpoint;
            t = global[g::temptime][pl];
        } else {
            x = o::obj_start1[v::x];
            y = o::obj_start1[v::y];
            t = -1;
        }
        // The peer that drives the player decides for all; the others wait for its call.
        if (s::player_is_local(pl)) s::rpc_call(t, x, y, si::__lf_scr_switch_rounds_and_turns_ffa_race_2);
    }
    if (ended) s::scr_switch_rounds_and_turns_ffa_race_end();
    return 0;
}

TSL_SCRIPT(scr_switch_rounds_and_turns_ffa_race_end) {
    Value pl = self[v::ffa_pl];
    if (s::player_is_local(pl)) s::scr_sync_dynamic_objects();
    if (self[v::raceturn] != global[g::playercount]) {
        global[g::death][pl] = 0;
        // A finisher gets a moment at the finish before the next car starts.
        Value wait = global[g::finished][pl] == 1 ? 4 : 1;
        if (self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] * wait;
        return 0;
    }
    rounds::EndTurnBasedRaceRound(self, static_cast<bool>(s::player_is_local(pl)));
    return 0;
}

// (player, time): the time a player finished in, kept for his next start and the results.
TSL_SCRIPT(__lf_scr_switch_rounds_and_turns_ffa_race_) {
    if (args.Count() != 2 || !cars::PlayerSlot(args.Peek(0)) || !cars::FiniteNumber(args.Peek(1))) {
        s::rpc_warn("__lf_scr_switch_rounds_and_turns_ffa_race_: ignored a call that is not a player number and a time");
        return 0;
    }
    Value p = args[0], t = args[1];
    if (!cars::FromOwnerOf(p)) return 0;
    TSL_WITH(o::obj_control) {
        global[g::checkpointtime][p] = t;
        global[g::finishtime][p] = t;
    }
    return 0;
}

// (time, x, y): where the player in turn starts next after his time ran out; a negative time
// sends him back to the start without a time.
TSL_SCRIPT(__lf_scr_switch_rounds_and_turns_ffa_race_2) {
    if (args.Count() != 3 || !cars::FiniteNumber(args.Peek(0)) || !cars::FiniteNumber(args.Peek(1)) ||
        !cars::FiniteNumber(args.Peek(2))) {
        s::rpc_warn("__lf_scr_switch_rounds_and_turns_ffa_race_2: ignored a call that is not a time and a point");
        return 0;
    }
    Value t = args[0], x = args[1], y = args[2];
    TSL_WITH(o::obj_control) {
        Value pl = self[v::ffa_pl];
        global[g::startx][pl] = x;
        global[g::starty][pl] = y;
        if (t >= 0) {
            global[g::checkpointtime][pl] = t;
        } else {
            global[g::checkpointtime][pl] = 0;
            global[g::temptime][pl] = 0;
            global[g::timing] = 0;
        }
        s::scr_switch_rounds_and_turns_ffa_race_end();
    }
    return 0;
}

// The game summary on every peer.
TSL_SCRIPT(__lf_scr_switch_rounds_and_turns_ffa_race_end_) {
    if (args.Count() != 0) {
        s::rpc_warn("__lf_scr_switch_rounds_and_turns_ffa_race_end_: ignored a call with arguments it does not take");
        return 0;
    }
    // A call received outside any instance's scope shows the summary at the room's origin.
    Value x = self.p ? self[v::x] : Value(0), y = self.p ? self[v::y] : Value(0);
    if (!b::instance_exists(o::obj_game_summary)) b::instance_create_layer(x, y, "foreground", o::obj_game_summary);
    return 0;
}
