// Readiness at the race start: the start action's release starts the race clock of the player in
// turn, through the start-signal body; the all-together race gets its countdown instead.
#include "round_room.h"

namespace rounds_test {
namespace {

class Readiness : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::timing] = 0;
        global[g::pause] = 1;
        global[g::unpause] = 0;
        global[g::racestart] = Value::Array(0, 0, 0, 0);
        global[g::playerpad][1] = players_test::kKeyboard;
        at(Control())[v::ffa_pl] = 1;
        SetAlarm(2, -1);
        key = Value(global[g::kb_key_start2]).Int();
    }
    // The start key held for a frame, then let go for one.
    void PressAndRelease() {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
        game.Step(1);
    }
    bool Started() const { return game.Global(g::timing) == Value(1); }
    int key = 0;
};

TEST_F(Readiness, OnlyAWaitingLocalPlayerStarts) {
    // Nobody waits at the start.
    PressAndRelease();
    EXPECT_FALSE(Started());
    // The player in turn drives on another machine: that machine sends the start.
    global[g::racestart][1] = 1;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_local_uid] = 5;
    global[g::playeruid][1] = 9;
    PressAndRelease();
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_FALSE(Started());
    EXPECT_EQ(game.Global(g::racestart)[1], Value(1));
    EXPECT_TRUE(sends->calls.empty());
}

TEST_F(Readiness, TheReleaseStartsTheRace) {
    global[g::racestart][1] = 1;
    // Holding the start action does nothing.
    game.KeyDown(key);
    game.Step(3);
    EXPECT_FALSE(Started());
    EXPECT_EQ(game.Global(g::pause), Value(1));
    game.KeyUp(key);
    game.Step(1);
    EXPECT_TRUE(Started());
    EXPECT_EQ(game.Global(g::racestart)[1], Value(0));
    EXPECT_EQ(game.Global(g::pause), Value(0));
    EXPECT_EQ(game.Global(g::unpause), Value(1));
    EXPECT_EQ(game.Global(g::starttime), game.Global(g::current_time));
    // The start body runs in the calls' own scope; the controller's step starts its turn clock.
    game.Step(1);
    EXPECT_EQ(Alarm(2), Value(1));
    EXPECT_EQ(game.Global(g::unpause), Value(0));
}

// The hot-seat start is local; a running turn clock keeps its count.
TEST_F(Readiness, HotSeatStartsLocally) {
    global[g::gamemode] = "hotseat";
    global[g::racestart][1] = 1;
    SetAlarm(2, 200);
    PressAndRelease();
    EXPECT_TRUE(Started());
    EXPECT_EQ(game.Global(g::racestart)[1], Value(0));
    EXPECT_GT(Alarm(2), Value(190));
}

// One countdown, and only once player 0 waits at the start and the match is not being left.
TEST_F(Readiness, TheAllTogetherCountdown) {
    global[g::gamemode] = "alltogether";
    auto timers = [] { return Value(b::instance_number(o::obj_togethermode_readytimer)).Int(); };
    global[g::racestart] = Value::Array(0, 1, 1, 1);
    AsControl([] { s::scr_check_player_ready(); });
    EXPECT_EQ(timers(), 0);
    global[g::racestart][0] = 1;
    at(Control())[v::quiting] = 1;
    AsControl([] { s::scr_check_player_ready(); });
    EXPECT_EQ(timers(), 0);
    at(Control())[v::quiting] = 0;
    global[g::starttogether] = 0;
    AsControl([] { s::scr_check_player_ready(); });
    AsControl([] { s::scr_check_player_ready(); });
    EXPECT_EQ(timers(), 1);
    EXPECT_EQ(global[g::starttogether], Value(1));
}

// A start signal from a peer names one of the four players, or it is ignored with one warning.
TEST_F(Readiness, TheStartBodyChecksItsPlayer) {
    const std::vector<Value> misfits[] = {{}, {4}, {-1}, {1.5}, {"1"}, {1, 2}, {std::nan("")}};
    for (const std::vector<Value>& call : misfits) {
        EXPECT_EQ(Warnings(si::__lf_scr_check_player_ready_, call), 1) << call.size();
        EXPECT_FALSE(Started());
    }
    // Without an instance of its own the body still starts the clock.
    s::__lf_scr_check_player_ready_(3);
    EXPECT_TRUE(Started());
}

}  // namespace
}  // namespace rounds_test
