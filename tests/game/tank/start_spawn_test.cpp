// Every start of every tank room holds a tank: made at each of the four start markers as a join
// makes it in the tank set-up room, and as the battle start makes four players' tanks in each
// arena, every tank is whole three seconds after the world lets it go, at rest, and at least 100 px
// above the fall line that counts a tank out 280 px above the room's foot. A tank in a valley of
// an arena whose bridge a bomb has broken rests above that line as well.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>
#include <string>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"

namespace tank_test {
namespace {

using namespace tsl;

constexpr int kSetupRoom = 4;
constexpr int kAbsent = 3;
constexpr double kValleyMargin = 100;   // a pad slot no device fills: the build round makes no helicopter for it

class StartSpawn : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        game.Seed(21);
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30));
        Frame frame("test", nullptr, nullptr);
        global[g::tankgame] = 1;
        global[g::gamemode] = "tank";
        global[g::buildtime] = 30;
        global[g::playercount] = 4;
        for (int i = 0; i < 4; ++i) {
            global[g::playercartype][i] = 99;
            global[g::playerpad][i] = kAbsent;
            global[g::playeruid][i] = global[g::g_rpc_net_local_uid];
            global[g::player][i] = -4;
            global[g::playerdummy][i] = -4;
        }
    }
    void TearDown() override { game.Finish(); }

    void StepUntil(const std::function<bool()>& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) game.Step(1);
    }
    bool Paused() { return game.Global(g::pause) != Value(0); }

    void Enter(int room) {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::startinitialized] = 0;
            if (room != kSetupRoom) {
                global[g::currentlevel] = room - 23;
                global[g::gameroom] = room;
            }
            global[g::room] = room;
        }
        ASSERT_TRUE(game.StepToRoom(room, 5));
    }
    // The banner's three seconds, each tank's place noted half a second before their end (a tank
    // absent keeps 0, 0), so that the last half second's move tells whether it rests.
    void RestFromTheBanner(double before[4][2]) {
        game.Step(3 * 30 - 15);
        {
            Frame frame("test", nullptr, nullptr);
            for (int i = 0; i < 4; ++i) {
                Value tank = global[g::player][i];
                if (!b::instance_exists(tank)) continue;
                before[i][0] = Value(at(tank)[v::x]).Real();
                before[i][1] = Value(at(tank)[v::y]).Real();
            }
        }
        game.Step(15);
    }
    // The arena's build round, its time run out, and its battle, let go after the banner;
    // `beforeBattle` runs once the build round has placed the starts.
    void ToTheBattle(const std::function<void()>& beforeBattle = nullptr) {
        StepUntil([&] { return game.Get(o::obj_control, v::build) == Value(1) && !Paused(); }, 300);
        {
            Frame frame("test", nullptr, nullptr);
            if (beforeBattle) beforeBattle();
            o::obj_control[v::turntime] = 0;
        }
        StepUntil([&] { return game.Get(o::obj_control, v::race) == Value(1); }, 60);
        ASSERT_EQ(game.Get(o::obj_control, v::race), Value(1)) << "the battle starts";
        StepUntil([&] { return !Paused(); }, 200);
        ASSERT_FALSE(Paused()) << "the banner lets the battle go";
    }

    GameHarness game;
};

TEST_P(StartSpawn, ATankAtEachStartRestsWholeClearOfTheFallLine) {
    const int room = GetParam();
    Enter(room);
    if (HasFatalFailure()) return;
    game.Step(10);
    const ObjectId markers[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
    double xs[4] = {}, ys[4] = {};
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            Value start = b::instance_find(markers[i], 0);
            ASSERT_TRUE(static_cast<bool>(b::instance_exists(start))) << "start " << i + 1;
            xs[i] = Value(at(start)[v::x]).Real();
            ys[i] = Value(at(start)[v::y]).Real();
        }
    }
    if (room == kSetupRoom) {
        // Each join makes its tank at its slot's start.
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            Value tank = b::instance_create_layer(xs[i], ys[i], "instances", o::obj_player);
            global[g::player][i] = tank;
            TSL_WITH(tank) { s::scr_init_player(kAbsent, 1, i); }
        }
    } else {
        // The build round's time runs out: the battle starts with a tank at each start, held
        // for the banner's three seconds.
        ToTheBattle();
        if (HasFatalFailure()) return;
    }
    // At rest: the last half second moves a tank by less than two pixels.
    double before[4][2] = {};
    RestFromTheBanner(before);
    Frame frame("test", nullptr, nullptr);
    const double fallLine = Value(global[g::room_height]).Real() - 280;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("start " + std::to_string(i + 1) + " at " + std::to_string((int)xs[i]) + ", " +
                     std::to_string((int)ys[i]));
        Value tank = global[g::player][i];
        if (!b::instance_exists(tank)) {
            ADD_FAILURE() << "wrecked and gone";
            continue;
        }
        EXPECT_EQ(Value(at(tank)[v::playerstate]), Value(1));
        EXPECT_GT(Value(at(tank)[v::criticalhp]).Real(), 0) << "wrecked";
        EXPECT_EQ(Value(global[g::death][i]), Value(0));
        EXPECT_EQ(Value(global[g::falls][i]), Value(0)) << "counted out by the fall line";
        const double x = Value(at(tank)[v::x]).Real(), y = Value(at(tank)[v::y]).Real();
        EXPECT_LE(y, fallLine - 100) << "resting " << fallLine - y << " px above the fall line";
        EXPECT_LT(std::hypot(x - before[i][0], y - before[i][1]), 2) << "still moving, at " << x << ", " << y;
    }
    EXPECT_EQ(Value(global[g::deathcount]), Value(0));
    EXPECT_EQ(game.Unannounced(), "");
}

// The bridges over an arena's valleys and the seam broken (the parts at the ground's level gone,
// as a bomb breaks them), a tank made over each valley drops in and rests there whole, above the
// fall line.
class ArenaValley : public StartSpawn {};

TEST_P(ArenaValley, ATankWithoutItsBridgeRestsAboveTheFallLine) {
    const int room = GetParam();
    Enter(room);
    if (HasFatalFailure()) return;
    const double valleys[4] = {480, 960, 1440, 0};
    ToTheBattle([&] {
        for (ObjectId parent : {o::obj_static_parent, o::obj_special_parent, o::obj_dynamic_parent}) {
            std::vector<Value> gone;
            const int n = Value(b::instance_number(parent)).Int();
            for (int k = 0; k < n; ++k) {
                Value id = b::instance_find(parent, k);
                if (Value(at(id)[v::y]).Real() > 450) gone.push_back(id);
            }
            for (const Value& id : gone) TSL_WITH(id) { b::instance_destroy(); }
        }
        // The tank game places its starts afresh at the battle's start unless they are latched.
        for (int i = 0; i < 4; ++i) {
            global[g::startx][i] = valleys[i];
            global[g::starty][i] = 480;
        }
        global[g::startinitialized] = 1;
    });
    if (HasFatalFailure()) return;
    double before[4][2] = {};
    RestFromTheBanner(before);
    Frame frame("test", nullptr, nullptr);
    const double fallLine = Value(global[g::room_height]).Real() - 280;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("the valley at x " + std::to_string((int)valleys[i]));
        Value tank = global[g::player][i];
        if (!b::instance_exists(tank)) {
            ADD_FAILURE() << "wrecked and gone";
            continue;
        }
        EXPECT_GT(Value(at(tank)[v::criticalhp]).Real(), 0) << "wrecked";
        EXPECT_EQ(Value(global[g::falls][i]), Value(0)) << "counted out by the fall line";
        const double x = Value(at(tank)[v::x]).Real(), y = Value(at(tank)[v::y]).Real();
        EXPECT_LE(y, fallLine - kValleyMargin) << "resting " << fallLine - y << " px above the fall line";
        // Across the side seam the room's wrap-around carries the tank to and fro: it rocks there.
        if (valleys[i] != 0) {
            EXPECT_LT(std::hypot(x - before[i][0], y - before[i][1]), 2) << "still moving, at " << x << ", " << y;
        }
    }
    EXPECT_EQ(Value(global[g::deathcount]), Value(0));
    EXPECT_EQ(game.Unannounced(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryTankRoom, StartSpawn,
                         ::testing::Values(4, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39),
                         [](const ::testing::TestParamInfo<int>& info) { return "Room" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(EveryArena, ArenaValley, ::testing::Range(23, 40),
                         [](const ::testing::TestParamInfo<int>& info) { return "Room" + std::to_string(info.param); });

}  // namespace
}  // namespace tank_test
