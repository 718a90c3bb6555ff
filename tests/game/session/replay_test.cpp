// The instant replay on the network controller's step: the master device's player starts and
// stops it with the replay key while a race runs, or early in a build phase; while it shows the
// game is paused and the time it shows is counted as pause time. A party set-up room holds the
// round logic back, so the phase the test sets stays as it is.
#include <memory>

#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

constexpr int kReplayRoom = 3;
constexpr int kReplayKey = 80;
constexpr double kBuildTime = 60;

class Replay : public SessionRpc {
protected:
    void SetUp() override {
        SessionRpc::SetUp();
        if (HasFatalFailure()) return;
        global[g::room] = kReplayRoom;
        ASSERT_TRUE(game.StepToRoom(kReplayRoom, 5));
        game.Step(1);
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        ASSERT_EQ(Value(global[g::kb_key_replay]), Value(kReplayKey));
        s::replay_init(64, 36, 4);
        global[g::allow_replays] = 1;
        global[g::buildtime] = kBuildTime;
        // The master device's player: a car on the first keyboard layout at the first start, away
        // from the start platform.
        global[g::master_player] = 0;
        global[g::playercount] = 1;
        global[g::playerpad][0] = 69;
        Value car = b::instance_create_layer(600, 1700, "instances", o::obj_player);
        global[g::player][0] = car;
        TSL_WITH(car) { s::scr_init_player(69, 1, 0); }
        Phase(true, false, 0);
    }
    void TearDown() override {
        frame.reset();
        SessionRpc::TearDown();
    }
    static void Phase(bool race, bool build, double turntime) {
        o::obj_control[v::race] = race ? 1 : 0;
        o::obj_control[v::build] = build ? 1 : 0;
        o::obj_control[v::turntime] = turntime;
    }
    // The replay key held for one frame.
    void PressReplay() {
        game.KeyDown(kReplayKey);
        game.Step(1);
        game.KeyUp(kReplayKey);
        game.Step(1);
    }
    // The surface at the head of the capture ring: it changes at every capture.
    static Value RingHead() { return s::qs_get(global[g::replay_frames], 0); }
    static double G(GlobalId var) { return Value(global[var]).Real(); }
    static double Now() { return Value(global[g::current_time]).Real(); }

    std::unique_ptr<Frame> frame;
};

// Started in a race, the replay pauses the game and counts its time as pause time; stopped, it
// unpauses and lets the round clock go on; the next replay starts a new interval from there.
TEST_F(Replay, TheReplayKeyInARacePausesAndCountsThePauseTime) {
    global[g::pausetime] = 250;
    Value head = RingHead();
    game.Step(1);
    EXPECT_NE(RingHead(), head) << "a picture captured every step";

    PressReplay();
    EXPECT_EQ(G(g::replay_playing), 1);
    EXPECT_EQ(G(g::replay_play_frame), 0);
    EXPECT_EQ(G(g::pause), 1);
    EXPECT_EQ(G(g::playerpause), 1);
    EXPECT_EQ(G(g::pausetimeset), 1);
    EXPECT_EQ(G(g::pausetimeprev), 250);
    const double start = G(g::pausestarttime);
    EXPECT_EQ(G(g::pausetime), 250 + (Now() - start));
    head = RingHead();
    game.Step(30);
    EXPECT_EQ(G(g::pausetime), 250 + (Now() - start));
    const double reached = G(g::pausetime);
    EXPECT_EQ(RingHead(), head) << "nothing captured while it shows";

    // 30 steps of the seeded clock are one second of the room's 30 frames a second.
    double before = G(g::pausetime);
    game.Step(30);
    EXPECT_EQ(G(g::pausetime), before + 1000);

    game.KeyDown(kReplayKey);
    game.Step(1);
    game.KeyUp(kReplayKey);
    EXPECT_EQ(G(g::replay_playing), 0);
    EXPECT_EQ(G(g::pause), 0);
    EXPECT_EQ(G(g::playerpause), 0);
    EXPECT_EQ(G(g::unpause), 1);
    EXPECT_EQ(G(g::pausetimeset), 0);
    const double stopped = G(g::pausetime);
    EXPECT_GE(stopped, reached + 1000);
    game.Step(30);
    EXPECT_EQ(G(g::pausetime), stopped) << "the account stops with the replay";

    PressReplay();
    EXPECT_EQ(G(g::replay_playing), 1);
    EXPECT_EQ(G(g::pausetimeprev), stopped) << "a new interval from the pause time reached";
    EXPECT_GT(G(g::pausestarttime), start);
}

// Outside a race the key acts only in a build phase whose turn has more than five seconds left of
// the build time.
TEST_F(Replay, TheKeyActsInARaceOrEarlyInABuildPhase) {
    struct Case {
        const char* what;
        bool race, build;
        double turntime;
        double playing;
    };
    const Case cases[] = {
        {"a race", true, false, 0, 1},
        {"a build phase just begun", false, true, kBuildTime, 1},
        {"a build phase, above build time - 5", false, true, kBuildTime - 4, 1},
        {"a build phase, at build time - 5", false, true, kBuildTime - 5, 0},
        {"neither phase", false, false, kBuildTime, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::replay_playing] = 0;
        global[g::pause] = 0;
        global[g::pausetimeset] = 0;
        Phase(c.race, c.build, c.turntime);
        PressReplay();
        EXPECT_EQ(o::obj_control[v::turntime], Value(c.turntime)) << "the phase stood";
        EXPECT_EQ(G(g::replay_playing), c.playing);
        EXPECT_EQ(G(g::pause), c.playing);
    }
}

// What the toggle leaves alone: with the replay off nothing runs; a pause already timed keeps its
// interval; without the master's player the key does nothing, but a replay showing still counts.
TEST_F(Replay, WhatTheToggleLeavesAlone) {
    {
        SCOPED_TRACE("replays not allowed");
        global[g::allow_replays] = 0;
        global[g::replay_playing] = 1;
        global[g::pausetimeset] = 1;
        global[g::pausestarttime] = 0;
        global[g::pausetimeprev] = 0;
        global[g::pausetime] = 400;
        Value head = RingHead();
        game.Step(30);
        PressReplay();
        EXPECT_EQ(G(g::pausetime), 400);
        EXPECT_EQ(RingHead(), head) << "nothing captured";
        EXPECT_EQ(G(g::replay_playing), 1) << "no toggle";
        global[g::allow_replays] = 1;
        global[g::replay_playing] = 0;
    }
    {
        SCOPED_TRACE("a pause interval already timed");
        global[g::pausetimeset] = 1;
        const double start = Now() - 500;
        global[g::pausestarttime] = start;
        global[g::pausetimeprev] = 100;
        global[g::pausetime] = 100;
        PressReplay();
        EXPECT_EQ(G(g::replay_playing), 1);
        EXPECT_EQ(G(g::pausestarttime), start);
        EXPECT_EQ(G(g::pausetimeprev), 100);
        EXPECT_EQ(G(g::pausetime), 100 + (Now() - start)) << "the replay's time added to it";
    }
    {
        SCOPED_TRACE("no master player instance");
        // The master device is the keyboard of slot 1, which has no player.
        global[g::master_player] = 1;
        global[g::playerpad][1] = 69;
        global[g::player][1] = -4;
        const double before = G(g::pausetime);
        game.Step(30);
        EXPECT_EQ(G(g::pausetime), before + 1000);
        PressReplay();
        EXPECT_EQ(G(g::replay_playing), 1) << "no toggle";
        EXPECT_EQ(G(g::pause), 1);
    }
}

}  // namespace
}  // namespace session_test
