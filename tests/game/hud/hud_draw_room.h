// What the vote, race-line and hot-seat tests share: the build-phase room of the pop-up tests, its
// controller, the GUI's centre as the controller's interface drawing passes it, and draw records
// taken from a known font as well as colour, alpha and alignment.
#pragma once
#include <functional>
#include <vector>

#include "pop_room.h"

namespace hud_test {

constexpr double kGrey = 8421504;     // 128, 128, 128
constexpr double kGreen = 4179597;    // colour[3]: 141, 198, 63
constexpr double kRed = 4481510;      // colour[2]: 230, 97, 68
constexpr double kCentreX = 960;      // GUI width / 2
constexpr double kCentreY = 626.4;    // GUI height × 0.58

class HudDrawRoom : public PopRoom {
protected:
    void SetUp() override {
        PopRoom::SetUp();
        if (HasFatalFailure()) return;
        control = b::instance_find(o::obj_control, 0);
        ASSERT_TRUE(b::instance_exists(control));
        ASSERT_EQ(Value(global[g::colour][2]), Value(kRed));
        ASSERT_EQ(Value(global[g::colour][3]), Value(kGreen));
    }
    std::vector<uint8_t> Records(const std::function<void()>& draw) {
        return Drawn([&] {
            b::draw_set_font(global[g::fnt][global[g::fntid]]);
            draw();
        });
    }
    // Code run as the controller's draw-GUI event runs its HUD scripts.
    std::vector<uint8_t> AsControl(const std::function<void()>& draw) {
        return Records([&] { TSL_WITH(control) { draw(); } });
    }
    Value control = -4;
};

}  // namespace hud_test
