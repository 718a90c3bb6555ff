// The collector: objects of four members made one after another, every other one kept reachable
// from the global object, a collection (GC_Frame) every 1,000 objects with the worker freeing
// members, and the wait for the worker inside the timed region. Wall time per object.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "core/game_data.h"
#include "bench_run.h"
#include "harness/game_harness.h"
#include "objectmodel/gc.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"

namespace {

bool StartGame(GameHarness& harness) {
    datafile::GameDesc g;
    g.flags = HEADER_NEW_OBJECT_MODEL;
    datafile::RoomDesc room;
    room.name = "rm_bench";
    g.objects.resize(1);
    g.objects[0].name = "obj_bench";
    g.rooms.push_back(room);
    return harness.Start(g);
}

void BM_AllocateObjects(benchmark::State& state) {
    GameHarness harness({});
    if (!StartGame(harness)) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    GC_SetWorkerMode(true);
    const int64_t count = state.range(0);
    static const char* const names[4] = {"a", "b", "c", "d"};
    int64_t objects = 0;
    double seconds = 0;
    for (auto _ : state) {
        QxObjectBase* keep = JS_NewObject();
        RValue kept;
        JS_SetObject(&kept, keep);
        JS_AddMember(JS_GlobalObject(), "bench_keep", &kept, 7);
        auto start = std::chrono::steady_clock::now();
        for (int64_t i = 0; i < count; ++i) {
            QxObjectBase* o = JS_NewObject();
            for (int m = 0; m < 4; ++m) {
                RValue v = RValue_Real((double)(i + m));
                JS_AddMember(o, names[m], &v, 7);
            }
            if (i % 2 == 0) {
                char key[24];
                snprintf(key, sizeof key, "k%lld", (long long)i);
                RValue ov;
                JS_SetObject(&ov, o);
                JS_AddMember(keep, key, &ov, 7);
            }
            if (i % 1000 == 999) GC_Frame();
        }
        GC_WaitForWorker();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        objects += count;
        // Warm-down outside the timing: the kept objects become garbage for the next round.
        state.PauseTiming();
        RValue removed;
        JS_DeleteProperty(JS_GlobalObject(), &removed, "bench_keep", false);
        for (int g = 0; g < 4; ++g) GC_Collect(3, 100000 + g, true);
        GC_WaitForWorker();
        state.ResumeTiming();
    }
    if (!Bench_GameRan(state, harness)) return;
    state.counters["ns_per_object"] = objects ? seconds * 1e9 / (double)objects : 0;
}

}  // namespace

BENCHMARK(BM_AllocateObjects)->Arg(100000)->Unit(benchmark::kMillisecond);
