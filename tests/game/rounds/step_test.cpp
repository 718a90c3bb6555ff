// The controller's step: the match clock and its display, the turn clock after a pause, the vote
// in place of the dispatcher; and the dispatcher's decisions by mode and round state.
#include <cmath>
#include <string>

#include "harness/call_recorder.h"
#include "harness/pending_script.h"
#include "round_room.h"

namespace rounds_test {
namespace {

class Step : public RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::pause] = 0;
        global[g::unpause] = 0;
        global[g::gameend] = 0;
    }
    // A build phase every player has finished: the dispatcher arms the race start.
    static void BuildDone(int players) {
        at(Control())[v::race] = 0;
        at(Control())[v::build] = 1;
        at(Control())[v::turntime] = 30;
        global[g::playercount] = players;
        global[g::ready] = players;
        SetAlarm(1, -1);
    }
    static void Dispatch() {
        AsControl([] { s::scr_switch_rounds_and_turns_new(); });
    }
};

// A race start through the start signal, then 30 frames at 30 a second: one second of match time.
TEST_F(Step, TheMatchClockFollowsTheFrames) {
    global[g::pausetime] = 0;
    s::__lf_scr_check_player_ready_(0);
    EXPECT_EQ(global[g::timing], Value(1));
    game.Step(30);
    EXPECT_EQ(game.Global(g::passedtime), Value(1000));
    EXPECT_EQ(game.Get(o::obj_control, v::secs), Value(1));
    // Paused time is left out; a stopped clock keeps its reading.
    global[g::pausetime] = 250;
    game.Step(3);
    EXPECT_EQ(game.Global(g::passedtime), Value(850));
    global[g::timing] = 0;
    game.Step(3);
    EXPECT_EQ(game.Global(g::passedtime), Value(850));
}

// The race clock from the match time, and the text the HUD makes of it: the hundredths are
// rounded, and the last 5 ms of a second carry into the next second (and minute), so the clock
// never shows three digits of hundredths; a reading in seconds is the rounded time.
TEST_F(Step, TheClockDisplay) {
    struct Case {
        double passed, mins, secs, msecs;
        const char* text;
    };
    const Case cases[] = {
        {83456, 1, 23, 46, "01:23:46"},
        {0, 0, 0, 0, "00:00:00"},
        {3600000 + 1004, 60, 1, 0, "060:01:00"},
        {40994, 0, 40, 99, "00:40:99"},
        {40995, 0, 41, 0, "00:41:00"},           // 99.5 hundredths round up
        {40999.9, 0, 41, 0, "00:41:00"},
        {59996, 1, 0, 0, "01:00:00"},            // into the next minute
        {119999, 2, 0, 0, "02:00:00"},
        {3599996, 60, 0, 0, "060:00:00"},
        {1005, 0, 1, 0, "00:01:00"},             // half a hundredth to the even one
        {9996, 0, 10, 0, "00:10:00"},
    };
    global[g::timing] = 0;
    for (const Case& c : cases) {
        global[g::passedtime] = c.passed;
        Run(k::ev_step, 0);
        EXPECT_EQ(C(v::mins), Value(c.mins)) << c.passed;
        EXPECT_EQ(C(v::secs), Value(c.secs)) << c.passed;
        EXPECT_EQ(C(v::msecs), Value(c.msecs)) << c.passed;
        const double reading = (C(v::mins) * 60 + C(v::secs) + C(v::msecs) / 100).Real();
        // The runtime rounds halves to even, as nearbyint does.
        EXPECT_NEAR(reading, std::nearbyint(c.passed / 10) / 100, 1e-9) << c.passed;
        std::string text;
        {
            at(Control())[v::race] = 1;
            CallRecorder drawn({"draw_text"});
            AsControl([] { s::scr_gui_race_time(); });
            for (const RecordedCall& d : drawn.calls)
                if (d.args.size() > 2 && d.args[2].IsString() && std::string(d.args[2].Text()).find(':') != std::string::npos)
                    text = d.args[2].Text();
            at(Control())[v::race] = 0;
        }
        EXPECT_EQ(text, c.text) << c.passed;
    }
}

TEST_F(Step, TheTurnClockAfterAPause) {
    global[g::timing] = 0;
    // A running clock keeps its count; the request is cleared all the same.
    global[g::unpause] = 1;
    SetAlarm(2, 17);
    Run(k::ev_step, 0);
    EXPECT_EQ(Alarm(2), Value(17));
    EXPECT_EQ(global[g::unpause], Value(0));
    // An idle one ticks on the next frame.
    global[g::unpause] = 1;
    SetAlarm(2, -1);
    Run(k::ev_step, 0);
    EXPECT_EQ(Alarm(2), Value(1));
    // In the all-together race not while player 0 waits at the start.
    global[g::gamemode] = "alltogether";
    global[g::racestart] = Value::Array(1, 0, 0, 0);
    global[g::unpause] = 1;
    SetAlarm(2, -1);
    Run(k::ev_step, 0);
    EXPECT_EQ(Alarm(2), Value(-1));
    EXPECT_EQ(global[g::unpause], Value(0));
    // While the match clock runs, an idle turn clock is restarted a second on.
    global[g::racestart] = Value::Array(0, 0, 0, 0);
    global[g::timing] = 1;
    Run(k::ev_step, 0);
    EXPECT_EQ(Alarm(2), Value(30));
}

// While the vote is open it runs in place of the dispatcher, and the readiness check runs in both.
TEST_F(Step, TheVoteReplacesTheDispatcher) {
    MatchHere();
    global[g::timing] = 0;
    BuildDone(2);
    at(Control())[v::drawvote] = 1;
    Unwritten("scr_vote_race_build");
    Run(k::ev_step, 0);
    EXPECT_EQ(Alarm(1), Value(-1));
    at(Control())[v::drawvote] = 0;
    Run(k::ev_step, 0);
    EXPECT_EQ(Alarm(1), Value(15));
    // In a party set-up room the round logic waits.
    MakePartyRoom();
    BuildDone(2);
    Run(k::ev_step, 0);
    EXPECT_EQ(Alarm(1), Value(-1));
}

TEST_F(Step, NoRoundsOutsideTheMatchRoom) {
    global[g::gameroom] = 9;
    BuildDone(2);
    Dispatch();
    EXPECT_EQ(Alarm(1), Value(-1));
    MatchHere();
    Dispatch();
    EXPECT_EQ(Alarm(1), Value(15));
}

// With the match over no mode acts: no race script, no race start.
TEST_F(Step, AnEndedMatchStopsEveryMode) {
    MatchHere();
    global[g::gameend] = 1;
    for (const char* mode : {"farfaraway", "alltogether", "hotseat", "sp_campaign", "tank"}) {
        global[g::gamemode] = mode;
        global[g::tankgame] = std::string(mode) == "tank" ? 1 : 0;
        BuildDone(2);
        global[g::ready] = 1;
        at(Control())[v::turntime] = 0;
        Dispatch();
        EXPECT_EQ(Alarm(1), Value(-1)) << mode;
        at(Control())[v::race] = 1;
        Dispatch();
    }
}

// The race starts half a second after the last player is ready, and waiting does not push it back.
TEST_F(Step, TheLastReadyPlayerArmsTheRaceOnce) {
    MatchHere();
    BuildDone(3);
    global[g::ready] = 2;
    Dispatch();
    EXPECT_EQ(Alarm(1), Value(-1));
    global[g::ready] = 3;
    Dispatch();
    EXPECT_EQ(Alarm(1), Value(15));
    SetAlarm(1, 4);
    Dispatch();
    EXPECT_EQ(Alarm(1), Value(4));
    // A faster room gives half of its own speed.
    SetAlarm(1, -1);
    global[g::room_speed] = 60;
    Dispatch();
    EXPECT_EQ(Alarm(1), Value(30));
    global[g::room_speed] = 30;
}

// Time up ends the build phase in every mode; hot seat ends the builder's turn instead.
TEST_F(Step, TimeUpByMode) {
    MatchHere();
    struct Case {
        const char* mode;
        double tank;
        const char* unwritten;   // what the mode runs first, not written yet
        double alarm;
    };
    const Case cases[] = {
        {"farfaraway", 0, nullptr, 15},  {"alltogether", 0, nullptr, 15},
        {"tank", 1, nullptr, 15},        {"sp_campaign", 0, "scr_save_sp_track_json", 15},
        {"hotseat", 0, "scr_switch_rounds_and_turns_hs_build_end", -1},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        global[g::tankgame] = c.tank;
        global[g::startbuild] = 0;
        BuildDone(2);
        global[g::ready] = 0;
        at(Control())[v::turntime] = 0;
        if (c.unwritten && harness::Pending(c.unwritten)) Unwritten(c.unwritten);
        Dispatch();
        EXPECT_EQ(Alarm(1), Value(c.alarm)) << c.mode;
    }
    // The campaign closes its build phase: the drivers go, the race follows in the same room.
    EXPECT_EQ(C(v::afterbuild_sp), Value(1));
    EXPECT_EQ(C(v::loading), Value(1));
}

// The campaign's build phase ends at exactly one ready player, or at time up.
TEST_F(Step, TheCampaignWantsExactlyOneReady) {
    MatchHere();
    global[g::gamemode] = "sp_campaign";
    global[g::startbuild] = 0;
    BuildDone(2);
    global[g::ready] = 2;
    Dispatch();
    EXPECT_EQ(Alarm(1), Value(-1));
    EXPECT_EQ(C(v::afterbuild_sp), Value(0));
    // A level that began with its build phase runs its race script every step: its race is over at
    // once, and in this level without a build phase the failed run tries the level again.
    global[g::startbuild] = 1;
    for (GlobalId a : {g::finished, g::death, g::temptime, g::checkpointtime, g::finishtime, g::timeraced,
                       g::stopcamfollow, g::mycheckpoint, g::playerbuildround, g::stars})
        global[a] = Value::Array(0, 0, 0, 0);
    at(Control())[v::tryagain] = 0;
    Value retries = global[g::retries];
    Dispatch();
    EXPECT_EQ(C(v::tryagain), Value(1));
    EXPECT_EQ(global[g::retries], retries + 1);
}

// Each mode's race script runs while its race does; the tank game's victory check runs twice a
// step, once here and once by the step itself.
TEST_F(Step, RaceScriptsByMode) {
    MatchHere();
    at(Control())[v::race] = 1;
    at(Control())[v::build] = 0;
    // Player 0 alone. The all-together and hot-seat scripts see player 0 just past the finish and
    // record it; the turn-based one sees player 0's turn go on (not finished, not lost, time left).
    global[g::playercount] = 1;
    for (GlobalId a : {g::death, g::doneracing, g::time_check, g::mycheckpoint, g::temptime, g::checkpointtime,
                       g::finishtime})
        global[a] = Value::Array(0, 0, 0, 0);
    struct Case {
        const char* mode;
        const char* script;
        double finished;     // player 0's finish flag
        const VarId* mark;   // what the written script sets to 1 (none: not looked at)
    };
    const Case cases[] = {{"farfaraway", "scr_switch_rounds_and_turns_ffa_race", 0, nullptr},
                          {"alltogether", "scr_check_race_end_togehtermode", 1, &v::playersdone},
                          {"hotseat", "scr_switch_rounds_and_turns_hs_race", 1, &v::timeset}};
    global[g::timing] = 0;
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        global[g::gameend] = 0;
        global[g::finished] = Value::Array(c.finished, 0, 0, 0);
        global[g::death] = Value::Array(0, 0, 0, 0);
        at(Control())[v::ffa_pl] = 0;
        at(Control())[v::turntime] = 30;
        at(Control())[v::playersdone] = 0;
        at(Control())[v::timeset] = 0;
        at(Control())[v::raceturn] = 0;
        // The scripts looked at record player 0 just past the finish; the turn-based one sees the
        // turn go on.
        global[g::finished] = c.mark ? Value::Array(1, 0, 0, 0) : Value::Array(0, 0, 0, 0);
        const bool pending = harness::Pending(c.script);
        if (pending) Unwritten(c.script);
        Dispatch();
        if (!pending && c.mark) {
            EXPECT_EQ(C(*c.mark), Value(1)) << c.mode;
        }
    }
    global[g::gameend] = 0;
    global[g::gamemode] = "tank";
    global[g::tankgame] = 1;
    global[g::racestart] = Value::Array(0, 0, 0, 0);
    Unwritten("scr_check_victory");
    Unwritten("scr_check_victory");
    Run(k::ev_step, 0);
}

}  // namespace
}  // namespace rounds_test
