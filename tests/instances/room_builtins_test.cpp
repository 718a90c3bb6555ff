// Room and game control: room changes and their fatal errors, the game's restart with its defaults,
// game end, the game speed, and the recursion limit of events.
#include <string>
#include <vector>

#include "core/random.h"
#include "core/run.h"
#include "core/runner.h"
#include "game_builtins_support.h"
#include "script/builtin_variables.h"

using namespace game_builtins_test;

namespace {

// Drives room changes, restart, game end and game speed, and checks the state they leave behind.
// The room and game builtins called here store a request in New_Room, and the next Step of the
// harness carries it out, so tests look at the request first and at the running room or the
// stopped game afterwards. The event functions report through file-level variables, which a test
// resets before it starts its game because Create events already run during the start.
struct CreateSeen {
    int32_t score, transition;
    uint32_t draw;
};
std::vector<CreateSeen> g_seen;
int g_steps = 0, g_endSteps = 0, g_gameEndCode = 0;

// The values are recorded before they are overwritten, so the second record shows whether a
// restart put the defaults back. The draw is recorded to compare the random sequence of both
// starts.
void restart_create(CInstance*, CInstance*) {
    g_seen.push_back({g_GameValues.score, g_TransitionKind, Random_Next()});
    g_GameValues.score = 50;
    g_TransitionKind = 7;
}

// Performs its own step event again, from inside itself.
void recursive_step(CInstance* self, CInstance*) {
    // Counted before the nested call, so the total is the number of entries. Nothing here ends the
    // recursion; the runner's depth limit does.
    ++g_steps;
    Call(self, "event_perform", {3, 0});
}
void counting_end_step(CInstance*, CInstance*) { ++g_endSteps; }
void bad_room_step(CInstance* self, CInstance*) {
    ++g_steps;
    Call(self, "room_goto", {99});
}
void game_end_code(CInstance*, CInstance*) {
    // Counted before the nested game_end, so a second run of this code would show in the count.
    ++g_gameEndCode;
    // A game_end from the game-end code itself only stores its exit code.
    Call(nullptr, "game_end", {3});
}

// Three rooms in the order 0, 1, 2, each with one obj_c.
datafile::GameDesc ThreeRooms(GameHarness& h) {
    datafile::GameDesc game;
    game.objects = {Object("obj_c")};
    // The objects must be in the description by now, as binding connects the harness's event
    // functions to them.
    h.BindEvents(game);
    for (int r = 0; r < 3; ++r) {
        datafile::RoomDesc room;
        room.name = "room" + std::to_string(r);
        room.instances = {At(0)};
        game.rooms.push_back(room);
    }
    return game;
}

}  // namespace

TEST(RoomBuiltins, RestartStartsFromTheGameDefaultsAndTheSameRandomNumbers) {
    g_seen.clear();
    GameHarness h{{"tsl_Object_obj_c_Create_0", nullptr, restart_create}};
    datafile::GameDesc game = ThreeRooms(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_GameValues.score, 50);
    EXPECT_EQ(g_TransitionKind, 7);
    CInstance* c = Run_Room->active.first;
    Call(c, "game_restart");
    // The call only leaves a request; the second Create comes with the Step below.
    EXPECT_EQ(New_Room, ROOM_CHANGE_RESTART);
    h.Step(1);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].score, 0);
    EXPECT_EQ(g_seen[1].transition, 0);
    // An equal first draw means the generator was back at its starting state before Create ran.
    EXPECT_EQ(g_seen[1].draw, g_seen[0].draw);
    EXPECT_EQ(g_GameValues.lives, -1);
    EXPECT_EQ(g_GameValues.cursorSprite, -1);
    EXPECT_TRUE(h.Running());
    h.Finish();
}

TEST(RoomBuiltins, RoomOrderQueriesAndChanges) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = ThreeRooms(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* c = Run_Room->active.first;
    struct Case { const char* builtin; int room; double expected; };
    const Case cases[] = {
        {"room_next", 0, 1}, {"room_next", 1, 2}, {"room_next", 2, -1}, {"room_next", 7, -1},
        {"room_previous", 2, 1}, {"room_previous", 0, -1}, {"room_previous", -3, -1},
    };
    // These queries work from the room passed in, not the running one, and give -1 at either end
    // of the order and for rooms outside it.
    for (const Case& k : cases) EXPECT_EQ(CallReal(c, k.builtin, {k.room}), k.expected) << k.builtin << " " << k.room;
    EXPECT_EQ(CallReal(c, "transition_exists", {3}), -1);
    EXPECT_EQ(CallReal(c, "transition_define", {3, "x"}), -1);

    Call(c, "room_goto_next");
    EXPECT_EQ(New_Room, 1);
    h.Step(1);
    EXPECT_EQ(Run_RoomIndex, 1);
    // The earlier pointer belonged to the room just left, so the instance is fetched again.
    c = Run_Room->active.first;
    Call(c, "room_goto", {2});
    Call(c, "room_restart");   // the last code set wins
    EXPECT_EQ(New_Room, 1);
    // The pending room has gone from 2 to 1 and now becomes 0, the one before the running room 1.
    Call(c, "room_goto_previous");
    h.Step(1);
    EXPECT_EQ(Run_RoomIndex, 0);
    h.Finish();
}

TEST(RoomBuiltins, FatalRoomAndRecursionErrorsEndTheGameAfterTheFrameWithoutExiting) {
    struct Case {
        const char* name;
        EventFunction step;
        const char* message;
        int steps;
    };
    const Case cases[] = {
        {"a step event that performs itself", recursive_step,
         "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting", 32},
        {"room_goto of a room that does not exist", bad_room_step, "Unexisting room number: 99", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both counters outlive a case, so they start from zero for each game.
        g_steps = g_endSteps = 0;
        GameHarness h{{"tsl_Object_obj_c_Step_0", nullptr, k.step}, {"tsl_Object_obj_c_Step_2", nullptr, counting_end_step}};
        datafile::GameDesc game = ThreeRooms(h);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.ExpectError(k.message);
        // Five frames are asked for, but the fatal error lets only one run.
        EXPECT_EQ(h.Step(5), 1);
        EXPECT_FALSE(h.Running());
        EXPECT_EQ(g_steps, k.steps);
        EXPECT_EQ(g_endSteps, 0) << "the frame ends after the stage";
        EXPECT_NE(LastErrorText().find(k.message), std::string::npos) << LastErrorText();
        EXPECT_NE(LastErrorText().find("FATAL"), std::string::npos);
        h.Finish();
    }
}

TEST(RoomBuiltins, RoomGotoNextAfterTheLastRoomIsFatal) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = ThreeRooms(h);
    // With room 1 left out, room 2 is last in the order. The order has to be set before the start.
    game.roomOrder = {0, 2};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* c = Run_Room->active.first;
    Call(c, "room_goto", {2});
    h.Step(1);
    ASSERT_EQ(Run_RoomIndex, 2);
    h.ExpectError("Moving to next room after the last room.");
    Call(Run_Room->active.first, "room_goto_next");
    // Raised outside a frame, the fatal error waits as a request until the next Step.
    EXPECT_EQ(New_Room, ROOM_CHANGE_ABORT);
    EXPECT_NE(LastErrorText().find("Moving to next room after the last room."), std::string::npos);
    h.Step(1);
    EXPECT_FALSE(h.Running());
    h.Finish();
}

TEST(RoomBuiltins, GameEndRunsTheGameEndCodeOnceAndKeepsTheLastExitCode) {
    g_gameEndCode = 0;
    GameHarness h{{"tsl_GameEnd_0", nullptr, game_end_code}};
    datafile::GameDesc game = ThreeRooms(h);
    game.gameEndCode = {h.Row("tsl_GameEnd_0")};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    Call(Run_Room->active.first, "game_end", {5});
    EXPECT_EQ(g_gameEndCode, 1);
    // The nested call's 3 replaces the outer call's 5, so the outer code must be stored before the
    // game-end code runs.
    EXPECT_EQ(Runner_ExitCode(), 3);
    EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
    // A further call without an argument neither runs the code again nor resets the exit code to
    // 0.
    Call(Run_Room->active.first, "game_end");
    EXPECT_EQ(g_gameEndCode, 1);
    EXPECT_EQ(Runner_ExitCode(), 3);
    h.Step(1);
    EXPECT_FALSE(h.Running());
    h.Finish();
    // The exit code outlives the harness, so it is cleared for later tests.
    Runner_SetExitCode(0);
}

TEST(RoomBuiltins, GameSpeedInFramesPerSecondOrMicroseconds) {
    GameHarness h{std::vector<CodeScriptEntry>{}};
    datafile::GameDesc game = ThreeRooms(h);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* c = Run_Room->active.first;
    struct Case { double value; int type; double fps, micros; };
    // The rows share one game and depend on their order: the last two expect the 25 frames per
    // second set before them, and 1000000 / 25 = 40000 microseconds. Type 0 sets frames per
    // second, type 1 microseconds per frame.
    const Case cases[] = {
        {60, 0, 60, 1000000.0 / 60},
        {60, 1, 1000000.0 / 60, 60},
        {0, 1, 0, 0},          // 0 clears the speed, whatever the type
        {25, 0, 25, 40000},
        {30, 7, 25, 40000},    // an unknown type changes nothing
        {-5, 0, 25, 40000},    // time never runs backwards
    };
    for (const Case& k : cases) {
        Call(c, "game_set_speed", {k.value, k.type});
        EXPECT_NEAR(CallReal(c, "game_get_speed", {0}), k.fps, 1e-6) << k.value << " " << k.type;
        EXPECT_NEAR(CallReal(c, "game_get_speed", {1}), k.micros, 1e-6) << k.value << " " << k.type;
    }
    EXPECT_NE(LastErrorText().find("game_set_speed() - game time can't run backwards"), std::string::npos);
    h.Finish();
}
