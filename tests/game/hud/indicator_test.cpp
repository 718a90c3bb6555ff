// The shop indicator: its flight from above the shopping bag into the player's HUD panel, the shop
// sign with the exit prompt over the helicopter, and when it goes.
#include <cmath>

#include "controls/prompts.h"
#include "pop_room.h"

namespace hud_test {
namespace {

constexpr double kMarker = 551, kSign = 553;

class ShopIndicator : public PopRoom {
protected:
    void SetUp() override {
        PopRoom::SetUp();
        if (HasFatalFailure()) return;
        Helicopters(2);
        game.Step(60);   // the panels slide into place
        heli = global[g::player][0];
    }
    // Player `n` enters the shop at a bag at (x, y), as the shopping-bag body does it.
    Value Enter(int n, double x, double y) {
        at(global[g::player][n])[v::shop] = 1;
        Value indicator = b::instance_create_layer(x, y, "foreground", o::obj_shop_indicator);
        at(indicator)[v::pl] = n;
        return indicator;
    }
    static Value ViewX() { return b::camera_get_view_x(global[g::view_camera][0]); }
    static Value ViewY() { return b::camera_get_view_y(global[g::view_camera][0]); }

    // What the indicator `ind` of player `n` draws, the marker with it or not.
    std::vector<uint8_t> Expected(int n, const Value& ind, bool marker) {
        Value player = global[g::player][n];
        Value x = Var(ind, v::x), y = Var(ind, v::y), frame = Var(ind, v::image_index);
        return Drawn([&] {
            if (marker) {
                b::draw_set_alpha(0.4);
                b::draw_sprite(kMarker, frame, x, y);
                b::draw_set_alpha(1);
            }
            Value px = (at(player)[v::x] - ViewX()) / global[g::ratio];
            Value py = (at(player)[v::y] - 120 - ViewY()) / global[g::ratio];
            b::draw_sprite(kSign, frame, px, py - 30);
            Value gp = global[g::gp_key_shopinout], kb = global[g::kb_key_shopinout];
            Value kw = s::key_width(gp, kb, -1, 2);
            Value tx = px - (kw + 12) / 2;
            Value tw = s::draw_text_outline_ext_a(tx, py, "Exit shop", 3, kShopBlue, 1);
            prompts::DrawFrom(tx + tw / 2 + 12, py + 34, gp, kb, n, 2);
        });
    }
    Value heli;
};

TEST_F(ShopIndicator, FliesFiftyPixelsAStepFromAboveTheBagIntoThePanel) {
    const double bx = 1500, by = 900;
    Value ind = Enter(0, bx, by);
    const Value path = Var(ind, v::mypath);
    EXPECT_TRUE(b::path_exists(path));
    EXPECT_EQ(Var(ind, v::go), Value(0));
    EXPECT_EQ(Value(at(ind)[v::alarm][0]), Value(5));
    EXPECT_TRUE(DrawnGui(ind).empty()) << "nothing before the flight";

    const Value startX = (bx - ViewX()) / global[g::ratio], startY = (by - 96 - ViewY()) / global[g::ratio];
    const Value endX = Var(Panel(0), v::x) + 100, endY = Var(Panel(0), v::y);
    game.Step(5);
    EXPECT_EQ(Var(ind, v::go), Value(1));
    EXPECT_EQ(Var(ind, v::guix), startX);
    EXPECT_EQ(Var(ind, v::guiy), startY);
    EXPECT_EQ(CallBuiltin("path_get_number", path), Value(2));
    EXPECT_EQ(CallBuiltin("path_get_x", path, 0), startX);
    EXPECT_EQ(CallBuiltin("path_get_y", path, 0), startY);
    EXPECT_EQ(CallBuiltin("path_get_x", path, 1), endX);
    EXPECT_EQ(CallBuiltin("path_get_y", path, 1), endY);

    // Each step 50 GUI pixels nearer the panel, until the marker is there.
    const double length = std::hypot((endX - startX).Real(), (endY - startY).Real());
    ASSERT_GT(length, 200);
    EXPECT_EQ(Var(ind, v::x), startX) << "it sets off in the next step";
    EXPECT_EQ(Var(ind, v::y), startY);
    int steps = 0;
    while (Var(ind, v::path_position) < 1 && steps < 200) {
        Value x = Var(ind, v::x), y = Var(ind, v::y);
        game.Step(1);
        ++steps;
        double d = std::hypot((Var(ind, v::x) - x).Real(), (Var(ind, v::y) - y).Real());
        if (Var(ind, v::path_position) < 1) {
            EXPECT_NEAR(d, 50, 1e-3) << "step " << steps;
        }
    }
    EXPECT_EQ(steps, (int)std::ceil(length / 50));
    EXPECT_NEAR(Var(ind, v::x).Real(), endX.Real(), 1e-3);
    EXPECT_NEAR(Var(ind, v::y).Real(), endY.Real(), 1e-3);

    // Leaving the shop ends it, and its path with it.
    game.Step(10);
    ASSERT_TRUE(Exists(ind));
    at(heli)[v::shop] = 0;
    game.Step(1);
    EXPECT_FALSE(Exists(ind));
    EXPECT_FALSE(b::path_exists(path));
}

TEST_F(ShopIndicator, ShowsTheMarkerInFlightAndTheExitPromptOverTheHelicopter) {
    Value ind = Enter(0, 1500, 900);
    game.Step(5);
    ASSERT_LT(Var(ind, v::path_position), Value(1));
    std::vector<uint8_t> flying = DrawnGui(ind);
    EXPECT_FALSE(flying.empty());
    EXPECT_TRUE(flying == Expected(0, ind, true));

    global[g::pause] = 1;
    EXPECT_TRUE(DrawnGui(ind).empty()) << "paused";
    global[g::pause] = 0;

    while (Var(ind, v::path_position) < 1) game.Step(1);
    std::vector<uint8_t> arrived = DrawnGui(ind);
    EXPECT_TRUE(arrived == Expected(0, ind, false)) << "the sign stays";
    EXPECT_FALSE(arrived == flying);
}

TEST_F(ShopIndicator, TwoPlayersInTheShopHaveOneEach) {
    Value first = Enter(0, 1500, 900), second = Enter(1, 600, 700);
    game.Step(5);
    EXPECT_TRUE(DrawnGui(second) == Expected(1, second, true));
    EXPECT_FALSE(DrawnGui(first) == DrawnGui(second));
    at(global[g::player][1])[v::shop] = 0;
    game.Step(1);
    EXPECT_TRUE(Exists(first));
    EXPECT_FALSE(Exists(second));
}

TEST_F(ShopIndicator, WithoutPanelOrPlayerItDrawsNothing) {
    // No panel when the flight would start: it never draws, and goes with the shop visit.
    Value ind = Enter(1, 1500, 900);
    b::instance_destroy(Panel(1));
    game.Step(6);
    EXPECT_EQ(Var(ind, v::go), Value(0));
    EXPECT_EQ(Var(ind, v::x), Value(1500));
    EXPECT_TRUE(DrawnGui(ind).empty());
    at(global[g::player][1])[v::shop] = 0;
    game.Step(1);
    EXPECT_FALSE(Exists(ind));

    // The player gone: nothing drawn, and it stays.
    ind = Enter(0, 1500, 900);
    game.Step(6);
    b::instance_destroy(heli);
    game.Step(30);
    EXPECT_TRUE(Exists(ind));
    EXPECT_TRUE(DrawnGui(ind).empty());
}

}  // namespace
}  // namespace hud_test
