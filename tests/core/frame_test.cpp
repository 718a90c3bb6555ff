// The frame cycle seen from game code: stage stamps, alarms, changes and destruction inside
// loops, room changes, persistent rooms and time lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/timeline.h"
#include "core/timing.h"
#include "graphics/image_codecs.h"
#include "core/runner.h"
#include "graphics/texture.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "script/instance.h"

namespace {
std::vector<std::string> g_log;
int g_frame = 0;

void Log(const std::string& s) { g_log.push_back("f" + std::to_string(g_frame) + " " + s); }
std::string Name(CInstance* i) { return Object_Name(i->object_index); }

// Counts frames through an object whose Begin Step runs first in every frame.
void ClockBegin(CInstance*, CInstance*) { ++g_frame; }

datafile::GameDesc OneRoomGame(const GameHarness& h, std::vector<std::string> objects,
                               std::vector<int> placed) {
    datafile::GameDesc game;
    for (auto& n : objects) {
        datafile::ObjectDesc o;
        o.name = n;
        game.objects.push_back(o);
    }
    h.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "r0";
    for (int obj : placed) {
        datafile::InstanceDesc in;
        in.object = obj;
        room.instances.push_back(in);
    }
    game.rooms = {room};
    return game;
}

void Reset() {
    g_log.clear();
    g_frame = 0;
}
}  // namespace

TEST(Frame, InstanceCreatedInAStageSkipsThatStage) {
    Reset();
    GameHarness h({
        {"tsl_Object_clock_Step_1", nullptr, ClockBegin},
        {"tsl_Object_spawner_Step_0", nullptr, +[](CInstance*, CInstance*) {
             if (g_frame == 1) Command_CreateInstance(0, 0, 2);
         }},
        {"tsl_Object_child_Step_0", nullptr, +[](CInstance* s, CInstance*) { Log("child Step"); }},
        {"tsl_Object_child_Step_2", nullptr, +[](CInstance* s, CInstance*) { Log("child EndStep"); }},
    });
    ASSERT_TRUE(h.Start(OneRoomGame(h, {"clock", "spawner", "child"}, {0, 1}))) << h.Error();
    h.Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 child EndStep", "f2 child Step", "f2 child EndStep"}));
}

TEST(Frame, AlarmsCountDownAndZeroNeverFires) {
    Reset();
    GameHarness h({
        {"tsl_Object_clock_Step_1", nullptr, ClockBegin},
        {"tsl_Object_a_Create_0", nullptr, +[](CInstance* s, CInstance*) {
             s->SetAlarm(0, 1);
             s->SetAlarm(1, 0);
             s->SetAlarm(2, 3);
         }},
        {"tsl_Object_a_Alarm_0", nullptr, +[](CInstance*, CInstance*) { Log("alarm 0"); }},
        {"tsl_Object_a_Alarm_1", nullptr, +[](CInstance*, CInstance*) { Log("alarm 1"); }},
        {"tsl_Object_a_Alarm_2", nullptr, +[](CInstance*, CInstance*) { Log("alarm 2"); }},
    });
    ASSERT_TRUE(h.Start(OneRoomGame(h, {"clock", "a"}, {0, 1}))) << h.Error();
    h.Step(5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 alarm 0", "f3 alarm 2"}));
    CInstance* a = Run_Room->active.last;
    EXPECT_EQ(a->GetAlarm(1), -1);
    EXPECT_EQ(a->GetAlarm(0), -1);
}

namespace {
// The hooks of one alarm case; the room holds clock 100001, p 100002, q 100003, p 100004.
struct AlarmCase {
    const char* name;
    void (*create)(CInstance* self);
    void (*step)(CInstance* self);
    void (*alarm)(CInstance* self, int alarm);
    void (*begin)();
    int frames;
    std::vector<std::string> log;
};
const AlarmCase* g_alarmCase = nullptr;

CInstance* Id(int id) { return Instance_FindById(id); }
void Call(CInstance* self, const char* name, std::vector<RValue> args) {
    std::vector<RValue*> argv;
    for (RValue& a : args) argv.push_back(&a);
    RValue result = RValue_Real(0);
    Code_CallBuiltin(self, self, result, (int)argv.size(), Code_FindFunctionId(name), argv.data());
    RValue_Free(&result);
}
void OnAlarm(CInstance* s, int a) {
    Log(Name(s) + std::to_string(s->id) + " a" + std::to_string(a));
    if (g_alarmCase->alarm) g_alarmCase->alarm(s, a);
}
}  // namespace

// The alarm stage in the cases where which instances it visits matters: every instance's alarm 0
// before any alarm 1, alarms started during the stage, instances made, changed, copied, put to
// sleep and destroyed, and an alarm started again after it ran out.
TEST(Frame, AlarmStageOrderAndTheAlarmsStartedOnTheWay) {
    const std::vector<AlarmCase> cases = {
        {"alarm 0 of every instance, objects in order, before any alarm 1",
         [](CInstance* s) {
             if (s->object_index == 3) return;
             s->SetAlarm(0, 1);
             s->SetAlarm(1, 1);
         },
         nullptr, nullptr, nullptr, 2,
         {"f1 p100002 a0", "f1 p100004 a0", "f1 q100003 a0", "f1 p100002 a1", "f1 p100004 a1", "f1 q100003 a1"}},
        {"an alarm started in an event counts in this stage if its list is still to be walked",
         [](CInstance* s) { if (s->id == 100002) s->SetAlarm(0, 1); },
         nullptr,
         [](CInstance* s, int a) {
             if (g_frame != 1 || a != 0) return;
             if (s->id == 100002) {
                 Id(100004)->SetAlarm(0, 1);   // later in the list being walked
                 Id(100003)->SetAlarm(0, 1);   // an object still to come
             } else if (s->id == 100003) {
                 Id(100002)->SetAlarm(0, 2);   // a list already walked: from the next frame
                 Id(100004)->SetAlarm(1, 1);   // an alarm still to come
             }
         },
         nullptr, 4,
         {"f1 p100002 a0", "f1 p100004 a0", "f1 q100003 a0", "f1 p100004 a1", "f3 p100002 a0"}},
        {"an instance made during the stage counts from the next frame",
         [](CInstance* s) { if (s->id == 100002 || s->id > 100004) s->SetAlarm(0, 1); },
         nullptr,
         [](CInstance* s, int) { if (s->id == 100002) Command_CreateInstance(0, 0, 2); },
         nullptr, 3, {"f1 p100002 a0", "f2 q100005 a0"}},
        {"a changed instance counts on under its new object, started before or after the change",
         [](CInstance* s) { if (s->id == 100002) s->SetAlarm(2, 3); },
         [](CInstance* s) {
             if (g_frame != 1 || s->object_index != 1) return;
             Command_ChangeInstance(s, 3, false);
             if (s->id == 100004) s->SetAlarm(2, 1);
         },
         nullptr, nullptr, 4, {"f2 r100004 a2", "f3 r100002 a2"}},
        {"a deactivated instance's alarm waits and runs on when it is back",
         [](CInstance* s) { if (s->id == 100002) s->SetAlarm(0, 3); },
         nullptr, nullptr,
         [] {
             if (g_frame == 1) Call(Id(100001), "instance_deactivate_object", {RValue_Real(100002)});
             if (g_frame == 3) Call(Id(100001), "instance_activate_object", {RValue_Real(100002)});
         },
         6, {"f5 p100002 a0"}},
        {"a copy keeps the steps left on its original's alarms",
         [](CInstance* s) { if (s->id == 100002) s->SetAlarm(0, 2); },
         [](CInstance* s) { if (g_frame == 1 && s->id == 100002) Call(s, "instance_copy", {RValue_Real(0)}); },
         nullptr, nullptr, 3, {"f2 p100002 a0", "f2 p100005 a0"}},
        {"an instance destroyed by an earlier alarm event does not fire",
         [](CInstance* s) { if (s->object_index == 1) s->SetAlarm(0, 1); },
         nullptr,
         [](CInstance* s, int) { if (s->id == 100002) Command_DestroyInstance(Id(100004), false); },
         nullptr, 2, {"f1 p100002 a0"}},
        {"an alarm that ran out and was left starts again when set",
         [](CInstance* s) { if (s->id == 100002) s->SetAlarm(0, 1); },
         [](CInstance* s) { if (g_frame == 4 && s->id == 100002) s->SetAlarm(0, 1); },
         nullptr, nullptr, 6, {"f1 p100002 a0", "f5 p100002 a0"}},
    };
    for (const AlarmCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        g_alarmCase = &c;
        GameHarness h({
            {"tsl_Object_clock_Step_1", nullptr, +[](CInstance*, CInstance*) {
                 ++g_frame;
                 if (g_alarmCase->begin) g_alarmCase->begin();
             }},
            {"tsl_Object_p_Create_0", nullptr, +[](CInstance* s, CInstance*) { if (g_alarmCase->create) g_alarmCase->create(s); }},
            {"tsl_Object_q_Create_0", nullptr, +[](CInstance* s, CInstance*) { if (g_alarmCase->create) g_alarmCase->create(s); }},
            {"tsl_Object_p_Step_0", nullptr, +[](CInstance* s, CInstance*) { if (g_alarmCase->step) g_alarmCase->step(s); }},
            {"tsl_Object_p_Alarm_0", nullptr, +[](CInstance* s, CInstance*) { OnAlarm(s, 0); }},
            {"tsl_Object_p_Alarm_1", nullptr, +[](CInstance* s, CInstance*) { OnAlarm(s, 1); }},
            {"tsl_Object_p_Alarm_2", nullptr, +[](CInstance* s, CInstance*) { OnAlarm(s, 2); }},
            {"tsl_Object_q_Alarm_0", nullptr, +[](CInstance* s, CInstance*) { OnAlarm(s, 0); }},
            {"tsl_Object_q_Alarm_1", nullptr, +[](CInstance* s, CInstance*) { OnAlarm(s, 1); }},
            {"tsl_Object_r_Alarm_2", nullptr, +[](CInstance* s, CInstance*) { OnAlarm(s, 2); }},
        });
        ASSERT_TRUE(h.Start(OneRoomGame(h, {"clock", "p", "q", "r"}, {0, 1, 2, 1}))) << h.Error();
        h.Step(c.frames);
        EXPECT_EQ(g_log, c.log);
    }
    g_alarmCase = nullptr;
}

TEST(Frame, ChangeAndDestroyInsideLoops) {
    Reset();
    GameHarness h({
        {"tsl_Object_clock_Step_1", nullptr, ClockBegin},
        // The first A of the room destroys every A (itself included) in its first step.
        {"tsl_Object_A_Step_0", nullptr, +[](CInstance* s, CInstance*) {
             Log("A Step " + std::to_string(s->id));
             if (g_frame != 1) return;
             InstanceIterator it;
             InstanceIterator_Init(&it, 1, s, s, false);
             for (CInstance* i; (i = InstanceIterator_Get(&it)); InstanceIterator_Next(&it))
                 Command_DestroyInstance(i, true);
         }},
        {"tsl_Object_A_Destroy_0", nullptr, +[](CInstance* s, CInstance*) { Log("A Destroy " + std::to_string(s->id)); }},
        // C changes into D in its first step; D is found through the change list before relinking.
        {"tsl_Object_C_Step_0", nullptr, +[](CInstance* s, CInstance*) {
             Log("C Step");
             Command_ChangeInstance(s, 3, true);
             // Until the stage's deferred work relinks it, the old object still counts it too.
             EXPECT_EQ(Command_InstanceNumber(3), 1);
             EXPECT_EQ(Command_InstanceNumber(2), 1);
         }},
        {"tsl_Object_C_Destroy_0", nullptr, +[](CInstance*, CInstance*) { Log("C Destroy"); }},
        {"tsl_Object_D_Create_0", nullptr, +[](CInstance* s, CInstance*) {
             Log("D Create " + Name(s));
         }},
        {"tsl_Object_D_Step_0", nullptr, +[](CInstance*, CInstance*) { Log("D Step"); }},
    });
    ASSERT_TRUE(h.Start(OneRoomGame(h, {"clock", "A", "C", "D"}, {0, 1, 1, 1, 2}))) << h.Error();
    h.Step(2);
    EXPECT_EQ(g_log, (std::vector<std::string>{
        "f1 A Step 100002", "f1 A Destroy 100002", "f1 A Destroy 100003", "f1 A Destroy 100004",
        "f1 C Step", "f1 C Destroy", "f1 D Create D",
        "f2 D Step"}));
    EXPECT_EQ(Command_InstanceNumber(1), 0);
    EXPECT_EQ(Command_InstanceNumber(2), 0);
    EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), 2);
}

TEST(Frame, TheLastRoomGotoOfAStepWinsAndPersistentRoomsKeepTheirInstances) {
    Reset();
    GameHarness h({
        {"tsl_Object_clock_Step_1", nullptr, ClockBegin},
        {"tsl_Object_keeper_Create_0", nullptr, +[](CInstance*, CInstance*) { Log("keeper Create"); }},
        {"tsl_Object_keeper_Step_0", nullptr, +[](CInstance* s, CInstance*) {
             s->x += 1;
             if (g_frame == 1) {
                 Command_RoomGoto(1);
                 Command_RoomGoto(2);   // the last request wins
             }
         }},
        {"tsl_Object_back_Step_0", nullptr, +[](CInstance*, CInstance*) {
             Log("room " + std::to_string(Run_RoomIndex));
             Command_RoomGoto(0);
         }},
    });
    datafile::GameDesc game = OneRoomGame(h, {"clock", "keeper", "back"}, {});
    game.objects[0].persistent = true;
    game.rooms.resize(3);
    game.rooms[0].name = "r0";
    game.rooms[0].persistent = true;
    game.rooms[0].instances = {datafile::InstanceDesc{}, datafile::InstanceDesc{}};
    game.rooms[0].instances[0].object = 0;
    game.rooms[0].instances[1].object = 1;
    game.rooms[1].name = "r1";
    game.rooms[2].name = "r2";
    game.rooms[2].instances = {datafile::InstanceDesc{}};
    game.rooms[2].instances[0].object = 2;
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(3);
    // Frame 1 in r0, frame 2 in r2 (going back), frame 3 in r0 again: Create ran once and the
    // keeper kept counting.
    EXPECT_EQ(g_log, (std::vector<std::string>{"f0 keeper Create", "f2 room 2"}));
    EXPECT_EQ(Run_RoomIndex, 0);
    InstanceIterator it;
    InstanceIterator_Init(&it, 1, nullptr, nullptr, false);
    CInstance* keeper = InstanceIterator_Get(&it);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->x, 2);
}

TEST(Frame, TimeLinesAtFractionalSpeedAndLooping) {
    Reset();
    static int s_line = 0;
    GameHarness h({
        {"tsl_Object_clock_Step_1", nullptr, ClockBegin},
        {"tsl_Object_runner_Create_0", nullptr, +[](CInstance* s, CInstance*) {
             InstancePathTimeline* pt = Instance_PathTimeline(s);
             pt->timelineIndex = s_line;
             pt->timelineSpeed = s_line == 0 ? 0.5f : 1.0f;
             s->flags |= INST_TIMELINE_RUNNING | (s_line == 1 ? (uint32_t)INST_TIMELINE_LOOP : 0u);
         }},
        {"tsl_Timeline_m0", nullptr, +[](CInstance*, CInstance*) { Log("m0"); }},
        {"tsl_Timeline_m1", nullptr, +[](CInstance*, CInstance*) { Log("m1"); }},
        {"tsl_Timeline_m3", nullptr, +[](CInstance*, CInstance*) { Log("m3"); }},
    });
    for (int line = 0; line < 2; ++line) {
        Reset();
        s_line = line;
        datafile::GameDesc game = OneRoomGame(h, {"clock", "runner"}, {0, 1});
        datafile::TimeLineDesc half{true, "tl_half", {{0, h.Row("tsl_Timeline_m0")}, {1, h.Row("tsl_Timeline_m1")},
                                                      {3, h.Row("tsl_Timeline_m3")}}};
        datafile::TimeLineDesc loop{true, "tl_loop", {{0, h.Row("tsl_Timeline_m0")}, {3, h.Row("tsl_Timeline_m3")}}};
        game.timelines = {half, loop};
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(9);
        h.Finish();
        if (line == 0) {
            // Speed 0.5: positions 0, 0.5, 1, ... each frame runs the moments in [p, p + s).
            EXPECT_EQ(g_log, (std::vector<std::string>{"f1 m0", "f3 m1", "f7 m3"})) << "half speed";
        } else {
            // Speed 1 looping over steps 0 and 3: after passing 3 the position returns to 0.
            EXPECT_EQ(g_log, (std::vector<std::string>{"f1 m0", "f4 m3", "f5 m0", "f8 m3", "f9 m0"})) << "looping";
        }
    }
}

TEST(TimeLines, MomentSearchAndEditing) {
    CTimeLine tl;
    tl.AddMomentScript(4, 1);
    tl.AddMomentScript(0, 1);
    tl.AddMomentScript(2, 1);
    EXPECT_EQ(tl.steps, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(tl.FindFirstAtOrAfter(2.5), 2);
    EXPECT_EQ(tl.FindLastAtOrBefore(2.5), 1);
    EXPECT_EQ(tl.FindLastAtOrBefore(-1), -1);
    EXPECT_EQ(tl.FindFirstAtOrAfter(5), 3);
    tl.AddMomentScript(3, 7);
    tl.AddMomentScript(2, 9);   // a step that has a moment is left as it is
    EXPECT_EQ(tl.steps, (std::vector<int32_t>{0, 2, 3, 4}));
    EXPECT_EQ(tl.GetMomentEvent(1), 3u);
    tl.ClearMoment(2);
    EXPECT_EQ(tl.steps, (std::vector<int32_t>{0, 3, 4}));
}

// With freeze-when-inactive, frames run no stage while another window has the focus; without it
// the game goes on in the background.
TEST(Frame, FreezeWhenInactiveHoldsTheGameWhileTheWindowIsInTheBackground) {
    for (bool freeze : {false, true}) {
        Reset();
        GameHarness h({{"tsl_Object_clock_Step_1", nullptr, ClockBegin}});
        datafile::GameDesc game = OneRoomGame(h, {"clock"}, {0});
        if (freeze) game.optionFlags |= 1u << 15;
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(2);
        EXPECT_EQ(g_frame, 2);
        h.Focus(false);
        h.Step(3);
        EXPECT_EQ(g_frame, freeze ? 2 : 5) << "freeze " << freeze;
        h.Focus(true);
        h.Step(1);
        EXPECT_EQ(g_frame, freeze ? 3 : 6) << "freeze " << freeze;
    }
}

// The present takes over the wait only when the refresh rate is within 0.1 of a whole multiple
// (below 5) of a frame rate that came from the room or game speed.
TEST(FrameTiming, SyncIntervalFromRefreshRate) {
    struct Case {
        bool vsync, fromSpeed;
        int target;
        float refresh;
        int sync;
        bool waitKept;
    } cases[] = {
        {true, true, 60, 60.0f, 1, false},
        {false, true, 60, 120.0f, 2, false},
        {false, true, 60, 117.0f, 2, false},   // 1.95 is near 2
        {false, true, 50, 60.0f, 0, true},     // 1.2 is not near 1
        {false, true, 60, 90.0f, 0, true},     // 1.5 rounds down to 1, still 0.5 away
        {false, true, 60, 300.0f, 0, true},    // 5 blanks is too many
        {true, true, 60, 144.0f, 1, true},
        {true, false, 60, 60.0f, 1, true},     // a target of the step's own never moves the wait
        {false, true, 0, 60.0f, 0, true},
    };
    for (const Case& c : cases) {
        int64_t wait = 5000;
        EXPECT_EQ(Run_SyncIntervalFor(c.vsync, c.fromSpeed, c.target, c.refresh, &wait), c.sync)
            << c.refresh << "/" << c.target;
        EXPECT_EQ(wait, c.waitKept ? 5000 : 0) << c.refresh << "/" << c.target;
    }
}

namespace {
int g_pumps = 0;
void CountPump() { ++g_pumps; }
}  // namespace

// The fine wait pumps the window on the thread that set the pump, never on another.
TEST(FrameTiming, FineWaitPumpsOnTheMainThreadOnly) {
    int margin = Timing_SleepMargin;
    Timing_SleepMargin = 10;
    Timing_SetMessagePump(CountPump);
    g_pumps = 0;
    int64_t before = Timing_Time();
    EXPECT_GE(Timing_Sleep(0), before);
    EXPECT_EQ(g_pumps, 0) << "no wait, no pump";
    int64_t end = Timing_Sleep(2000);   // under the margin: all of it spins
    EXPECT_GE(end, before + 2000);
    EXPECT_GT(g_pumps, 0);
    int fromOther = 0;
    std::thread([&] {
        int seen = g_pumps;
        Timing_Sleep(1000);
        fromOther = g_pumps - seen;
    }).join();
    EXPECT_EQ(fromOther, 0);
    Timing_SetMessagePump(nullptr);
    Timing_SleepMargin = margin;
}

// "splash.png" beside the game is shown for five frames while it loads and freed afterwards; a game
// without one shows nothing.
TEST(FrameTiming, SplashPictureBesideTheGame) {
    for (bool withSplash : {false, true}) {
        GameHarness h({{"tsl_Object_clock_Step_1", nullptr, ClockBegin}});
        if (withSplash) {
            std::vector<uint32_t> pixels(128 * 16, 0xff3366ccu);
            uint8_t* png = nullptr;
            size_t size = 0;
            ASSERT_TRUE(Image_EncodePNG(pixels.data(), 128, 16, &png, &size));
            std::string dir = h.DataPath().substr(0, h.DataPath().find_last_of('/') + 1);
            FILE* f = fopen((dir + "splash.png").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(png, 1, size, f);
            fclose(f);
            free(png);
        }
        ASSERT_TRUE(h.Start(OneRoomGame(h, {"clock"}, {0}))) << h.Error();
        EXPECT_EQ(Runner_SplashFramesShown(), withSplash ? 5 : 0);
        // Freed after its frames: the texture slot it took is free again.
        for (int id = 0; id < TextureTable_Count(); ++id) {
            const TextureEntry* e = GR_Texture_GetEntry(id);
            EXPECT_FALSE(e && e->width == 128 && e->height == 16) << "the splash texture outlives its frames";
        }
        h.Step(1);
    }
}
