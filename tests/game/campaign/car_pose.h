// A campaign car put down where a test wants it: the car and its wheels placed and turned, at rest,
// as if it had come to lie there.
#pragma once
#include <utility>

#include "campaign_drive.h"

namespace campaign_test {

class CarPose : public CampaignDrive {
protected:
    // The car and its wheels put down at (x, y) turned by `rotation` (the body's clockwise degrees),
    // each wheel where its joint holds it on the turned car, nothing moving. The campaign's car is
    // made upright, so a wheel's place on it is where the car set-up made it.
    void Pose(double x, double y, double rotation) {
        Frame frame("test", nullptr, nullptr);
        Value car = global[g::player][0];
        const int model = Value(at(car)[v::cartype]).Int();
        struct Place {
            double length, angle;
        };
        const Place rear = model == 0 ? Place{30, 212} : Place{32, 210};
        const Place front = model == 0 ? Place{30, 328} : Place{32, 330};
        auto put = [&](const Value& id, double px, double py, double rot) {
            auto i = at(id);
            i[v::phy_position_x] = px;
            i[v::phy_position_y] = py;
            i[v::phy_rotation] = rot;
            i[v::phy_speed_x] = 0;
            i[v::phy_speed_y] = 0;
            i[v::phy_angular_velocity] = 0;
        };
        put(car, x, y, rotation);
        for (const auto& [wheel, place] : {std::pair{Value(at(car)[v::wheel]), rear}, std::pair{Value(at(car)[v::wheel2]), front}})
            put(wheel, x + Value(b::lengthdir_x(place.length, place.angle - rotation)).Real(),
                y + Value(b::lengthdir_y(place.length, place.angle - rotation)).Real(), rotation);
    }
};

}  // namespace campaign_test
