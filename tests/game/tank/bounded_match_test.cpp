// A whole match of two tanks that never fire, though they hold every weapon's shots in plenty
// and the arena's boxes keep falling: each battle's clock runs down all the same and ends the
// round within the battle's time, and the match reaches its result page within the match's most
// battles, a draw when nobody won more. Every round's build starts with empty hands, though each
// tank picked a part up in the battle before.
#include <gtest/gtest.h>

#include <string>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank/battle_clock.h"
#include "tank_match_start.h"

namespace tank_test {
namespace bounded {

using namespace tsl;

constexpr int kOpeningArena = 23;
constexpr int kShortestBattle = 20;   // seconds: the least race time the rules page offers
constexpr int kPlenty = 99;

int Held(int p) {
    int n = 0;
    for (GlobalId lists : {g::partslist, g::cat_info, g::part_info}) {
        Value list = global[lists][p];
        if (s::qs_exists(list, 2)) n += Value(s::qs_list_size(list)).Int();
    }
    return n;
}

bool ResultPage() {
    Frame frame("test", nullptr, nullptr);
    return b::instance_number(o::obj_game_summary_tankgame) > 0;
}

TEST(BoundedMatch, IdleTanksWithFullAmmunitionReachTheResultPage) {
    GameHarness game;
    int device = -1;
    ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::racetime] = kShortestBattle;
    }
    ASSERT_TRUE(EnterArena(game, kOpeningArena));
    const int speed = game.Global(g::room_speed).Int();
    int battles = 0;
    bool result = false;
    while (!result && battles <= tank::kMostBattles) {
        SCOPED_TRACE("battle " + std::to_string(battles + 1) + " in room " + std::to_string(game.Global(g::room).Int()));
        for (int k = 0; k < 10 && !static_cast<bool>(game.Get(o::obj_control, v::build)); ++k) game.Step(1);
        {
            Frame frame("test", nullptr, nullptr);
            for (int p = 0; p < 2; ++p) EXPECT_EQ(Held(p), 0) << "player " << p << "'s hands at the build's start";
        }
        ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
        ++battles;
        const int arena = game.Global(g::room).Int();
        EXPECT_EQ(game.Global(g::tankbattles), Value(battles));
        {
            // Every weapon in plenty, and a part in hand as a crate opened in the battle gives one.
            Frame frame("test", nullptr, nullptr);
            for (int p = 0; p < 2; ++p) {
                for (int w = 0; w < 5; ++w) global[g::ammo][w][p] = kPlenty;
                s::qs_list_add(global[g::partslist][p], o::obj_platform_3x1.index);
                s::qs_list_add(global[g::cat_info][p], 0);
                s::qs_list_add(global[g::part_info][p], 2);
            }
        }
        int frames = 0;
        const int most = (kShortestBattle + 3 + 3) * speed;   // the clock, the celebration, a margin
        for (; frames < most + speed * 5; ++frames) {
            if (game.Global(g::room).Int() != arena) break;
            if (ResultPage()) {
                result = true;
                break;
            }
            game.Step(1);
        }
        EXPECT_LE(frames, most) << "the battle ran on";
        EXPECT_GE(frames, (kShortestBattle - 1) * speed) << "no sooner than its clock";
        if (!result) {
            ASSERT_TRUE(game.StepToRoom(game.Global(g::gameroom).Int(), 5));
        }
    }
    EXPECT_TRUE(result) << "no result page after " << battles << " battles";
    EXPECT_LE(battles, tank::kMostBattles);
    int wins = 0;
    for (int p = 0; p < 2; ++p) wins += Value(game.Global(g::victories)[p]).Int();
    EXPECT_EQ(battles, tank::kMostBattles) << "the idle match ran to its last battle (" << wins << " wins)";
    EXPECT_EQ(game.Unannounced(), "");
    game.Finish();
}

}  // namespace bounded
}  // namespace tank_test
