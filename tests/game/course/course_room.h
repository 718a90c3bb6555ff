// What the course tests share: the players' room fixture (the packed game in the empty room 7,
// 3840 x 2160, floored at y 1200, players joined as the join point joins them) with helpers to
// lay out a course and to run scripts as the game-room controller or a player.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../players/player_room.h"

namespace course_test {

using namespace tsl;

constexpr double kWhite = 16777215;

class CourseRoom : public players_test::PlayerRoom {
protected:
    static Value Make(ObjectId object, double x, double y, const char* layer = "instances") {
        return b::instance_create_layer(x, y, layer, object);
    }
    static Value Control() { return b::instance_find(o::obj_control, 0); }
    static Value Count(ObjectId object) { return b::instance_number(object); }
    static Value Var(const Value& id, VarId var) { return at(id)[var]; }
    static Value Global(GlobalId var, int i) { return global[var][i]; }

    // The list's entries, in order.
    static std::vector<double> Entries(const Value& list) {
        std::vector<double> out;
        Value n = s::qs_list_size(list);
        for (Value i = 0; i < n; ++i) out.push_back(s::qs_list_find_value(list, i).Real());
        return out;
    }

    // A race room's starting state: a first round of take-turn play, nothing placed yet.
    static void FreshRoom(const char* mode = "farfaraway") {
        global[g::gamemode] = mode;
        global[g::tankgame] = 0;
        global[g::current_gameround] = 0;
        global[g::startinitialized] = 0;
        global[g::checkpointcount] = 0;
        global[g::leveledit] = 0;
        at(Control())[v::retrying_sp] = 0;
    }

    static void StartposInit() { TSL_WITH(Control()) { s::scr_startpos_init(); } }
};

}  // namespace course_test
