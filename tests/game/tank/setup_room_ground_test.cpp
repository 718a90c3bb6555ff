// The tank set-up room as a tank leaves its start: from each of the four starts, as the room
// begins and after the warm-up's bombs have come down just past either end of the ground the start
// stands on, the tank driven ten seconds either way (the key held) gets out onto open ground: well
// away from where it started, nothing of the level over it, on its tracks. Driven off its start
// down into the notch between two mountains, a tank lay tilted under the next bridge with its key
// held; a bomb that broke a bridge over a seam between two mountains let it down into the seam's
// valley the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace setup_ground {

using namespace tsl;

constexpr int kTankSetupRoom = 4;
constexpr int kJoinKey = 68;   // D: any key joins the keyboard's player
constexpr int kRightKey = 68, kLeftKey = 65;
constexpr double kStarts[4] = {500, 1460, 2420, 3380};
constexpr double kStartY = 1475;
constexpr double kPastTheEnd = 170;   // from the start: its ground's ends lie 144 px either side

struct Leave {
    int start;
    int key;
    bool bombed;   // the warm-up's bombs come down past either end of the start's ground first
};

class SetupRoomGround : public ::testing::TestWithParam<Leave> {};

// The tank, its cannon and its wheels moved together to put it at (x, y), level and still.
void Put(const Value& tank, double x, double y) {
    const double dx = x - Value(at(tank)[v::x]).Real(), dy = y - Value(at(tank)[v::y]).Real();
    for (const Value& id : {tank, Value(at(tank)[v::tankcanon]), Value(at(tank)[v::wheel]), Value(at(tank)[v::wheel2])}) {
        if (!static_cast<bool>(b::instance_exists(id))) continue;
        at(id)[v::phy_position_x] = Value(at(id)[v::phy_position_x]).Real() + dx;
        at(id)[v::phy_position_y] = Value(at(id)[v::phy_position_y]).Real() + dy;
        at(id)[v::phy_speed_x] = 0;
        at(id)[v::phy_speed_y] = 0;
    }
    at(tank)[v::phy_rotation] = 0;
    at(tank)[v::phy_angular_velocity] = 0;
}

// Whether a part of the level or the ground's terrain holds the point.
bool LevelAt(double x, double y) {
    for (ObjectId kind : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent})
        if (b::instance_position(x, y, kind) != -4) return true;
    const int n = Value(b::instance_number(o::obj_destruct_parent)).Int();
    for (int k = 0; k < n; ++k) {
        auto t = at(b::instance_find(o::obj_destruct_parent, k));
        const double c = Value(t[v::csize]).Real(), x0 = Value(t[v::x]).Real(), y0 = Value(t[v::y]).Real();
        const int i = (int)std::lround((x - x0) / c), j = (int)std::lround((y - y0) / c);
        if (i < 0 || j < 0 || i > Value(t[v::width]).Int() || j > Value(t[v::height]).Int()) continue;
        if (Value(t[v::density][Value(t[v::grid_index][i][j])]).Real() > 0.5) return true;
    }
    return false;
}

TEST_P(SetupRoomGround, TenSecondsFromItsStartOntoOpenGround) {
    const Leave leave = GetParam();
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playercount] = 0;
        global[g::playerpad] = Value::Array(-1, -1, -1, -1);
        global[g::room] = kTankSetupRoom;
    }
    ASSERT_TRUE(game.StepToRoom(kTankSetupRoom, 5));
    game.Step(5);
    game.KeyTap(kJoinKey);
    game.Step(60);
    ASSERT_EQ(game.Global(g::playercount), Value(1)) << "the keyboard's player joined";
    const Value tank = game.Global(g::player)[0];
    const double x0 = kStarts[leave.start];
    {
        Frame frame("test", nullptr, nullptr);
        Put(tank, x0, kStartY - 28);
    }
    game.Step(30);
    // The warm-up's bombs, the player's own, straight down past either end.
    if (leave.bombed) {
        Frame frame("test", nullptr, nullptr);
        for (double side : {-1.0, 1.0})
            CallScriptIndex(si::__lf_obj_tankcanon_step_end_1, x0 + side * kPastTheEnd, kStartY - 75, 0, 90,
                            side < 0 ? 1 : 2, 20, 0, 0);
    }
    game.Step(60);
    {
        Frame frame("test", nullptr, nullptr);
        at(tank)[v::criticalhp] = 100;
        Put(tank, x0, kStartY - 28);
    }
    game.Step(30);
    const int speed = game.Global(g::room_speed).Int();
    const double w = game.Global(g::room_width).Real();
    double travelled = 0, last = game.Get(tank, v::x).Real();
    game.KeyDown(leave.key);
    for (int k = 0; k < 10 * speed; ++k) {
        game.Step(1);
        const double x = game.Get(tank, v::x).Real();
        travelled += std::abs(std::remainder(x - last, w));
        last = x;
    }
    game.KeyUp(leave.key);
    game.Step(speed);
    Frame frame("test", nullptr, nullptr);
    const double x = Value(at(tank)[v::x]).Real(), y = Value(at(tank)[v::y]).Real();
    const double tilt = std::remainder(Value(at(tank)[v::phy_rotation]).Real(), 360.0);
    std::string over;
    for (double along : {-40.0, 0.0, 40.0})
        for (double up = 50; up <= 160 && over.empty(); up += 10)
            if (LevelAt(x + along, y - up)) over = std::to_string((int)(x + along)) + "," + std::to_string((int)(y - up));
    EXPECT_GT(travelled, 1000) << "held up, at " << x << "," << y << " leaning " << tilt;
    EXPECT_EQ(over, "") << "the level over the tank at " << x << "," << y << " leaning " << tilt;
    EXPECT_LT(std::abs(tilt), 20) << "at " << x << "," << y;
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

INSTANTIATE_TEST_SUITE_P(EachStartEitherWay, SetupRoomGround,
                         ::testing::ValuesIn([] {
                             std::vector<Leave> all;
                             for (bool bombed : {false, true})
                                 for (int start = 0; start < 4; ++start)
                                     for (int key : {kRightKey, kLeftKey}) all.push_back({start, key, bombed});
                             return all;
                         }()),
                         [](const ::testing::TestParamInfo<Leave>& info) {
                             return "Start" + std::to_string(info.param.start + 1) +
                                    (info.param.key == kRightKey ? "Right" : "Left") + (info.param.bombed ? "Bombed" : "");
                         });

}  // namespace setup_ground
}  // namespace tank_test
