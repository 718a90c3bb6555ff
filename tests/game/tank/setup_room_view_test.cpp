// The tank set-up room is no arena: its view follows the tanks there, as it follows the cars in a
// party set-up room, and is not the whole room. The keyboard's player joins as players join and
// drives off to one side; every view the room is drawn in holds the tank, and none is the room.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "sprite_spy.h"
#include "tank_match_start.h"

namespace tank_test {
namespace setup_view {

using namespace tsl;

constexpr int kTankSetupRoom = 4;
constexpr int kJoinKey = 68;     // D: any key joins the keyboard's player
constexpr int kDriveLeft = 65;   // A

TEST(SetupRoomView, FollowsTheTanks) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playercount] = 0;
        global[g::playerpad] = Value::Array(-1, -1, -1, -1);
        global[g::gameroom] = 23;   // the match's first arena, not this room
        global[g::room] = kTankSetupRoom;
    }
    ASSERT_TRUE(game.StepToRoom(kTankSetupRoom, 5));
    game.Step(5);
    game.KeyTap(kJoinKey);
    game.Step(10);
    ASSERT_EQ(game.Global(g::playercount), Value(1)) << "the keyboard's player joined";
    const Value tank = game.Global(g::player)[0];
    ASSERT_EQ(game.Get(tank, v::playerstate), Value(1));
    const double roomW = game.Global(g::room_width).Real(), roomH = game.Global(g::room_height).Real();

    struct View {
        float x, y, w, h;
    };
    View last{};
    int drawn = 0, whole = 0;
    SpriteSpy spy{[&](int, RValue*, CCamera* camera) {
        if (!camera) return;
        drawn += 1;
        last = {camera->x, camera->y, camera->width, camera->height};
        if (camera->x == 0 && camera->y == 0 && camera->width >= roomW && camera->height >= roomH) whole += 1;
    }};
    game.KeyDown(kDriveLeft);
    game.Step(90);
    game.KeyUp(kDriveLeft);
    game.Step(30);
    ASSERT_GT(drawn, 100) << "sprites drawn in the room";
    EXPECT_EQ(whole, 0) << "views of the whole room";
    const double x = game.Get(tank, v::x).Real(), y = game.Get(tank, v::y).Real();
    EXPECT_LT(last.w, roomW) << "the view is narrower than the room";
    EXPECT_TRUE(x > last.x && x < last.x + last.w && y > last.y && y < last.y + last.h)
        << "the tank at " << x << "," << y << " outside the view " << last.x << "," << last.y << " " << last.w << "x"
        << last.h;
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

}  // namespace setup_view
}  // namespace tank_test
