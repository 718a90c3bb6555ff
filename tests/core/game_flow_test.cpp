// The order in which a running game delivers its events, end to end; leaving rooms and the game;
// and the change from one game to another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/instance_iterator.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "data/save_area.h"
#include "data_writer.h"
#include "harness/game_harness.h"
#include "objectmodel/gc.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/builtin_variables.h"
#include "script/instance.h"

namespace {
// Runs small games through GameHarness or Runner_Main and checks what their event handlers
// recorded. The handlers are plain functions bound to events by the names in a script table, and
// since they carry no state of their own they report through globals: g_log for event order,
// g_passes for successive games, g_keptFound for an instance count. The tests using these globals
// reset them before the game starts, because they live as long as the process and not as long as a
// game. A handler can also steer the game by asking for a room, ending the game or starting
// another, so what is recorded depends on the requests made earlier.
std::vector<std::string> g_log;

// Indexes names by object_index without a range check, so the games that log through it must
// define obj_a, obj_p and obj_b as objects 0, 1 and 2, in that order.
void Log(const char* what, CInstance* self) {
    const char* names[] = {"obj_a", "obj_p", "obj_b"};
    g_log.push_back(std::string(names[self->object_index]) + " " + what);
}

#define LOGGED_EVENT(fn, what) \
    void fn(CInstance* self, CInstance*) { Log(what, self); }

LOGGED_EVENT(a_precreate, "PreCreate")
LOGGED_EVENT(a_begin, "BeginStep")
LOGGED_EVENT(a_step, "Step")
LOGGED_EVENT(a_end, "EndStep")
LOGGED_EVENT(a_gamestart, "GameStart")
LOGGED_EVENT(a_roomstart, "RoomStart")
LOGGED_EVENT(a_roomend, "RoomEnd")
LOGGED_EVENT(a_predraw, "PreDraw")
LOGGED_EVENT(a_drawbegin, "DrawBegin")
LOGGED_EVENT(a_draw, "Draw")
LOGGED_EVENT(a_drawend, "DrawEnd")
LOGGED_EVENT(a_postdraw, "PostDraw")
LOGGED_EVENT(a_guibegin, "DrawGUIBegin")
LOGGED_EVENT(a_gui, "DrawGUI")
LOGGED_EVENT(a_guiend, "DrawGUIEnd")
LOGGED_EVENT(p_create, "Create")
LOGGED_EVENT(p_step, "Step")
LOGGED_EVENT(p_roomstart, "RoomStart")
LOGGED_EVENT(p_roomend, "RoomEnd")
LOGGED_EVENT(b_create, "Create")
LOGGED_EVENT(b_roomstart, "RoomStart")
LOGGED_EVENT(b_gameend, "GameEnd")

void a_create(CInstance* self, CInstance*) {
    Log("Create", self);
    // Two steps put the firing in the second frame, so the first one runs its full round of step
    // and draw events before the room changes.
    self->SetAlarm(0, 2);
}
void a_alarm0(CInstance* self, CInstance*) {
    Log("Alarm0", self);
    Command_RoomGoto(1);
}
void b_step(CInstance* self, CInstance*) {
    Log("Step", self);
    Run_GameEnd();
}
void a_precode(CInstance* self, CInstance*) { Log("precode", self); }
void a_cc(CInstance* self, CInstance*) { Log("cc", self); }
// These two log a bare text: they belong to a room and to the game, not to one of the three
// objects that Log can name.
void room0_code(CInstance*, CInstance*) { g_log.push_back("room0 code"); }
void game_end_code(CInstance*, CInstance*) { g_log.push_back("game end code"); }

// The number ending an event name is a subtype, not a position in the frame: Step_1 logs BeginStep
// and comes before Step_0, and Draw_76 logs PreDraw ahead of Draw_72 and Draw_0. The order of the
// rows here says nothing about the order of delivery.
std::vector<CodeScriptEntry> Scripts() {
    return {
        {"tsl_Object_obj_a_PreCreate_0", nullptr, a_precreate},
        {"tsl_Object_obj_a_Create_0", nullptr, a_create},
        {"tsl_Object_obj_a_Alarm_0", nullptr, a_alarm0},
        {"tsl_Object_obj_a_Step_1", nullptr, a_begin},
        {"tsl_Object_obj_a_Step_0", nullptr, a_step},
        {"tsl_Object_obj_a_Step_2", nullptr, a_end},
        {"tsl_Object_obj_a_Other_2", nullptr, a_gamestart},
        {"tsl_Object_obj_a_Other_4", nullptr, a_roomstart},
        {"tsl_Object_obj_a_Other_5", nullptr, a_roomend},
        {"tsl_Object_obj_a_Draw_76", nullptr, a_predraw},
        {"tsl_Object_obj_a_Draw_72", nullptr, a_drawbegin},
        {"tsl_Object_obj_a_Draw_0", nullptr, a_draw},
        {"tsl_Object_obj_a_Draw_73", nullptr, a_drawend},
        {"tsl_Object_obj_a_Draw_77", nullptr, a_postdraw},
        {"tsl_Object_obj_a_Draw_74", nullptr, a_guibegin},
        {"tsl_Object_obj_a_Draw_64", nullptr, a_gui},
        {"tsl_Object_obj_a_Draw_75", nullptr, a_guiend},
        {"tsl_Object_obj_p_Create_0", nullptr, p_create},
        {"tsl_Object_obj_p_Step_0", nullptr, p_step},
        {"tsl_Object_obj_p_Other_4", nullptr, p_roomstart},
        {"tsl_Object_obj_p_Other_5", nullptr, p_roomend},
        {"tsl_Object_obj_b_Create_0", nullptr, b_create},
        {"tsl_Object_obj_b_Step_0", nullptr, b_step},
        {"tsl_Object_obj_b_Other_4", nullptr, b_roomstart},
        {"tsl_Object_obj_b_Other_3", nullptr, b_gameend},
        {"tsl_RoomCC_room0_0_PreCreate", nullptr, a_precode},
        {"tsl_RoomCC_room0_0_Create", nullptr, a_cc},
        {"tsl_Room_room0_Create", nullptr, room0_code},
        {"tsl_GameEnd_0", nullptr, game_end_code},
    };
}
}  // namespace

TEST(GameFlow, EventOrderThroughTwoRoomsToGameEnd) {
    g_log.clear();
    GameHarness harness(Scripts());
    datafile::GameDesc game;
    game.objects.resize(3);
    game.objects[0].name = "obj_a";
    game.objects[1].name = "obj_p";
    game.objects[1].persistent = true;
    game.objects[2].name = "obj_b";
    // Comes after the objects have their names, since those names are part of the script names in
    // the table.
    harness.BindEvents(game);
    datafile::RoomDesc room0, room1;
    room0.name = "room0";
    // Room, instance and game-end code are not events of an object, so each is looked up by its
    // table name with Row.
    room0.creationCode = harness.Row("tsl_Room_room0_Create");
    datafile::InstanceDesc a;
    a.object = 0;
    a.preCreateCode = harness.Row("tsl_RoomCC_room0_0_PreCreate");
    a.creationCode = harness.Row("tsl_RoomCC_room0_0_Create");
    datafile::InstanceDesc p;
    p.object = 1;
    room0.instances = {a, p};
    room1.name = "room1";
    datafile::InstanceDesc b;
    b.object = 2;
    room1.instances = {b};
    game.rooms = {room0, room1};
    game.gameEndCode = {harness.Row("tsl_GameEnd_0")};

    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    // The game needs only three frames. The spare steps must add nothing to the log, and a game
    // that failed to end shows up as still running instead of hanging the test.
    harness.Step(10);
    EXPECT_FALSE(harness.Running());
    harness.Finish();

    // Two orders differ on purpose: in room 1 obj_b gets RoomStart before the obj_p that came
    // along, but obj_p, the lower object index, steps first. An event without a handler leaves no
    // entry, which is why obj_b has no RoomEnd and obj_p no GameEnd.
    const std::vector<std::string> expected = {
        // Room 0 at game start: each instance in creation order, then the room.
        "obj_a PreCreate", "obj_a precode", "obj_a Create", "obj_a cc",
        "obj_p Create",
        "obj_a GameStart",
        "room0 code",
        "obj_a RoomStart", "obj_p RoomStart",
        // Frame 1: the alarm set to 2 only counts down.
        "obj_a BeginStep", "obj_a Step", "obj_p Step", "obj_a EndStep",
        "obj_a PreDraw", "obj_a DrawBegin", "obj_a Draw", "obj_a DrawEnd", "obj_a PostDraw",
        "obj_a DrawGUIBegin", "obj_a DrawGUI", "obj_a DrawGUIEnd",
        // Frame 2: the alarm fires and asks for room 1, which ends the frame at once.
        "obj_a BeginStep", "obj_a Alarm0",
        "obj_a RoomEnd", "obj_p RoomEnd",
        // Room 1: the persistent instance comes along without a second Create.
        "obj_b Create",
        "obj_b RoomStart", "obj_p RoomStart",
        // Frame 3: game_end runs the game-end code; the game then ends its room.
        "obj_p Step", "obj_b Step", "game end code",
        "obj_p RoomEnd", "obj_b GameEnd",
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(Runner_ExitCode(), 0);
}

// ---- Game change: qxv_player_run, the game it starts, and the way back through -exit ----

namespace {

// One record for each time flow_create runs. The -1 differs from both answers the test expects, 0
// and 1, so a value that was never filled in fails.
struct ChangePass {
    double restarted = -1;
    std::string saveRoot;
};
std::vector<ChangePass> g_passes;

// Calls a builtin by name, as game code would, and returns its result as a number. A result that
// is neither real nor bool gives -1.
double CallBuiltin(CInstance* self, const char* name, std::vector<RValue> args) {
    std::vector<RValue*> argv;
    // The pointers refer to elements of args, which must not grow or shrink until the call is
    // over.
    for (RValue& a : args) argv.push_back(&a);
    RValue result = RValue_Real(0);
    Code_CallBuiltin(self, self, result, (int)argv.size(), Code_FindFunctionId(name), argv.data());
    double out = result.Kind() == VALUE_REAL || result.Kind() == VALUE_BOOL ? result.real : -1;
    // Freed only after out has been read. The arguments go too, which releases strings made by
    // Text.
    RValue_Free(&result);
    for (RValue& a : args) RValue_Free(&a);
    return out;
}

RValue Text(const char* text) {
    RValue v = RValue_Undefined();
    RValue_InitString(&v, text);
    return v;
}

// The first game starts the second with its own save folder; the second ends with exit code 3;
// the first, started again, ends for good.
void flow_create(CInstance* self, CInstance*) {
    ChangePass pass;
    pass.restarted = CallBuiltin(self, "qxv_player_restarted", {});
    pass.saveRoot = LoadSave_SaveRoot();
    // Pushed before the switch, so the size is the number of the current pass, counting from 1.
    g_passes.push_back(pass);
    switch (g_passes.size()) {
        case 1: CallBuiltin(self, "qxv_player_run", {Text("second.win"), Text("slot"), RValue_Real(0), RValue_Real(0)}); break;
        case 2: CallBuiltin(self, "game_end", {RValue_Real(3)}); break;
        default: CallBuiltin(self, "game_end", {}); break;
    }
}

}  // namespace

TEST(GameChange, ARunGameUsesItsSaveFolderAndEndingReturnsToAFreshStart) {
    g_passes.clear();
    GameHarness harness({{"tsl_Object_obj_flow_Create_0", nullptr, flow_create}});
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "obj_flow";
    harness.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "room0";
    room.instances.resize(1);
    game.rooms = {room};
    datafile::AssignInstanceIds(game);
    TempDir dir;
    std::string error;
    // Both files hold the same game. What each run does is decided by the length of g_passes, not
    // by the file it came from.
    ASSERT_TRUE(datafile::WriteFileAtomic(dir.File("first.win"), datafile::WriteGame(game), &error)) << error;
    ASSERT_TRUE(datafile::WriteFileAtomic(dir.File("second.win"), datafile::WriteGame(game), &error)) << error;

    const char* xdg = getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; after that, xdg only tells
    // whether the variable was set at all.
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", dir.File("save").c_str(), 1);
    // Run after the variable changes so that the save root falls inside the temporary folder, and
    // run again below once the old value is back.
    LoadSave_Init();
    Runner_SetWindowless(true);
    g_FrameLimiting = false;
    std::vector<std::string> args = {"scrivlet", "-game", dir.File("first.win")};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Returns only after all three passes, so one call covers the game change and the way back.
    const int code = Runner_Main((int)argv.size(), argv.data(), harness.Link());
    LoadSave_SetSaveFolder(nullptr);   // in case the way back never came
    Runner_SetExitCode(0);             // the games this program starts next begin from 0
    g_FrameLimiting = true;
    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    LoadSave_Init();

    // The 3 comes from the second game. The last one calls game_end without a code, and that
    // leaves the earlier code standing.
    EXPECT_EQ(code, 3);
    // Stops here on a wrong count, since the checks below index three records.
    ASSERT_EQ(g_passes.size(), 3u) << "the first game ran again after the second ended with code 3";
    const std::string root = dir.File("save") + "/scrivlet/";
    EXPECT_EQ(g_passes[0].restarted, 0);
    EXPECT_EQ(g_passes[0].saveRoot, root);
    EXPECT_EQ(g_passes[1].restarted, 1);
    EXPECT_EQ(g_passes[1].saveRoot, root + "slot/");
    EXPECT_EQ(g_passes[2].restarted, 0);
    EXPECT_EQ(g_passes[2].saveRoot, root);
}

// ---- Leaving a room ----

namespace {
// Stays -1 if the probe never ran, which keeps that case apart from a count of 0.
int g_keptFound = -1;
void keep_create(CInstance*, CInstance*) { Command_RoomGoto(1); }
void keep_roomend(CInstance* self, CInstance*) { self->SetDeactivated(true); }
// Counts the instances of object 0, obj_keep, while the next room is still creating its own
// instances.
void probe_create(CInstance* self, CInstance* other) {
    g_keptFound = 0;
    InstanceIterator it;
    for (InstanceIterator_Init(&it, 0, self, other, false); InstanceIterator_Get(&it); InstanceIterator_Next(&it))
        ++g_keptFound;
}
}  // namespace

// An instance that deactivates itself as its persistent room ends stays behind in that room: the
// next room's code finds no trace of it.
TEST(GameFlow, AnInstanceDeactivatedAtRoomEndStaysInItsRoom) {
    GameHarness harness({{"tsl_Object_obj_keep_Create_0", nullptr, keep_create},
                         {"tsl_Object_obj_keep_Other_5", nullptr, keep_roomend},
                         {"tsl_Object_obj_probe_Create_0", nullptr, probe_create}});
    datafile::GameDesc game;
    game.objects.resize(2);
    game.objects[0].name = "obj_keep";
    game.objects[1].name = "obj_probe";
    harness.BindEvents(game);
    datafile::RoomDesc kept, next;
    kept.name = "room_kept";
    kept.persistent = true;
    // The instance keeps its default object, which has to be 0, obj_keep, because only that Create
    // asks for room 1.
    kept.instances.resize(1);
    next.name = "room_next";
    next.instances.resize(1);
    next.instances[0].object = 1;
    game.rooms = {kept, next};
    g_keptFound = -1;
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    harness.Step(1);
    ASSERT_EQ(Run_RoomIndex, 1);
    EXPECT_EQ(g_keptFound, 0);
}

// The end of the game collects what its objects left unreachable: one full collection.
TEST(GameFlow, TheEndOfTheGameRunsAFinalCollection) {
    GameHarness harness({});
    datafile::GameDesc game;
    game.flags = HEADER_NEW_OBJECT_MODEL;
    datafile::RoomDesc room;
    room.name = "room0";
    game.rooms = {room};
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    // Taken after the start and with no step in between, so collections made while loading do not
    // count and the difference belongs to Run_EndGame alone.
    const GCStats before = GC_GetStats();
    Run_EndGame();
    EXPECT_EQ(GC_GetStats().collectorCounter, before.collectorCounter + 1);
}

// Each game file loaded in the process has the working directory of its own folder: a game loaded
// after another, whose folder may be gone by then, does not write into that one's.
TEST(GameFlow, EachGameLoadedHasTheWorkingDirectoryOfItsFolder) {
    // The harness is built inside the loop, so the first is gone when the second game loads, and a
    // directory kept from round 0 would fail round 1.
    for (int n = 0; n < 2; ++n) {
        GameHarness harness({});
        datafile::GameDesc game;
        datafile::RoomDesc room;
        room.name = "room0";
        game.rooms = {room};
        ASSERT_TRUE(harness.Start(game)) << harness.Error();
        const std::string path = harness.DataPath();
        // Cuts the path after its last slash and keeps the slash: "/tmp/x/game.win" gives
        // "/tmp/x/".
        EXPECT_EQ(std::string(Variable_WorkingDirectory()), path.substr(0, path.find_last_of('/') + 1)) << "game " << n;
        harness.Finish();
    }
}
