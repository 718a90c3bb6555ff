// The result page's tally against a match played out: battles ended by point-blank shots, by a
// bomb burst on a tank's barrel, by the clock on the health left, by the clock with both unharmed,
// and by a tank blown off the arena. Every tank lost is counted for its player, every kill for the
// player whose shot or blast hurt the tank last, every win for its victor; and the page shows those
// numbers in its rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/gui/drawn_boxes.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "tank_match_start.h"

namespace tank_test {
namespace tally {

using namespace tsl;

constexpr int kOpeningArena = 23;
constexpr int kShortestBattle = 20;   // seconds: the least race time the rules page offers
constexpr int kBomb = 0, kGun = 1;

Value TankOf(int p) { return Value(global[g::player])[p]; }

class ResultTally : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(StartTankMatch(game, device), 0) << game.Error();
        Frame frame("test", nullptr, nullptr);
        global[g::racetime] = kShortestBattle;
    }
    void TearDown() override { game.Finish(); }

public:
    // One shot of player `shooter`'s cannon, as its shot call makes it, from a muzzle the test
    // chooses: 90 pixels left of (x, y), flying level at it; its number.
    int ShotOnto(int shooter, const Value& x, const Value& y, int weapon = kBomb) {
        global[g::ammo][weapon][shooter] = 9;
        CallScriptIndex(si::__lf_obj_tankcanon_step_end_1, Value(x) - 90, y, shooter, 0, shots, 12, weapon, 15);
        return shots++;
    }
    bool ResultPage() {
        Frame frame("test", nullptr, nullptr);
        return b::instance_number(o::obj_game_summary_tankgame) > 0;
    }
    // Steps until the battle's arena is left or the result page is up: whether either came.
    bool ToTheRoundsEnd(int arena) {
        const int speed = game.Global(g::room_speed).Int();
        for (int k = 0; k < (kShortestBattle + 10) * speed; ++k) {
            if (game.Global(g::room).Int() != arena || ResultPage()) return true;
            game.Step(1);
        }
        return false;
    }
    // Player `shooter` fires level shots at the other's tank from close by, one a second, until
    // `done` says so.
    template <class Done>
    void FireAt(int shooter, int weapon, Done done) {
        const int speed = game.Global(g::room_speed).Int();
        for (int shot = 0; shot < 8; ++shot) {
            {
                Frame frame("test", nullptr, nullptr);
                Value tank = TankOf(1 - shooter);
                if (!b::instance_exists(tank) || done(tank)) return;
                ShotOnto(shooter, at(tank)[v::x], at(tank)[v::y], weapon);
            }
            game.Step(speed);
        }
    }
    static bool Wrecked(const Value& tank) { return !(at(tank)[v::criticalhp] > 0); }
    void ShootDown(int shooter) { FireAt(shooter, kBomb, Wrecked); }
    // One bullet of `shooter`'s in the other's tank leaves it hurt but standing.
    void Wound(int shooter) {
        FireAt(shooter, kGun, [](const Value& tank) { return at(tank)[v::criticalhp] < 100; });
    }
    // A bomb of the other player's bursts on the barrel of `victim`'s tank, worn down by something
    // that is no weapon: its third bounce, there.
    void BurstOnTheBarrel(int victim) {
        const int speed = game.Global(g::room_speed).Int();
        {
            Frame frame("test", nullptr, nullptr);
            Value tank = TankOf(victim);
            at(tank)[v::criticalhp] = 4;
            Value cannon = at(tank)[v::tankcanon];
            Value x = at(cannon)[v::x], y = (Value(at(cannon)[v::bbox_top]) + at(cannon)[v::bbox_bottom]) / 2;
            const int bomb = ShotOnto(1 - victim, x, y);
            CallScriptIndex(si::__lf_scr_tankbomb_ricochet_explode, o::obj_tankbomb.index, bomb, x, y);
        }
        game.Step(2 * speed);
    }
    // A bomb of `shooter`'s throws the other's tank off the arena: it comes to the fall line.
    void BlownOff(int shooter) {
        Frame frame("test", nullptr, nullptr);
        Value tank = TankOf(1 - shooter);
        ShotOnto(shooter, at(tank)[v::x], at(tank)[v::y]);
        CallScriptIndex(si::__lf_scr_tankbomb_ricochet_explode, o::obj_tankbomb.index, shots - 1, at(tank)[v::x],
                        Value(at(tank)[v::y]) + 60);
        at(tank)[v::criticalhp] = 100;
        at(tank)[v::phy_position_y] = Value(global[g::room_height]) - 200;
    }

    GameHarness game;
    int device = -1;
    int shots = 1000;
};

TEST_F(ResultTally, CountsWhatEndedEachBattle) {
    ASSERT_TRUE(EnterArena(game, kOpeningArena));
    struct Battle {
        const char* how;
        void (ResultTally::*play)(int);
        int player;
    };
    const Battle battles[] = {
        {"the keyboard's player shoots the pad's tank down", &ResultTally::ShootDown, 0},
        {"a bomb of the keyboard's bursts on the pad's barrel", &ResultTally::BurstOnTheBarrel, 1},
        {"the pad's player shoots the keyboard's tank down", &ResultTally::ShootDown, 1},
        {"the clock, the pad's tank hurt", &ResultTally::Wound, 0},
        {"the clock, both unharmed", nullptr, 0},
        {"the pad's tank blown off the arena", &ResultTally::BlownOff, 0},
        {"the keyboard's player shoots the pad's tank down", &ResultTally::ShootDown, 0},
    };
    // The tally each battle leaves: wins, kills and tanks lost of the two players.
    const int wins[2] = {5, 1}, kills[2] = {4, 1}, lost[2] = {1, 4};
    bool result = false;
    for (const Battle& battle : battles) {
        SCOPED_TRACE(battle.how);
        ASSERT_FALSE(result) << "the match ended before this battle";
        ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
        const int arena = game.Global(g::room).Int();
        if (battle.play) (this->*battle.play)(battle.player);
        ASSERT_TRUE(ToTheRoundsEnd(arena)) << "the battle ran on";
        result = ResultPage();
        if (!result) {
            ASSERT_TRUE(game.StepToRoom(game.Global(g::gameroom).Int(), 5));
        }
    }
    ASSERT_TRUE(result) << "the fifth win ends the match";
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        EXPECT_EQ(Value(game.Global(g::victories)[p]).Int(), wins[p]);
        EXPECT_EQ(Value(game.Global(g::kills)[p]).Int(), kills[p]) << "kills";
        EXPECT_EQ(Value(game.Global(g::deaths)[p]).Int(), lost[p]) << "tanks lost";
    }

    // The panel as drawn, two seconds on: each row's label and the players' numbers on its line.
    game.Step(3 * game.Global(g::room_speed).Int());
    std::vector<gui_test::DrawnBox> texts;
    {
        gui_test::DrawnBoxes drawn;
        game.Step(1);
        texts = drawn.texts;
    }
    auto row = [&](const std::string& label) {
        std::vector<std::string> out;
        const gui_test::DrawnBox* at = nullptr;
        for (const gui_test::DrawnBox& t : texts)
            if (t.text == label) at = &t;
        if (!at) return out;
        std::map<double, std::string> byX;
        for (const gui_test::DrawnBox& t : texts)
            if (&t != at && t.top == at->top && t.left > at->right) byX[t.left] = t.text;
        for (const auto& [x, text] : byX) out.push_back(text);
        return out;
    };
    auto numbers = [](const int* n) { return std::vector<std::string>{std::to_string(n[0]), std::to_string(n[1])}; };
    EXPECT_EQ(row("victories"), numbers(wins));
    EXPECT_EQ(row("direct hits"), numbers(kills));
    EXPECT_EQ(row("tanks lost"), numbers(lost));
    EXPECT_EQ(game.Unannounced(), "");
}

// A battle ended by the keyboard's own bomb, burst on its own barrel: the tank is lost for its
// player and the battle won by the other, and the bomb scores no kill, for its own player least
// of all.
TEST_F(ResultTally, ATankLostToItsOwnBombScoresNoKill) {
    ASSERT_TRUE(EnterArena(game, kOpeningArena));
    ASSERT_TRUE(ReadyToBattle(game)) << "the battle never started";
    const int arena = game.Global(g::room).Int();
    {
        Frame frame("test", nullptr, nullptr);
        Value tank = TankOf(0);
        at(tank)[v::criticalhp] = 4;
        Value cannon = at(tank)[v::tankcanon];
        Value x = at(cannon)[v::x], y = (Value(at(cannon)[v::bbox_top]) + at(cannon)[v::bbox_bottom]) / 2;
        const int bomb = ShotOnto(0, x, y);
        CallScriptIndex(si::__lf_scr_tankbomb_ricochet_explode, o::obj_tankbomb.index, bomb, x, y);
    }
    ASSERT_TRUE(ToTheRoundsEnd(arena)) << "the battle ran on";
    auto row = [&](GlobalId tally) {
        return std::vector<int>{Value(game.Global(tally)[0]).Int(), Value(game.Global(tally)[1]).Int()};
    };
    EXPECT_EQ(row(g::deaths), std::vector<int>({1, 0})) << "tanks lost";
    EXPECT_EQ(row(g::kills), std::vector<int>({0, 0})) << "kills";
    EXPECT_EQ(row(g::victories), std::vector<int>({0, 1})) << "victories";
    EXPECT_EQ(game.Unannounced(), "");
}

}  // namespace tally
}  // namespace tank_test
