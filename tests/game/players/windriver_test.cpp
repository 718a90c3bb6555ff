// The figure on the finish platform: its outcome, its pose's animation and when it goes.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game_code.h"
#include "harness/call_recorder.h"
#include "harness/game_harness.h"
#include "core/run.h"
#include "script/instance.h"

namespace {

using namespace tsl;

// Holds the game and the frame itself instead of using PlayerRoom, so that one test can call Begin
// many times and get a fresh game for each seed or case. There is no SetUp: a test must call Begin
// before anything else.
class WinDriver : public ::testing::Test {
protected:
    // The seeded game in the empty room, with a finish platform at (1000, 800) and nobody finished.
    void Begin(uint32_t seed, bool platform = true) {
        // Ends the previous game first. Assigning over the pointer alone would build the new
        // harness while the old one was still alive.
        End();
        game = std::make_unique<GameHarness>();
        game->Seed(seed);
        ASSERT_TRUE(game->Start()) << game->Error();
        // Waits at most 30 steps for room 1, so a start that hangs ends in the ASSERT on room 7
        // below instead of looping forever.
        for (int k = 0; k < 30 && game->Global(g::room) != Value(1); ++k) game->Step(1);
        game->Step(1);
        {
            // This frame lives only for the room change and is closed before the game steps again.
            Frame enter("test", nullptr, nullptr);
            global[g::room] = 7;
        }
        for (int k = 0; k < 5 && game->Global(g::room) != Value(7); ++k) game->Step(1);
        ASSERT_EQ(game->Global(g::room), Value(7));
        game->Step(1);
        // Stays open for the rest of the test, whose body calls the game's functions and reads its
        // globals directly.
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        if (platform) b::instance_create_layer(1000, 800, "instances", o::obj_platform_finish);
        // With three players, slots 0 to 2 are in the match and slot 3 is outside it, which one of
        // the outcome cases relies on.
        global[g::playercount] = 3;
        global[g::ratio] = 1;
        for (int i = 0; i < 4; ++i) {
            global[g::finished][i] = 0;
            global[g::temptime][i] = 0;
        }
    }
    // The frame goes before the game it was opened on. Calling this twice does no harm, as
    // resetting an empty pointer does nothing.
    void End() {
        frame.reset();
        game.reset();
    }
    void TearDown() override { End(); }

    // A car of player `nr` that has finished in `time`, and its figure, made as the finish makes it.
    static Value Finish(int nr, double time, int model = 3) {
        // The result is stored before the figure exists, so it is in place whenever the figure
        // looks at it.
        global[g::finished][nr] = 1;
        global[g::temptime][nr] = time;
        // Made well away from the platform at (1000, 800), so the figure's position shows whether
        // it moved there or stayed at (300, 500).
        Value car = Command_CreateInstance(300, 500, o::obj_player.index)->id;
        at(car)[v::playernr] = nr;
        at(car)[v::cartype] = model;
        at(car)[v::playerstate] = 3;  // a state that runs and draws nothing of its own
        Value figure = b::instance_create_depth(300, 500, -100, o::obj_windriver);
        // Car and figure are linked only after both exist, so the figure's create event has
        // already run before creator is set.
        at(car)[v::windriver] = figure;
        at(figure)[v::creator] = car;
        return figure;
    }
    static Value Get(const Value& id, VarId var) { return at(id)[var]; }
    static bool Exists(const Value& id) { return static_cast<bool>(Value(b::instance_exists(id))); }

    // Declared before the frame, so that even without End the frame is destroyed first.
    std::unique_ptr<GameHarness> game;
    std::unique_ptr<Frame> frame;
};

// Plays each of five seeds twice: the second run must repeat the first one's pose, and over all
// the seeds both 216 and 217 must turn up.
TEST_F(WinDriver, AWinnersPoseStandsOnTheFinishPlatformLoopsAndIsTheSeedsChoice) {
    std::set<double> seen;
    for (uint32_t seed : {3u, 4u, 5u, 6u, 7u}) {
        double first = 0;
        for (int run = 0; run < 2; ++run) {
            Begin(seed);
            Value figure = Finish(0, 30);
            EXPECT_EQ(Get(figure, v::x), Value(1000)) << "on the platform, not at the car";
            // The platform was placed at y 800, so the figure stands 48 above that point.
            EXPECT_EQ(Get(figure, v::y), Value(752));
            Value pose = Get(figure, v::sprite_index);
            ASSERT_TRUE(pose == 216 || pose == 217) << pose.Real();
            if (run == 0) first = pose.Real();
            else EXPECT_EQ(pose.Real(), first) << "seed " << seed;
            seen.insert(pose.Real());
        }
        // The second run's game is still running here. Its figure is looked up through the object,
        // since the loop's own variable is gone.
        Value figure = o::obj_windriver[v::id];
        game->Step(40);
        EXPECT_EQ(Get(figure, v::go), Value(1));
        EXPECT_EQ(Get(figure, v::win), Value(1));
        EXPECT_EQ(Get(figure, v::sprite_index), Value(first));
        EXPECT_EQ(Get(figure, v::image_speed), Value(1)) << "a winner's pose keeps looping";
    }
    EXPECT_EQ(seen.size(), 2u) << "both winner poses come up";
}

// Who else finished, and how fast, decides the pose at the first drawing; equal times both win.
TEST_F(WinDriver, OnlyABetterTimeOfAnotherFinishedPlayerMakesALoser) {
    // Player 0 finishes in 30 in every case; only the other player's time, finished flag and slot
    // vary.
    struct Case {
        const char* what;
        double otherTime;
        bool otherFinished;
        int otherPlayer;
        bool wins;
    } cases[] = {
        {"a better time", 20, true, 1, false},
        {"an equal time", 30, true, 1, true},
        {"a worse time", 40, true, 1, true},
        {"a better time, not finished", 20, false, 1, true},
        {"a better time of a player outside the match", 20, true, 3, true},
    };
    for (const Case& c : cases) {
        Begin(1);
        global[g::finished][c.otherPlayer] = c.otherFinished ? 1 : 0;
        global[g::temptime][c.otherPlayer] = c.otherTime;
        Value figure = Finish(0, 30);
        // One step brings the first drawing, which settles the outcome. Player 1 finished in 20
        // makes 30 a loser with sprite 218; at 30 or 40 player 0 wins.
        game->Step(1);
        EXPECT_EQ(Get(figure, v::win), Value(c.wins ? 1 : 0)) << c.what;
        if (!c.wins) EXPECT_EQ(Get(figure, v::sprite_index), Value(218)) << c.what;
        else EXPECT_NE(Get(figure, v::sprite_index), Value(218)) << c.what;
    }
}

TEST_F(WinDriver, ALosersPoseStopsOnItsLastFrameAndALaterFinisherChangesNothing) {
    Begin(2);
    global[g::finished][1] = 1;
    global[g::temptime][1] = 10;
    Value figure = Finish(0, 30);
    // Long enough for the loser's animation to run through and stop.
    game->Step(20);
    EXPECT_EQ(Get(figure, v::sprite_index), Value(218));
    EXPECT_EQ(Get(figure, v::image_speed), Value(0));
    // Frames count from 0, so the last index is one less than the number of frames.
    Value last = Value(b::sprite_get_number(218)) - 1;
    EXPECT_EQ(Get(figure, v::image_index), last);
    // The outcome is kept: the faster player's time going away does not make a winner.
    global[g::temptime][1] = 50;
    // Player 1 now has 50 against 30, so an outcome worked out again would turn win to 1.
    game->Step(3);
    EXPECT_EQ(Get(figure, v::sprite_index), Value(218));
    EXPECT_EQ(Get(figure, v::win), Value(0));
}

// The achievement needs all three at once: Steam running, a persona equal to the name of the car's
// player, and the achievement not yet held. Each of the last three cases breaks one of them.
TEST_F(WinDriver, ALoveCarShowsItsPoseOverThePrincessAndSetsTheAchievementOnlyForItsSteamUser) {
    struct Case {
        bool steam;
        const char* persona;
        bool already;
        bool sets;
    } cases[] = {
        {true, "player 2", false, true},
        {true, "someone", false, false},
        {true, "player 2", true, false},
        {false, "player 2", false, false},
    };
    for (const Case& c : cases) {
        Begin(4);
        global[g::finished][0] = 1;
        global[g::temptime][0] = 5;  // faster, yet the love car is no loser
        global[g::playername][1] = "player 2";
        CallRecorder spy({"draw_sprite_ext", "steam_initialised", "steam_get_persona_name", "steam_get_achievement",
                          "steam_set_achievement"},
                         {{"steam_initialised", [&](auto&) { return Value(c.steam); }},
                          {"steam_get_persona_name", [&](auto&) { return Value(c.persona); }},
                          {"steam_get_achievement", [&](auto&) { return Value(c.already); }},
                          {"steam_set_achievement", [&](auto&) { return Value(); }}});
        Value figure = Finish(1, 30, 100);
        game->Step(1);
        EXPECT_EQ(Get(figure, v::sprite_index), Value(219));
        EXPECT_EQ(Get(figure, v::princess), Value(1));
        std::vector<double> drawn;
        // Keeps only the figure's own drawings, in call order. The first argument is the sprite.
        for (const auto& call : spy.Of("draw_sprite_ext"))
            if (call.self == Get(figure, v::id).Real()) drawn.push_back(call.Arg(0));
        EXPECT_EQ(drawn, (std::vector<double>{220, 219})) << "the princess first, behind the driver";
        auto set = spy.Of("steam_set_achievement");
        EXPECT_EQ(set.size(), c.sets ? 1u : 0u) << c.steam << " " << c.persona << " " << c.already;
        if (!set.empty()) {
            EXPECT_EQ(set[0].args[0], Value("KISS_THE_PRINCESS"));
        }
        // Decided once: later drawings ask Steam nothing.
        spy.Clear();
        // The record was cleared just before, so any Steam call found now comes from these later
        // steps.
        game->Step(2);
        EXPECT_TRUE(spy.Of("steam_initialised").empty());
    }
}

// Two conditions are taken in turn: with the car gone but no player instance left the figure
// stays, and once another player exists it goes within a step.
TEST_F(WinDriver, GoesOnceItsCarIsGoneAndSomePlayerIsThere) {
    Begin(5);
    Value figure = Finish(0, 30);
    Value car = Get(figure, v::creator);
    game->Step(2);
    // The false skips the destroy event.
    b::instance_destroy(car, false);  // gone without its wreck: only its absence matters here
    game->Step(2);
    EXPECT_TRUE(Exists(figure)) << "no player instance: it stays, drawing nothing";
    Value other = b::instance_create_layer(100, 1000, "instances", o::obj_player);
    TSL_WITH(other) s::scr_init_player(69, 0, 1);
    game->Step(1);
    EXPECT_FALSE(Exists(figure));
}

// A mend: a room without a finish platform leaves the figure where it was made instead of
// stopping the game on the missing platform.
TEST_F(WinDriver, WithoutAFinishPlatformItStaysWhereItWasMade) {
    // No platform is made, so the figure must keep its creation point (300, 500), and go must
    // still reach 1 after a step.
    Begin(6, false);
    Value figure = Finish(0, 30);
    EXPECT_EQ(Get(figure, v::x), Value(300));
    EXPECT_EQ(Get(figure, v::y), Value(500));
    game->Step(1);
    EXPECT_EQ(Get(figure, v::go), Value(1));
}

}  // namespace
