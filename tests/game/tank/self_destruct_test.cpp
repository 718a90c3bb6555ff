// The self-destruct key held for two seconds in the tank game, in the set-up room's warm-up (the
// keyboard's player joined there as players join) and in an arena's battle: a tank game has no
// self-destruct, so the give-up gauge stays empty and the tank stands whole, the same instance.
#include <gtest/gtest.h>

#include <functional>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kTankSetupRoom = 4;
constexpr int kJoinKey = 68;   // D: any key joins the keyboard's player
constexpr int kSelfDestructKey = 17;

struct Place {
    const char* name;
    // Brings the keyboard's tank into play; false when it did not come.
    std::function<bool(GameHarness&)> enter;
};

bool IntoTheSetupRoom(GameHarness& game) {
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playercount] = 0;
        global[g::playerpad] = Value::Array(-1, -1, -1, -1);
        global[g::room] = kTankSetupRoom;
    }
    if (!game.StepToRoom(kTankSetupRoom, 5)) return false;
    game.Step(5);
    game.KeyTap(kJoinKey);
    game.Step(10);
    return game.Global(g::playercount) == Value(1);
}

bool IntoABattle(GameHarness& game) { return EnterArena(game, 28) && ReadyToBattle(game); }

TEST(TankSelfDestruct, HeldInTheSetUpRoomAndInABattleDoesNothing) {
    const Place places[] = {{"the set-up room", IntoTheSetupRoom}, {"a battle", IntoABattle}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        GameHarness game;
        int device = -1;
        ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
        ASSERT_TRUE(place.enter(game));
        const Value tank = game.Global(g::player)[0];
        ASSERT_EQ(game.Get(tank, v::playerstate), Value(1)) << "the keyboard's tank";
        game.KeyDown(kSelfDestructKey);
        int most = 0;
        for (int k = 0; k < 60; ++k) {
            game.Step(1);
            most = std::max(most, game.Get(tank, v::giveupimg).Int());
        }
        game.KeyUp(kSelfDestructKey);
        game.Step(30);
        EXPECT_EQ(most, 0) << "the give-up gauge filled";
        EXPECT_EQ(game.Global(g::player)[0], tank) << "the tank was made again";
        EXPECT_GT(game.Get(tank, v::criticalhp).Real(), 0) << "the tank was wrecked";
        EXPECT_EQ(Value(game.Global(g::death)[0]), Value(0));
        EXPECT_EQ(game.Unannounced(), "");
        game.Finish();
    }
}

}  // namespace
}  // namespace tank_test
