// Events, alarms, variables by name and the debug builtins; the Outside View and Boundary View
// events of the other-events stage.
#include <string>
#include <vector>

#include "assets/camera.h"
#include <algorithm>

#include "core/run.h"
#include "core/runner.h"
#include "net/debug_messages.h"
#include "game_builtins_support.h"
#include "script/variables.h"

using namespace game_builtins_test;

namespace {

// Shared by the event handlers below, which are plain functions with nowhere else to report. Tests
// clear it whenever they need to count from a known point.
std::vector<std::string> g_log;

void parent_step(CInstance*, CInstance*) { g_log.push_back("parent step"); }
// Logs before it calls event_inherited, so the order of the log shows that the parent's handler
// ran from inside this one.
void child_step(CInstance* self, CInstance*) {
    g_log.push_back("child step");
    Call(self, "event_inherited");
}
void lone_step(CInstance* self, CInstance*) {
    g_log.push_back("lone step");
    Call(self, "event_inherited");
}
void child_user3(CInstance*, CInstance*) { g_log.push_back("user 3"); }
// The instance id goes into the text so that a test can tell which instance of an object got the
// event.
void outside_view(CInstance* self, CInstance*) { g_log.push_back(std::to_string(self->id) + " outside"); }
void boundary_view(CInstance* self, CInstance*) { g_log.push_back(std::to_string(self->id) + " boundary"); }

// These are object indices and must match the order of the objects in EventGame's room, since
// parents and instances refer to them by number.
constexpr int kParent = 0, kChild = 1, kLone = 2;

// A running game with one child and one lone instance, shared by the tests below. "hp" is handed
// to the harness as a variable name while "made_up" is not, so the tests can set one name of each
// kind.
struct EventGame {
    GameHarness harness{std::vector<CodeScriptEntry>{
                            {"tsl_Object_obj_parent_Step_0", nullptr, parent_step},
                            {"tsl_Object_obj_child_Step_0", nullptr, child_step},
                            {"tsl_Object_obj_lone_Step_0", nullptr, lone_step},
                            {"tsl_Object_obj_child_Other_13", nullptr, child_user3},
                        },
                        {"hp", "name"}};
    CInstance *child = nullptr, *lone = nullptr;
    EventGame() {
        datafile::GameDesc game =
            OneRoom({Object("obj_parent"), Object("obj_child", -1, false, kParent), Object("obj_lone")},
                    {At(kChild, 10, 10), At(kLone, 20, 20)});
        harness.BindEvents(game);
        // This has to be EXPECT: a fatal ASSERT returns from its function with a value and so
        // cannot be used in a constructor. The at(0) calls throw if an instance is missing.
        EXPECT_TRUE(harness.Start(game)) << harness.Error();
        child = Instances(kChild).at(0);
        lone = Instances(kLone).at(0);
        // Drops anything logged while the game started, so each test counts from its own first
        // step.
        g_log.clear();
    }
};

}  // namespace

TEST(EventBuiltins, InheritedUserAndPerformedEvents) {
    EventGame g;
    g.harness.Step(1);
    // The child's step goes on to its parent's; an object without parent inherits nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"child step", "parent step", "lone step"}));
    g_log.clear();
    // User event 3 is bound as Other_13, ten above its number. In the two calls after it, type 3
    // with number 0 is the step event.
    Call(g.child, "event_user", {3});
    // Runs the parent's step on the child instance, so "child step" must not appear in the log.
    Call(g.child, "event_perform_object", {kParent, 3, 0});
    Call(g.lone, "event_perform", {3, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"user 3", "parent step", "lone step"}));
    g.harness.Finish();
}

TEST(EventBuiltins, AlarmsOutsideTheTwelveAreIgnored) {
    EventGame g;
    struct Case { int index, value; double read; };
    // Indices 0 and 11 are the two ends of the valid range, while 12 and -1 lie just outside it.
    // An ignored index reads back as -1, the same as an alarm that is not set.
    const Case cases[] = {{0, 5, 5}, {11, 2, 2}, {12, 5, -1}, {-1, 5, -1}};
    for (const Case& c : cases) {
        Call(g.lone, "alarm_set", {c.index, c.value});
        // Read back without a step in between, so the alarm has not counted down yet.
        EXPECT_EQ(CallReal(g.lone, "alarm_get", {c.index}), c.read) << c.index;
    }
    // The ten alarms that were not set must still be -1, which shows that a write outside the
    // range did not land on a neighbour.
    for (int i = 1; i < 11; ++i) EXPECT_EQ(g.lone->GetAlarm(i), -1) << i;
    g.harness.Finish();
}

TEST(EventBuiltins, VariablesByName) {
    EventGame g;
    CInstance* i = g.lone;
    // Globals: builtin instance variables are none of the global object's; global builtins are.
    EXPECT_TRUE(Call(i, "variable_global_get", {"x"}).IsUndefined());
    EXPECT_EQ(CallReal(i, "variable_global_get", {"room"}), 0);
    EXPECT_EQ(CallReal(i, "variable_global_exists", {"room"}), 1);
    EXPECT_EQ(CallReal(i, "variable_global_exists", {"fresh"}), 0);
    Call(i, "variable_global_set", {"fresh", 12});
    EXPECT_EQ(CallReal(i, "variable_global_exists", {"fresh"}), 1);
    EXPECT_EQ(CallReal(i, "variable_global_get", {"fresh"}), 12);
    Call(i, "variable_global_set", {"x", 99});   // ignored
    EXPECT_EQ(i->x, 20);

    // Instances: by id only; builtins through their setters; new names become variables.
    EXPECT_TRUE(Call(i, "variable_instance_get", {-1, "x"}).IsUndefined());
    EXPECT_EQ(CallReal(i, "variable_instance_get", {i->id, "x"}), 20);
    Call(i, "variable_instance_set", {i->id, "x", 33});
    EXPECT_EQ(i->x, 33);
    // The exists builtin also takes an object index, as here, or -3 for all instances, whereas the
    // getter above gives undefined for -1.
    EXPECT_EQ(CallReal(i, "variable_instance_exists", {kLone, "hp"}), 0);
    // Here -1 means there is no variable map at all. Setting x above did not create one because x
    // is a builtin; the two new names below do, and the count becomes 2.
    EXPECT_EQ(CallReal(i, "variable_instance_names_count", {i->id}), -1) << "no variable map yet";
    Call(i, "variable_instance_set", {i->id, "hp", 4});
    Call(i, "variable_instance_set", {i->id, "made_up", "text"});
    EXPECT_EQ(CallReal(i, "variable_instance_exists", {kLone, "hp"}), 1);
    EXPECT_EQ(CallReal(i, "variable_instance_exists", {-3, "made_up"}), 1);
    EXPECT_EQ(CallReal(i, "variable_instance_exists", {kChild, "hp"}), 0);
    EXPECT_STREQ(Call(i, "variable_instance_get", {i->id, "made_up"}).Text(), "text");
    EXPECT_EQ(CallReal(i, "variable_instance_names_count", {i->id}), 2);
    tsl::Value names = Call(i, "variable_instance_get_names", {i->id});
    ASSERT_EQ(names.Length(), 2);
    std::vector<std::string> got = {names.Peek(0).Text(), names.Peek(1).Text()};
    // Sorted because the test relies on no particular order of names.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"hp", "made_up"}));
    // For an id that matches no instance the names come back as an empty array, while the count is
    // -1 rather than 0.
    EXPECT_EQ(Call(i, "variable_instance_get_names", {123456}).Length(), 0);
    EXPECT_EQ(CallReal(i, "variable_instance_names_count", {123456}), -1);
    // -5 stands for the global object. The loop looks for one name instead of checking a count,
    // since other globals may be present.
    tsl::Value globals = Call(i, "variable_instance_get_names", {-5});
    bool hasFresh = false;
    for (int k = 0; k < globals.Length(); ++k) hasFresh |= std::string(globals.Peek(k).Text()) == "fresh";
    EXPECT_TRUE(hasFresh);
    g.harness.Finish();
}

TEST(EventBuiltins, DebugMessagesPrintWithoutDebugOutput) {
    EventGame g;
    std::string longText(3000, 'a');
    // Index 1022 is the last character of the first 1023-character piece, so a character lost or
    // repeated at that seam would break the match below.
    longText[1022] = 'X';
    // Empties the queue first so that the count of 5 is exact: three messages and two debug
    // commands.
    Debug_ClearMessages();
    testing::internal::CaptureStdout();
    Call(g.lone, "show_debug_message", {"hello"});
    Call(g.lone, "show_debug_message", {2.5});
    Call(g.lone, "show_debug_message", {longText.c_str()});
    Call(g.lone, "debug_event", {"DumpMe"});
    Call(g.lone, "debug_event", {"ResourceCounts"});
    std::string out = testing::internal::GetCapturedStdout();
    // A version-2 game also queues each message and each debug command for the remote debugger.
    ASSERT_EQ(Debug_MessageCount(), 5);
    EXPECT_EQ(Debug_GetMessage(0)->type, DEBUG_MESSAGE_GENERAL);
    EXPECT_STREQ(Debug_GetMessage(0)->text, "hello");
    EXPECT_EQ(std::string(Debug_GetMessage(2)->text).rfind("aaaa", 0), 0u);
    EXPECT_STREQ(Debug_GetMessage(4)->text, "ResourceCounts");
    // Finding the text at position 0 means that nothing was printed before it. The number 2.5 is
    // printed with two decimals.
    EXPECT_EQ(out.find("hello\n2.50\n"), 0u) << out;
    // 3000 characters: two pieces of 1023 and the last 954 with the only newline.
    EXPECT_NE(out.find(longText + "\n"), std::string::npos);
    EXPECT_NE(out.find("Total memory used = "), std::string::npos);
    // One line each, in this order; the room's two instances and the game's one room among them.
    size_t at = out.find("Resource Counts\n");
    ASSERT_NE(at, std::string::npos) << out;
    for (const char* label : {"DS Lists: ", "DS Maps: ", "DS Queues: ", "DS Grids: ", "DS Priority: ", "DS Stacks: ",
                              "MP Grids: ", "Instances: 2\n", "Sprites: ", "Surfaces: ", "Paths: ", "Buffers: ",
                              "Fonts: ", "Rooms: 1\n", "Timelines: ", "Audio Emitters: ", "Particle Systems: ",
                              "Particle Types: ", "Particle Emitters: "}) {
        // The newline in front of the label makes it start a line. Moving on to next + 1 leaves
        // that line's own closing newline available for the next label, so neighbouring lines
        // still match.
        size_t next = out.find(std::string("\n") + label, at);
        ASSERT_NE(next, std::string::npos) << label << " after " << out.substr(at);
        at = next + 1;
    }
    Call(g.lone, "show_debug_overlay", {true});
    EXPECT_TRUE(g_Runner.debugFlags & 2);
    Call(g.lone, "show_debug_overlay", {false});
    EXPECT_FALSE(g_Runner.debugFlags & 2);
    g.harness.Finish();
}

TEST(OtherEvents, OutsideAndBoundaryOfARotatedView) {
    // Version-2 games turn the view's camera; older ones the view itself.
    for (int major : {2, 1}) {
        SCOPED_TRACE(major);
        g_log.clear();
        GameHarness h{{"tsl_Object_obj_watch_Other_40", nullptr, outside_view},
                      {"tsl_Object_obj_watch_Other_50", nullptr, boundary_view}};
        datafile::RoomDesc room;
        room.name = "r0";
        room.viewsEnabled = true;
        datafile::RoomViewDesc view;
        view.wview = view.hview = view.wport = view.hport = 200;
        room.views = {view};
        // Inside the unturned view all three; turned 45 degrees about its centre the view is a
        // diamond whose lower-left edge is the line x + y = 200 - 141.42.
        room.instances = {At(0, 5, 5), At(1, 20, 20), At(0, 100, 100)};
        datafile::GameDesc game;
        game.majorVersion = major;
        game.sprites = {BoxSprite("spr_box", 20, 20)};
        // The second object has the sprite and takes object 0 as its parent, so the handlers bound
        // to obj_watch serve both. The first has no sprite and is judged by its position alone.
        game.objects = {Object("obj_watch"), Object("obj_boxed", 0, false, 0)};
        h.BindEvents(game);
        game.rooms = {room};
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
        // With the view unturned, instances fully inside it raise neither event. The log must be
        // empty here, or the turned step would prove nothing.
        EXPECT_TRUE(g_log.empty()) << g_log.front();

        if (major >= 2) {
            CCamera* cam = CCameraManager::GetCamera(Run_Room->views[0].cameraId);
            ASSERT_NE(cam, nullptr);
            Camera_SetViewArea(0, 0, 200, 200, 45, cam);
        } else {
            Run_Room->views[0].angle = 45;
        }
        g_log.clear();
        // The edge is at x + y = 58.58. The point at (5, 5) sums to 10 and is outside. The boxed
        // instance's position sums to 40, but its 20 by 20 box reaches across the edge, so it gets
        // the boundary event. The one at (100, 100) is the centre of the turn and logs nothing.
        h.Step(1);
        CInstance* point = Instances(0).at(0);
        // Object 0 has two instances, so this makes sure the first is the one at (5, 5) before its
        // id is used below.
        ASSERT_EQ(point->x, 5);
        CInstance* boxed = Instances(1).at(0);
        EXPECT_EQ(g_log, (std::vector<std::string>{std::to_string(point->id) + " outside",
                                                   std::to_string(boxed->id) + " boundary"}));
        // Ends this game before the loop starts the next one with the other version.
        h.Finish();
    }
}
