// The build-or-retry vote: when the counts decide, what each outcome arms, the online votes as
// calls counted once per owner, and the hot-seat vote of the player in turn.
#include "turn_room.h"

namespace rounds_test {
namespace {

constexpr int kVoteSound = 141;

class Vote : public TurnRoom {
protected:
    void SetUp() override {
        TurnRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::loading_custom_level] = 0;
        global[g::playerpause] = 1;
        global[g::current_gameround] = 2;
        at(Control())[v::ffa_pl] = 1;
        Counts(0, 0);
    }
    static void Counts(double build, double retry) {
        at(Control())[v::buildvote] = build;
        at(Control())[v::retryvote] = retry;
        for (int i = 0; i < 4; ++i) at(Control())[v::vote][i] = 0;
    }
    static void Vote_() {
        AsControl([] { s::scr_vote_race_build(); });
    }
    // The key of an action held for one frame, then let go.
    void Tap(GlobalId binding) {
        int key = Value(global[binding]).Int();
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
        game.Step(1);
    }
    static bool Open() { return C(v::drawvote) == 1; }
};

TEST_F(Vote, WhenTheCountsDecide) {
    enum Outcome { kOpen, kBuild, kRetry };
    struct Case {
        const char* mode;
        double players, build, retry;
        Outcome outcome;
    };
    const Case cases[] = {
        {"farfaraway", 2, 1, 0, kBuild},    // half of two, rounded up
        {"farfaraway", 2, 0, 1, kOpen},
        {"farfaraway", 2, 1, 1, kBuild},    // a tie builds
        {"farfaraway", 3, 2, 0, kBuild},
        {"farfaraway", 3, 0, 2, kRetry},    // all but one
        {"farfaraway", 3, 1, 1, kOpen},
        {"farfaraway", 3, 0, 1, kOpen},
        {"alltogether", 4, 2, 0, kBuild},
        {"alltogether", 4, 0, 3, kRetry},
        {"alltogether", 4, 1, 2, kOpen},
        {"alltogether", 4, 0, 2, kOpen},
        {"alltogether", 4, 1, 3, kRetry},   // everybody voted
        {"hotseat", 4, 1, 0, kBuild},       // one vote decides
        {"hotseat", 4, 0, 1, kRetry},
        {"hotseat", 4, 1, 1, kBuild},
        {"hotseat", 4, 0, 0, kOpen},
        {"sp_campaign", 1, 1, 0, kOpen},    // no other mode decides here
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        global[g::playercount] = c.players;
        at(Control())[v::drawvote] = 1;
        Counts(c.build, c.retry);
        SetAlarm(0, -1);
        SetAlarm(1, -1);
        Vote_();
        const std::string name = std::string(c.mode) + " " + std::to_string((int)c.players) + " players, " +
                                 std::to_string((int)c.build) + " build " + std::to_string((int)c.retry) + " retry";
        EXPECT_EQ(Open(), c.outcome == kOpen) << name;
        EXPECT_EQ(Alarm(0), Value(c.outcome == kBuild ? 30 : -1)) << name;
        EXPECT_EQ(Alarm(1), Value(c.outcome == kRetry ? 30 : -1)) << name;
    }
}

// A retry gives every player the turn of this round again; a build clears only the loss of the
// player in turn. A start already running is kept, and the players' pause with it.
TEST_F(Vote, WhatTheOutcomesArm) {
    global[g::playercount] = 3;
    global[g::playerround] = Value::Array(3, 3, 3, 1);
    global[g::death] = Value::Array(1, 1, 1, 1);
    global[g::deathcount] = 2;
    at(Control())[v::raceturn] = 3;
    Counts(0, 2);
    Vote_();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Alarm(1), Value(30));
    EXPECT_EQ(global[g::playerpause], Value(0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(global[g::playerround][i], Value(i < 3 ? 2 : 1)) << i;
    EXPECT_EQ(C(v::raceturn), Value(0));
    EXPECT_EQ(global[g::death][1], Value(0));
    EXPECT_EQ(global[g::death][0], Value(1));
    EXPECT_EQ(global[g::deathcount], Value(0));

    global[g::playerpause] = 1;
    global[g::deathcount] = 2;
    SetAlarm(0, 12);
    Counts(2, 0);
    Vote_();
    EXPECT_EQ(Alarm(0), Value(12));
    EXPECT_EQ(global[g::playerpause], Value(1));
    EXPECT_EQ(global[g::death][0], Value(1));
    EXPECT_EQ(global[g::deathcount], Value(2)) << "a build keeps the round's losses for its own start";
}

// Online, each player votes once through a call; every peer counts the calls and decides alike.
TEST_F(Vote, OnlineVotesAreCountedOncePerPlayer) {
    Course(1);
    global[g::playercount] = 3;   // players 1 and 2 vote on other devices
    for (int i = 1; i < 3; ++i) global[g::playeruid][i] = 1;
    at(Control())[v::drawvote] = 1;
    global[g::timing] = 1;
    game.WaitForAudioGroups();
    Watch({"audio_play_sound"});
    Tap(g::kb_key_votebuild);
    EXPECT_TRUE(Open());
    EXPECT_EQ(global[g::timing], Value(0)) << "the race clock stops while the vote is up";
    EXPECT_EQ(C(v::buildvote), Value(1));
    EXPECT_EQ(C(v::vote)[0], Value(1));
    Tap(g::kb_key_votebuild);
    Tap(g::kb_key_voteretry);
    EXPECT_EQ(C(v::buildvote), Value(1)) << "a second vote of the same player";
    EXPECT_EQ(C(v::retryvote), Value(0));
    // Only the first vote went out, naming its player.
    ASSERT_EQ(sends->Of(si::__lf_scr_vote_race_build_).size(), 1u);
    EXPECT_EQ(sends->Of(si::__lf_scr_vote_race_build_)[0].args.size(), 1u);
    EXPECT_EQ(sends->Of(si::__lf_scr_vote_race_build_)[0].args[0], Value(0));
    EXPECT_TRUE(sends->Of(si::__lf_scr_vote_race_build_1).empty());
    ASSERT_EQ(Calls("audio_play_sound").size(), 1u);
    EXPECT_EQ(Calls("audio_play_sound")[0].Arg(0), kVoteSound);
    // Player 1's vote arrives from his peer: two of three want to build.
    s::__lf_scr_vote_race_build_(1);
    game.Step(1);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Alarm(0), Value(30));
}

// Only the peer that owns a player votes for him, and a call names one of the four players.
TEST_F(Vote, TheVoteBodiesCheckTheirCaller) {
    global[g::playercount] = 4;
    at(Control())[v::drawvote] = 1;
    global[g::playeruid] = Value::Array(1, 5, 1, 1);
    for (int body : {si::__lf_scr_vote_race_build_, si::__lf_scr_vote_race_build_1}) {
        EXPECT_EQ(Warnings(body, {1}), 1) << body << ": player 1 is another peer's";
        const std::vector<Value> misfits[] = {{}, {4}, {-1}, {0.5}, {"0"}, {0, 0}, {std::nan("")}};
        for (const std::vector<Value>& call : misfits) EXPECT_EQ(Warnings(body, call), 1) << body;
    }
    EXPECT_EQ(C(v::buildvote), Value(0));
    EXPECT_EQ(C(v::retryvote), Value(0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(C(v::vote)[i], Value(0)) << i;
    EXPECT_EQ(Warnings(si::__lf_scr_vote_race_build_1, {2}), 0);
    EXPECT_EQ(C(v::retryvote), Value(1));
}

// In hot seat the player in turn votes on this machine: no call, no flag, and his first vote
// decides; both actions in one frame tie, and the tie builds.
TEST_F(Vote, HotSeatVotesLocally) {
    global[g::gamemode] = "hotseat";
    Course(2);
    at(Control())[v::ffa_pl] = 1;
    at(Control())[v::drawvote] = 1;
    Tap(g::kb_key_voteretry);
    EXPECT_TRUE(sends->Of(si::__lf_scr_vote_race_build_).empty());
    EXPECT_TRUE(sends->Of(si::__lf_scr_vote_race_build_1).empty());
    EXPECT_EQ(C(v::vote)[1], Value(0));
    EXPECT_FALSE(Open());
    EXPECT_EQ(Alarm(1), Value(30));

    SetAlarm(1, -1);
    at(Control())[v::drawvote] = 1;
    Counts(0, 0);
    int build = Value(global[g::kb_key_votebuild]).Int(), retry = Value(global[g::kb_key_voteretry]).Int();
    game.KeyDown(build);
    game.KeyDown(retry);
    game.Step(1);
    EXPECT_EQ(C(v::buildvote), Value(1));
    EXPECT_EQ(C(v::retryvote), Value(1));
    game.Step(1);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Alarm(0), Value(30));
    EXPECT_EQ(Alarm(1), Value(-1));
}

}  // namespace
}  // namespace rounds_test
