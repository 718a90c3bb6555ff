// What the pickup tests share: the players' empty room (3840 x 2160, floored at y 1200) with
// helicopters and cars joined as the rounds join them, each player's inventory lists, and the
// pickups made where a test wants them, held still until it lets them fall.
#pragma once
#include <cmath>
#include <set>

#include "game/build/copter_room.h"
#include "harness/call_recorder.h"

namespace crates_test {

using namespace tsl;
using players_test::kFloorY;
using players_test::SentCall;

class PickupRoom : public copter_test::CopterRoom {
protected:
    void SetUp() override {
        CopterRoom::SetUp();
        o::obj_control[v::build] = 1;
        o::obj_control[v::race] = 0;
        for (int p = 0; p < 4; ++p)
            for (GlobalId list : {g::partslist, g::cat_info, g::part_info})
                if (!s::qs_exists(global[list][p], 2)) global[list][p] = s::qs_list_create();
    }

    // A pickup of `object` at (x, y) on the foreground layer.
    static Value Make(ObjectId object, double x, double y) {
        return b::instance_create_layer(x, y, "foreground", object);
    }

    // Holds a physics pickup where it is: no fall, no turn.
    static void Hold(const Value& id) {
        at(id)[v::phy_speed_x] = 0;
        at(id)[v::phy_speed_y] = 0;
        at(id)[v::phy_angular_velocity] = 0;
    }

    // Runs the event of `id` as a collision with `partner` (other in the event).
    static void Collide(const Value& id, const Value& partner, int object) {
        TSL_WITH(partner) {
            TSL_WITH(id) { CallBuiltin("event_perform", 4, object); }
        }
    }

    static int Count(ObjectId object) { return b::instance_number(object).Int(); }

    // The inventory of player `p` as part objects, in slot order.
    static std::vector<double> Inventory(int p, GlobalId list = g::partslist) {
        std::vector<double> out;
        Value l = global[list][p];
        for (int k = 0; k < s::qs_list_size(l).Int(); ++k) out.push_back(s::qs_list_find_value(l, k).Real());
        return out;
    }

    static void Give(int p, double object, double cat, double part) {
        s::qs_list_add(global[g::partslist][p], object);
        s::qs_list_add(global[g::cat_info][p], cat);
        s::qs_list_add(global[g::part_info][p], part);
    }

    // Player `slot` as a car (state 1) at (x, y).
    static Value Car(double x, double y, int slot = 0) { return Join(slot, x, y, 1); }

    // The sounds started while `f` runs, by number.
    template <class F>
    static std::vector<double> SoundsOf(CallRecorder& rec, F f) {
        rec.Clear();
        f();
        std::vector<double> out;
        for (const RecordedCall& c : rec.Of("audio_play_sound")) out.push_back(c.Arg(0));
        return out;
    }
};

}  // namespace crates_test
