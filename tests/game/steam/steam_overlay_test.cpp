// The Steam overlay's pause: offline in a match it pauses the game and keeps the open time out of
// the round clock; elsewhere, and online, it pauses less; without Steam it never starts.
#include "game/players/player_room.h"

namespace steam_test {
namespace {

using namespace tsl;

constexpr int kRoom = 7;

// Puts a player into a running offline match and lets the test decide what
// steam_is_overlay_activated answers through the overlay field.
class SteamOverlay : public players_test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        // Held by a pointer so that it can be made after the game has started and removed before
        // the game is taken down.
        recorder = std::make_unique<CallRecorder>(
            std::vector<std::string>{"steam_is_overlay_activated"},
            std::map<std::string, CallRecorder::StandIn>{
                {"steam_is_overlay_activated", [this](const std::vector<Value>&) { return Value(overlay); }}});
        global[g::gameroom] = kRoom;
        global[g::gamemode] = "farfaraway";
        global[g::gameend] = 1;
        o::obj_control[v::visible] = 0;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        Join(0, 600, 1100, 1);
        global[g::racestart][0] = 0;
        global[g::pause] = 0;
        global[g::playerpause] = 0;
        global[g::pausetime] = 0;
        global[g::pausetimeset] = 0;
        // The start time is now and the paused time is 0, so the round clock begins at 0.
        global[g::starttime] = global[g::current_time];
        global[g::timing] = 1;
        game.Step(3);
    }
    void TearDown() override {
        recorder.reset();
        global[g::g_rpc_net_is_active] = 0;
        PlayerRoom::TearDown();
    }

    static double Passed() { return Value(global[g::passedtime]).Real(); }
    static Value Overlay() { return o::obj_control[v::steam_overlay]; }
    // One check of the controller's step, with the controller as self.
    static void Check() {
        // The script reads and writes the controller's own variables, so it has to run with
        // obj_control as self.
        TSL_WITH(o::obj_control) { s::scr_steam_overlay(); }
    }

    double overlay = 0;
    std::unique_ptr<CallRecorder> recorder;
};

TEST_F(SteamOverlay, OfflineInTheMatchTheRoundClockStandsWhileItIsOpen) {
    game.Step(3);
    const double running = Passed();
    game.Step(3);
    // Three steps are 100 ms, and thirty are 1000; the later checks use the same rate.
    ASSERT_NEAR(Passed(), running + 100, 1e-6) << "the race clock runs";

    // Set so that the check after the step can show the overlay stopping the replay.
    global[g::replay_playing] = 1;
    overlay = 1;
    game.Step(1);
    EXPECT_EQ(game.Global(g::pause), Value(1));
    EXPECT_EQ(game.Global(g::playerpause), Value(1));
    EXPECT_EQ(Overlay(), Value(1));
    EXPECT_EQ(game.Global(g::replay_playing), Value(0));
    // Taken after the step that opened the overlay. From here the paused time has to grow as fast
    // as the clock, which keeps the passed time still.
    const double stood = Passed();
    const Value before = game.Global(g::pausetime);
    game.Step(30);
    EXPECT_NEAR(Passed(), stood, 1e-6);
    EXPECT_NEAR(Value(game.Global(g::pausetime)).Real(), before.Real() + 1000, 1e-6) << "thirty steps of pause";
    EXPECT_EQ(b::instance_exists(o::obj_menu), Value(0)) << "the overlay opens no pause page";

    // The step that finds it closed resumes the game; the round clock goes on from where it stood.
    overlay = 0;
    // Runs the check alone, not a whole step, so the flags are read as the check leaves them and
    // no time passes in between.
    Check();
    EXPECT_EQ(game.Global(g::pause), Value(0));
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
    EXPECT_EQ(game.Global(g::unpause), Value(1));
    EXPECT_EQ(game.Global(g::pausetimeset), Value(0));
    EXPECT_EQ(Overlay(), Value(0));
    const Value paused = game.Global(g::pausetime);
    game.Step(30);
    EXPECT_EQ(game.Global(g::pausetime), paused) << "holds after";
    EXPECT_NEAR(Passed(), stood + 1000, 1e-6);
}

// One check with the overlay open, in each place it can be opened.
TEST_F(SteamOverlay, WhatItPausesDependsOnTheRoomAndOnlinePlay) {
    struct Case {
        const char* what;
        double answer;
        int gameroom;
        bool party, online;
        double pause, playerpause, steamOverlay, replay, pausetimeset;
    };
    // Pausing with playerpause and taking time out of the round go together, in the match room or
    // a party set-up, and only offline. The party case and the one after it share gameroom 6 and
    // differ only in partysetup_room. Online, the replay still stops. The answer -1 is not 0, yet
    // it must not count as open.
    const Case cases[] = {
        {"the match room", 1, kRoom, false, false, 1, 1, 1, 0, 1},
        {"a party set-up room", 1, 6, true, false, 1, 1, 1, 0, 1},
        {"another room", 1, 6, false, false, 1, 0, 1, 1, 0},
        {"the match room online", 1, kRoom, false, true, 1, 0, 1, 0, 0},
        {"without Steam", -1, kRoom, false, false, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::gameroom] = c.gameroom;
        global[g::partysetup_room][0] = c.party ? kRoom : 3;
        global[g::g_rpc_net_is_active] = c.online ? 1 : 0;
        // The case before leaves these flags changed, so each case sets them all again.
        global[g::pause] = 0;
        global[g::playerpause] = 0;
        global[g::pausetimeset] = 0;
        // A start value other than 0 shows whether the check resets the paused time.
        global[g::pausetime] = 250;
        global[g::replay_playing] = 1;
        o::obj_control[v::steam_overlay] = 0;
        overlay = c.answer;
        Check();
        EXPECT_EQ(game.Global(g::pause), Value(c.pause));
        EXPECT_EQ(game.Global(g::playerpause), Value(c.playerpause));
        EXPECT_EQ(Overlay(), Value(c.steamOverlay));
        EXPECT_EQ(game.Global(g::replay_playing), Value(c.replay));
        EXPECT_EQ(game.Global(g::pausetimeset), Value(c.pausetimeset));
        EXPECT_EQ(game.Global(g::pausetime), Value(250)) << "no time passed within the one check";
        game.Step(3);
        // Where the time is being left out, three steps add 100 ms: 250 becomes 350. Elsewhere it
        // stays at 250 although pause is set.
        EXPECT_EQ(game.Global(g::pausetime), Value(c.pausetimeset ? 350 : 250)) << "three steps later";
        // Closes the overlay and lets one step undo the pause before the next case.
        overlay = 0;
        game.Step(1);
    }
}

// On the title menu the controller's step pauses the game while the overlay is open, but there is
// no round whose time it could leave out; closing it lets the menu go on.
TEST(SteamOverlayOnTheTitle, ItPausesAndSetsTheFlagOnly) {
    GameHarness game;
    game.Seed(16);
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    Frame frame("test", nullptr, nullptr);
    double overlay = 1;
    CallRecorder calls({"steam_is_overlay_activated"},
                       {{"steam_is_overlay_activated", [&](const std::vector<Value>&) { return Value(overlay); }}});
    const Value pausetime = game.Global(g::pausetime);
    game.Step(5);
    EXPECT_EQ(game.Global(g::pause), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::steam_overlay), Value(1));
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
    EXPECT_EQ(game.Global(g::pausetimeset), Value(0));
    EXPECT_EQ(game.Global(g::pausetime), pausetime);
    overlay = 0;
    game.Step(1);
    EXPECT_EQ(game.Global(g::pause), Value(0));
    EXPECT_EQ(game.Get(o::obj_control, v::steam_overlay), Value(0));
    // Five steps with the overlay open and one with it closed.
    EXPECT_EQ(calls.Of("steam_is_overlay_activated").size(), 6u) << "once a step";
    EXPECT_EQ(b::instance_exists(o::obj_menu), Value(1));
}

}  // namespace
}  // namespace steam_test
