// What the pop-up, arrow and indicator tests share: the shop tests' build-phase room with
// helicopters and HUD panels, and the draw records of one piece of drawing on the recording device.
#pragma once
#include <functional>
#include <vector>

#include "game/shop/panel_room.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"

namespace hud_test {

using namespace tsl;

constexpr double kYellow = 2016249;     // colour[1]: 249, 195, 30
constexpr double kShopBlue = 15773184;  // shopcol: 0, 174, 240
constexpr double kWhite = 16777215;

class PopRoom : public shop_test::PanelRoom {
protected:
    void SetUp() override {
        PanelRoom::SetUp();
        if (HasFatalFailure()) return;
        // Tests raise the controller's race flag in this build-phase room, where no race has
        // started: with the match marked over, the controller's step leaves the round switching,
        // which would read the tables a race start makes (finished, death), alone.
        global[g::gameend] = 1;
        ASSERT_EQ(b::display_get_gui_width(), Value(1920));
        ASSERT_EQ(b::display_get_gui_height(), Value(1080));
        device = RecordingDevice_Get();
        ASSERT_NE(device, nullptr);
    }

    // The vertices `draw` sends to the device, from a known drawing state.
    std::vector<uint8_t> Drawn(const std::function<void()>& draw) {
        GR_Batch_Flush();
        b::draw_set_colour(kWhite);
        b::draw_set_alpha(1);
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        device->SetRecording(true);
        device->ClearRecords();
        draw();
        GR_Batch_Flush();
        std::vector<uint8_t> bytes = device->VertexBytes();
        device->SetRecording(false);
        return bytes;
    }
    // What an instance's draw-GUI event draws.
    std::vector<uint8_t> DrawnGui(const Value& id) { return Drawn([&] { Perform(id, k::ev_draw, 64); }); }

    RecordingDevice* device = nullptr;
};

}  // namespace hud_test
