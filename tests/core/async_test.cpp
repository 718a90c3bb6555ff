// Asynchronous results reach game code in the async stage of the next frame, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/async.h"
#include "core/run.h"
#include "data/data.h"
#include "data/ds_map.h"
#include "harness/game_harness.h"

namespace {
// Event handlers here are plain function pointers that cannot capture, so they report through
// globals and statics, which each test resets before use.
std::vector<std::string> g_log;
int g_frame = 0;

void Begin(CInstance*, CInstance*) { ++g_frame; }

// The object is named before BindEvents sees the game, since handler names contain it. The room
// holds one instance of it; without one, no handler would run.
datafile::GameDesc ListenerGame(const GameHarness& h) {
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "listener";
    h.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "r";
    datafile::InstanceDesc in;
    in.object = 0;
    room.instances = {in};
    game.rooms = {room};
    return game;
}
}  // namespace

TEST(Async, PostedEventsArriveNextFrameInOrderAndDuringDelivery) {
    g_log.clear();
    g_frame = 0;
    GameHarness h({
        {"tsl_Object_listener_Step_1", nullptr, Begin},
        {"tsl_Object_listener_Step_0", nullptr, +[](CInstance*, CInstance*) {
             // Posts in the first frame only, so the later frames add nothing to the log.
             if (g_frame == 1) {
                 Async_PostEvent(10, ASYNC_NETWORKING);
                 Async_PostEvent(11, ASYNC_HTTP);
                 Async_PostEvent(12, ASYNC_NETWORKING);
             }
         }},
        {"tsl_Object_listener_Other_68", nullptr, +[](CInstance*, CInstance*) {
             g_log.push_back(std::string("f").append(std::to_string(g_frame)) + " net " + std::to_string(g_AsyncLoad));
             // Posted while delivering: still delivered in this stage.
             if (g_AsyncLoad == 10) Async_PostEvent(13, ASYNC_NETWORKING);
         }},
        {"tsl_Object_listener_Other_62", nullptr, +[](CInstance*, CInstance*) {
             g_log.push_back(std::string("f").append(std::to_string(g_frame)) + " http " + std::to_string(g_AsyncLoad));
         }},
    });
    ASSERT_TRUE(h.Start(ListenerGame(h))) << h.Error();
    h.Step(3);
    // Events of different kinds share one order: the HTTP event stays between the two networking
    // ones. The event posted while 10 was being delivered goes behind 12. All four carry f1
    // because they arrive before Begin counts the second frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 net 10", "f1 http 11", "f1 net 12", "f1 net 13"}));
    EXPECT_EQ(g_AsyncLoad, -1);
    EXPECT_EQ(Async_PendingCount(), 0);
}

TEST(Async, WorkerThreadsPostingConcurrentlyLoseNothing) {
    static std::atomic<int> s_delivered{0};
    // The initialiser of a static runs once per process, so a repeated run needs this reset.
    s_delivered = 0;
    GameHarness h({
        {"tsl_Object_listener_Other_72", nullptr, +[](CInstance*, CInstance*) { ++s_delivered; }},
    });
    ASSERT_TRUE(h.Start(ListenerGame(h))) << h.Error();
    constexpr int kThreads = 8, kPerThread = 500;
    // Holds the workers back until all of them exist, so that their posts really overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&go, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // A worker makes its record, works, then marks it finished.
                HTTP_REQ_CONTEXT* req = new HTTP_REQ_CONTEXT(
                    nullptr, 0, [](HTTP_REQ_CONTEXT*, void*, int* map) { *map = -1; return (int)ASYNC_SAVE_LOAD; },
                    nullptr, nullptr, true);
                // The callback given above sets the map to -1, so these events carry no data and
                // only their number matters: 8 * 500 = 4000.
                Async_SetState(req, ASYNC_COMPLETE);
                (void)t;
            }
        });
    go = true;
    // Frames run while the workers post.
    while (s_delivered < kThreads * kPerThread) {
        h.Step(1);
        bool done = true;
        for (auto& w : workers) done = done && !w.joinable();
        (void)done;
        if (s_delivered >= kThreads * kPerThread) break;
        static int frames = 0;
        // Limits the frames, so a lost event fails the count below instead of hanging the test.
        if (++frames > 100000) break;
    }
    // Destroying a thread that is still joinable ends the process, and the workers hold a
    // reference to go, so they are joined before either goes out of scope.
    for (auto& w : workers) w.join();
    // One more frame lets any surplus event arrive, so the exact count also catches duplicates.
    h.Step(1);
    EXPECT_EQ(s_delivered.load(), kThreads * kPerThread);
    EXPECT_EQ(Async_PendingCount(), 0);
}

TEST(Async, TheEventReadsItsMapWhichIsGoneAfterwards) {
    static double s_seen = 0;
    static int s_map = -1;
    s_seen = 0;
    GameHarness h({
        {"tsl_Object_listener_Other_68", nullptr, +[](CInstance*, CInstance*) {
             CDS_Map* map = DsMap_Get(g_AsyncLoad);
             ASSERT_NE(map, nullptr);
             RValue key = RValue_Undefined();
             RValue_AssignString(&key, "size");
             DsMapNode* node = map->Find(&key);
             // The key is released before the check below, because a failing ASSERT returns from
             // the handler at once. s_seen would then stay 0 and fail the test as well.
             RValue_Free(&key);
             ASSERT_NE(node, nullptr);
             s_seen = node->value.real;
         }},
    });
    ASSERT_TRUE(h.Start(ListenerGame(h))) << h.Error();
    s_map = DsMap_Create();
    DsMap_AddRealLocked(s_map, "size", 42);
    // Posting hands the map over: the test never destroys it, yet expects its id to find nothing
    // after the frame.
    Async_PostEvent(s_map, ASYNC_NETWORKING);
    h.Step(1);
    EXPECT_EQ(s_seen, 42);
    EXPECT_EQ(DsMap_Get(s_map), nullptr);
}
