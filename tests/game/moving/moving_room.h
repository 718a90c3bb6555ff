// What the moving-part tests share: the packed game in the empty room (7: 30 steps a second,
// 0.0390625 metres to the pixel) with a seed, floored with 6x1 platforms at y 1200, nobody's build
// phase or race; parts put down through the part-creation body from player 0's HUD as the shop
// leaves it, cars set up as the join point sets them up, the calls the game sends and the sounds it
// plays.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/build/shop_hud.h"
#include "game/players/player_room.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"
#include "physics/physics.h"

namespace moving_test {

using namespace tsl;
using players_test::kFloorY;
using players_test::SentCall;

inline b2Body* Body(const Value& id) {
    CInstance* inst = Instance_FindById(IndexOf(id));
    return inst && inst->physicsObject ? inst->physicsObject->body : nullptr;
}

inline double Real(const Value& v) { return v.Real(); }
// Where the instance's body is.
inline double X(const Value& id) { return Value(at(id)[v::phy_position_x]).Real(); }
inline double Y(const Value& id) { return Value(at(id)[v::phy_position_y]).Real(); }

class MovingRoom : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        Quiet();
    }

    // Nobody's build phase or race, nothing paused, no editor, a party match in this room.
    static void Quiet() {
        o::obj_control[v::build] = 0;
        o::obj_control[v::race] = 0;
        global[g::pause] = 0;
        global[g::leveledit] = 0;
        global[g::gamemode] = "alltogether";
        global[g::gameroom] = 7;
    }

    // The catalogue part (cat, part) put down at (x, y), turned by `rot`, by player 0 through the
    // part-creation body, as the placer sends it; the part made, or noone.
    static Value Place(int cat, int part, double x, double y, double rot = 0) {
        Value hud = build_test::ShopHud(0, players_test::kKeyboard);
        Value was = global[g::gui][0].Peek();
        global[g::gui][0] = hud;
        s::qs_list_add(global[g::partslist][0], global[g::trackpart][cat][part]);
        s::qs_list_add(global[g::cat_info][0], cat);
        s::qs_list_add(global[g::part_info][0], part);
        auto h = at(hud);
        h[v::cat] = cat;
        h[v::part] = part;
        h[v::partcount] = s::qs_list_size(global[g::partslist][0]);
        Value last = s::qs_list_size(global[g::partslist][0]) - 1;
        s::__lf_scr_place_trackpart_(cat, part, 0, last, x, y, rot, -4, -10000, -10000, -1);
        Value made = h[v::placepart];
        b::instance_destroy(hud);
        global[g::gui][0] = was;
        return made;
    }

    static Value Elevator(double x, double y) { return Place(6, 0, x, y); }
    static Value Rocket(double x, double y, double rot = 90) { return Place(2, 0, x, y, rot); }
    static Value Plane(double x, double y, double rot = 0) { return Place(2, 0, x, y, rot); }
    static Value Cloud(double x, double y) { return Place(2, 5, x, y); }
    static Value RainCloud(double x, double y) { return Place(2, 6, x, y); }
    static Value ThunderCloud(double x, double y) { return Place(2, 7, x, y); }

    // A car of player `slot` standing with its wheels at rest: its origin 32 px above `top`.
    static Value CarOn(int slot, double x, double top) {
        Value car = Join(slot, x, top - 32, 1);
        return car;
    }

    // Steps until the part's start alarm has run (at most two seconds).
    void Started(const Value& part) {
        for (int k = 0; k < 61 && at(part)[v::alarm][0] != -1; ++k) game.Step(1);
    }

    static Value Var(const Value& id, VarId var) { return at(id)[var]; }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }
    static Value Only(ObjectId object) {
        EXPECT_EQ(Count(object), 1) << Value(b::object_get_name(object.index)).Text();
        return b::instance_find(object, 0);
    }

    // The calls of one body the game sent since the spy began.
    std::vector<SentCall> Sent(int32_t body) const { return sends->Of(body); }
};

}  // namespace moving_test
