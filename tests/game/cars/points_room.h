// What the scoring tests share: Cars' test room with every player's points at 0, one action-text
// display, and readers for the pop-ups and the text an award leaves.
#pragma once
#include <string>
#include <vector>

#include "car_room.h"

namespace cars_test {

class PointsRoom : public CarRoom {
protected:
    void SetUp() override {
        CarRoom::SetUp();
        for (int p = 0; p < 4; ++p) global[g::points][p] = 0;
        global[g::gamemode] = "farfaraway";
        global[g::leveledit] = 0;
        global[g::tankgame] = 0;
        if (!b::instance_exists(o::obj_action_text)) Make(o::obj_action_text, 0, 0);
        global[g::actiontxt] = "";
        global[g::pointaction] = 0;
    }

    static Value Points(int player = 0) { return global[g::points][player]; }
    static std::string ActionText() { return Value(global[g::actiontxt]).Text(); }

    static std::vector<Value> Popups() {
        std::vector<Value> out;
        TSL_WITH(o::obj_actionscore) { out.push_back(target::self[v::id]); }
        return out;
    }

    // Runs the points award in the car's scope, as the award bodies do.
    static void Award(const Value& car, const Value& pts, const Value& text) {
        TSL_WITH(car) { s::scr_car_points_add(pts, text); }
    }

    // Runs the trick detector once on the car, outside the frame, and then what the player's end
    // step does for it: the angle it saw becomes the previous one.
    static void Detect(const Value& car) {
        TSL_WITH(car) {
            s::scr_car_points();
            target::self[v::angle_prev] = target::self[v::angle];
        }
    }
};

}  // namespace cars_test
