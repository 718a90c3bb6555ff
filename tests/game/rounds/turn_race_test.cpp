// The turn-based race: how a turn ends (finish, lost car by the match rule, time up), where the
// player starts next and with which time, and what follows the turn: the next turn, the end of
// the game, the vote or the next build round.
#include <cmath>

#include "turn_room.h"

namespace rounds_test {
namespace {

class TurnRace : public TurnRoom {
protected:
    void SetUp() override {
        TurnRoom::SetUp();
        if (HasFatalFailure()) return;
        Course(2);
        global[g::current_gameround] = 1;
        global[g::playerround] = Value::Array(1, 1, 0, 0);
        global[g::startinitialized] = 1;
    }
    static Value Start(int i) { return Value::Array(global[g::startx][i], global[g::starty][i]); }
    static bool SameStart(int i, double x, double y) { return global[g::startx][i] == x && global[g::starty][i] == y; }
};

TEST_F(TurnRace, AFinishStartsTheNextTurnFourSecondsLater) {
    StartTurn();
    ASSERT_EQ(C(v::ffa_pl), Value(0));
    Go();
    game.Step(5);
    global[g::finished][0] = 1;
    global[g::temptime][0] = 12.5;
    WatchTurn();
    EXPECT_EQ(global[g::timing], Value(0));
    EXPECT_EQ(global[g::finishtime][0], Value(12.5));
    EXPECT_EQ(global[g::checkpointtime][0], Value(12.5));
    EXPECT_EQ(Alarm(1), Value(120));
    // The end is handled once: the time running out afterwards changes nothing.
    SetAlarm(1, 50);
    at(Control())[v::turntime] = 0;
    global[g::temptime][0] = 99;
    WatchTurn();
    EXPECT_EQ(Alarm(1), Value(50));
    EXPECT_EQ(global[g::finishtime][0], Value(12.5));
    SetAlarm(1, 120);
    game.Step(119);
    EXPECT_EQ(C(v::ffa_pl), Value(0));
    game.Step(1);
    EXPECT_EQ(C(v::ffa_pl), Value(1)) << "player 1's turn";
    EXPECT_EQ(global[g::racestart][1], Value(1));
}

// A finish and a loss in the same step count as a finish; a loss alone waits one second.
TEST_F(TurnRace, ALossWaitsASecond) {
    StartTurn();
    global[g::finished][0] = 1;
    global[g::death][0] = 1;
    WatchTurn();
    EXPECT_EQ(Alarm(1), Value(120));
    EXPECT_EQ(global[g::death][0], Value(0));
    global[g::finished][0] = 0;
    at(Control())[v::timeset] = 0;
    global[g::death][0] = 1;
    SetAlarm(1, -1);
    WatchTurn();
    EXPECT_EQ(Alarm(1), Value(30));
}

// Where a lost car restarts and with which time, by the match rule.
TEST_F(TurnRace, ALostCarByTheRule) {
    const double startX = Start1(v::x).Real(), startY = Start1(v::y).Real();
    struct Case {
        double rule, checkpoint;
        double x, y, carried, running;
        int timing;
    };
    const double kept = 7.25;
    const Case cases[] = {
        {-1, 2, kCheckpointX[2], kCourseY - 72, kept, kept, 1},   // keeps its checkpoint and its time
        {-1, 0, startX, startY, 0, 0, 0},                         // nothing passed: the start
        {1, 2, startX, startY, 0, 0, 0},                          // loses the checkpoint
        {0, 2, 111, 222, 3, kept, 1},                              // any other rule changes nothing
    };
    for (const Case& c : cases) {
        global[g::death_restart] = c.rule;
        at(Control())[v::ffa_pl] = 0;
        at(Control())[v::timeset] = 0;
        at(Control())[v::raceturn] = 1;
        global[g::mycheckpoint][0] = c.checkpoint;
        global[g::startx][0] = 111;
        global[g::starty][0] = 222;
        global[g::checkpointtime][0] = 3;
        global[g::temptime][0] = kept;
        global[g::timing] = 1;
        global[g::death][0] = 1;
        SetAlarm(1, -1);
        WatchTurn();
        EXPECT_TRUE(SameStart(0, c.x, c.y)) << "rule " << c.rule << " at " << c.checkpoint << ": "
                                            << Value(global[g::startx][0]).Real() << ", " << Value(global[g::starty][0]).Real();
        EXPECT_EQ(global[g::checkpointtime][0], Value(c.carried)) << c.rule;
        EXPECT_EQ(global[g::temptime][0], Value(c.running)) << c.rule;
        EXPECT_EQ(global[g::timing], Value(c.timing)) << c.rule;
        EXPECT_EQ(Alarm(1), Value(30)) << "the turn is over either way; rule " << c.rule;
        EXPECT_EQ(global[g::death][0], Value(0)) << c.rule;
    }
}

// Losing the checkpoint takes the player's light back to the start position.
TEST_F(TurnRace, TheLostCheckpointsLightGoesBack) {
    auto list = [](const Value& point, VarId var) {
        std::vector<double> out;
        Value l = at(point)[var];
        for (Value i = 0; i < s::qs_list_size(l); ++i) out.push_back(s::qs_list_find_value(l, i).Real());
        return out;
    };
    // Player 1 has passed checkpoint 2; player 0 waits at the start.
    TSL_WITH(Player(1)) { s::scr_checkpoint(points[1]); }
    TSL_WITH(Player(1)) { s::scr_checkpoint(points[2]); }
    ASSERT_EQ(global[g::mycheckpoint][1], Value(2));
    ASSERT_EQ(list(points[2], v::positionlist), (std::vector<double>{1}));
    global[g::death_restart] = 1;
    at(Control())[v::ffa_pl] = 1;
    at(Control())[v::raceturn] = 1;
    global[g::death][1] = 1;
    WatchTurn();
    EXPECT_EQ(global[g::mycheckpoint][1], Value(0));
    EXPECT_TRUE(list(points[2], v::positionlist).empty());
    EXPECT_TRUE(list(points[2], v::lightlist).empty());
    EXPECT_EQ(at(points[2])[v::curlight], Value(0));
    EXPECT_EQ(list(points[0], v::positionlist), (std::vector<double>{0, 1}));
    EXPECT_EQ(list(points[0], v::lightlist), (std::vector<double>{100, 101}));
    EXPECT_EQ(at(points[0])[v::curlight], Value(2));
}

// A car lost past checkpoint 2 under rule -1 starts its next turn 72 above it, with its time.
TEST_F(TurnRace, TheNextTurnStartsWhereTheLastEnded) {
    StartTurn();
    Go();
    global[g::mycheckpoint][0] = 2;
    global[g::temptime][0] = 9.5;
    global[g::death][0] = 1;
    WatchTurn();
    // Player 1 drives his turn; then the retry gives player 0 his turn again.
    game.Step(30);
    ASSERT_EQ(C(v::ffa_pl), Value(1));
    global[g::playerround] = Value::Array(1, 1, 0, 0);
    StartTurn();
    ASSERT_EQ(C(v::ffa_pl), Value(0));
    Value car = Player(0);
    EXPECT_EQ(at(car)[v::x], Value(kCheckpointX[2]));
    EXPECT_EQ(at(car)[v::y], Value(kCourseY - 72));
    EXPECT_EQ(global[g::checkpointtime][0], Value(9.5));
}

// Time up: the driving peer sends where the player starts next; the others wait for it.
TEST_F(TurnRace, TimeUp) {
    at(Control())[v::raceturn] = 1;
    at(Control())[v::ffa_pl] = 0;
    global[g::mycheckpoint][0] = 1;
    global[g::temptime][0] = 20;
    at(Control())[v::turntime] = 0;
    WatchTurn();
    EXPECT_TRUE(SameStart(0, kCheckpointX[1], kCourseY - 72));
    EXPECT_EQ(global[g::checkpointtime][0], Value(20));
    EXPECT_EQ(Alarm(1), Value(30));

    // Nothing passed: back to the start without a time.
    at(Control())[v::timeset] = 0;
    SetAlarm(1, -1);
    global[g::mycheckpoint][0] = 0;
    global[g::timing] = 1;
    WatchTurn();
    EXPECT_TRUE(SameStart(0, Start1(v::x).Real(), Start1(v::y).Real()));
    EXPECT_EQ(global[g::checkpointtime][0], Value(0));
    EXPECT_EQ(global[g::temptime][0], Value(0));
    EXPECT_EQ(global[g::timing], Value(0));

    // The restart points went to every peer.
    std::vector<players_test::SentCall> sent = sends->Of(si::__lf_scr_switch_rounds_and_turns_ffa_race_2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args[0], Value(20));
    EXPECT_EQ(sent[0].args[1], Value(kCheckpointX[1]));
    EXPECT_EQ(sent[0].args[2], Value(kCourseY - 72));
    EXPECT_EQ(sent[1].args[0], Value(-1));
    sends->calls.clear();

    // Player 0 drives on another peer: the end is marked handled, and nothing else happens here.
    at(Control())[v::timeset] = 0;
    SetAlarm(1, -1);
    global[g::startx][0] = 5;
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 7;
    WatchTurn();
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(C(v::timeset), Value(1));
    EXPECT_EQ(global[g::startx][0], Value(5));
    EXPECT_EQ(Alarm(1), Value(-1));
    EXPECT_TRUE(sends->calls.empty());
}

// After the last turn of the round.
TEST_F(TurnRace, TheEndOfTheRaceRound) {
    enum Outcome { kNextTurn, kGameOver, kVote, kBuild };
    struct Case {
        const char* what;
        double raceturn, round;
        double finished0, cp0, cp1;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a finish before the last turn", 1, 1, 1, 0, 0, kNextTurn},
        {"a finisher after the last turn", 2, 1, 1, 0, 0, kGameOver},
        {"the last round, nobody at the finish", 2, 3, 0, 1, 2, kGameOver},
        {"everybody at checkpoint 1", 2, 1, 0, 1, 1, kVote},
        {"everybody at the start after round 0", 2, 1, 0, 0, 0, kVote},
        {"everybody at the start in round 0", 2, 0, 0, 0, 0, kBuild},
        {"different checkpoints", 2, 1, 0, 2, 1, kBuild},
    };
    for (const Case& c : cases) {
        global[g::gameend] = 0;
        if (b::instance_exists(o::obj_game_summary)) b::instance_destroy(o::obj_game_summary);
        at(Control())[v::drawvote] = 0;
        at(Control())[v::ffa_pl] = 1;
        at(Control())[v::raceturn] = c.raceturn;
        global[g::current_gameround] = c.round;
        global[g::finished] = Value::Array(c.finished0, 0, 0, 0);
        global[g::mycheckpoint] = Value::Array(c.cp0, c.cp1, 0, 0);
        for (int n : {0, 1}) SetAlarm(n, -1);
        EndTurn();
        EXPECT_EQ(Alarm(1), Value(c.outcome == kNextTurn ? 30 : -1)) << c.what;
        EXPECT_EQ(global[g::gameend], Value(c.outcome == kGameOver ? 1 : 0)) << c.what;
        EXPECT_EQ(Value(b::instance_exists(o::obj_game_summary)), Value(c.outcome == kGameOver)) << c.what;
        EXPECT_EQ(C(v::drawvote), Value(c.outcome == kVote ? 1 : 0)) << c.what;
        EXPECT_EQ(Alarm(0), Value(c.outcome == kBuild ? 30 : -1)) << c.what;
    }
}

// Before the vote or the build round the parked cars stand at their starts again.
TEST_F(TurnRace, TheParkedCarsGoBackToTheirStarts) {
    const Value parked = global[g::playerdummy][0];
    global[g::playerdummy][1] = parked;
    TSL_WITH(parked) { b::instance_destroy(); }
    global[g::startx] = Value::Array(900, 1900, 0, 0);
    global[g::starty] = Value::Array(800, 700, 0, 0);
    global[g::checkpoint_r] = Value::Array(-1, -1, -1, -1);
    global[g::cp_position] = Value::Array(0, 1, 2, 3);
    at(Control())[v::raceturn] = 2;
    at(Control())[v::ffa_pl] = 1;
    EndTurn();
    // One parked car was made for player 0; player 1's, of the same kind, moves it and faces it.
    ASSERT_EQ(Value(b::instance_number(parked)), Value(1));
    Value car = b::instance_find(parked, 0);
    EXPECT_EQ(at(car)[v::x], Value(1900 - 60));
    EXPECT_EQ(at(car)[v::y], Value(700));
    EXPECT_EQ(at(car)[v::image_xscale], Value(-1));
}

// Calls from peers: what does not fit is ignored with one warning and changes nothing.
TEST_F(TurnRace, TheTurnBodiesCheckTheirArguments) {
    struct Case {
        int body;
        std::vector<Value> call;
    };
    const Case cases[] = {
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_, {}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_, {4, 1}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_, {0, "1"}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_, {0, std::nan("")}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_, {0, 1, 2}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_2, {1, 2}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_2, {1, "x", 2}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_2, {1, 2, INFINITY}},
        {si::__lf_scr_switch_rounds_and_turns_ffa_race_end_, {1}},
    };
    at(Control())[v::raceturn] = 2;
    for (const Case& c : cases) EXPECT_EQ(Warnings(c.body, c.call), 1) << c.body << " with " << c.call.size();
    EXPECT_EQ(global[g::finishtime][0], Value(0));
    EXPECT_EQ(Alarm(0), Value(-1));
    EXPECT_FALSE(b::instance_exists(o::obj_game_summary));
    // What fits is taken.
    EXPECT_EQ(Warnings(si::__lf_scr_switch_rounds_and_turns_ffa_race_, {1, 14}), 0);
    EXPECT_EQ(global[g::finishtime][1], Value(14));
    EXPECT_EQ(Warnings(si::__lf_scr_switch_rounds_and_turns_ffa_race_end_, {}), 0);
    EXPECT_TRUE(b::instance_exists(o::obj_game_summary));
}

}  // namespace
}  // namespace rounds_test
