// Checked containers on the packed game: a nested read through three checked maps (the path every
// game subsystem takes to its state), and the parts one level of it is made of.
// Counter ns_per_op: nanoseconds per read, a plain number (warm-up outside the timing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "containers/qs_checks.h"
#include "game_code.h"
#include "bench_run.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 1000;

// The packed game, started once (its extension record runs qs_init), and three maps of 16 keys,
// m2 marked into m1 under "a", m3 into m2 under "b", m3 holding 3 under "c".
struct Maps {
    Value m1, m2, m3;
};
GameHarness* g_game = nullptr;

const Maps& Nested() {
    static Maps* maps = nullptr;
    if (maps) return *maps;
    GameHarness* game = g_game = new GameHarness();
    if (!game->Start()) {
        fprintf(stderr, "bench_containers: the packed game does not start: %s\n", game->Error().c_str());
        exit(1);
    }
    Frame frame("bench", nullptr, nullptr);
    maps = new Maps{s::qs_map_create(), s::qs_map_create(), s::qs_map_create()};
    for (const Value* m : {&maps->m1, &maps->m2, &maps->m3})
        for (int i = 0; i < 15; ++i) s::qs_map_set(*m, Value(("key" + std::to_string(i)).c_str()), i);
    s::qs_map_set(maps->m3, "c", 3);
    s::qs_map_add_map(maps->m2, "b", maps->m3);
    s::qs_map_add_map(maps->m1, "a", maps->m2);
    if (s::qs_map_size(maps->m1) != 16 || s::qs_get(maps->m1, "a", "b", "c") != 3) {
        fprintf(stderr, "bench_containers: the nested maps are not as built\n");
        exit(1);
    }
    return *maps;
}

// Times the loop itself: `body` runs kWarmUp times untimed, then once per iteration.
template <class Body>
void Run(benchmark::State& state, Body body) {
    for (int i = 0; i < kWarmUp; ++i) body();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!Bench_GameRan(state, *g_game)) return;
    state.counters["ns_per_op"] = state.iterations() > 0 ? ns / (double)state.iterations() : 0.0;
}

// The read the issue measures: three checked levels, call stacks on (none is captured on reads).
void BM_CheckedMapGet(benchmark::State& state) {
    const Maps& m = Nested();
    Frame frame("bench", nullptr, nullptr);
    global[g::g_qs_debug_callstack] = 1;
    Value a("a"), b("b"), c("c");
    Run(state, [&] {
        Value v = s::qs_get(m.m1, a, b, c);
        benchmark::DoNotOptimize(v.v.real);
    });
}
BENCHMARK(BM_CheckedMapGet);

// The parts of one level, for the share of each: the checked find as a script call, the runtime
// find it makes, and the type and liveness test alone.
void BM_CheckedMapFindValue(benchmark::State& state) {
    const Maps& m = Nested();
    Frame frame("bench", nullptr, nullptr);
    Value a("a");
    Run(state, [&] {
        Value v = s::qs_map_find_value(m.m1, a);
        benchmark::DoNotOptimize(v.v.arr);
    });
}
BENCHMARK(BM_CheckedMapFindValue);

void BM_RuntimeMapFindValue(benchmark::State& state) {
    const Maps& m = Nested();
    Frame frame("bench", nullptr, nullptr);
    Value id = m.m1.Peek(1), a("a");
    Run(state, [&] {
        Value v = b::ds_map_find_value(id, a);
        benchmark::DoNotOptimize(v.v.arr);
    });
}
BENCHMARK(BM_RuntimeMapFindValue);

void BM_MapHandleCheck(benchmark::State& state) {
    const Maps& m = Nested();
    Frame frame("bench", nullptr, nullptr);
    Run(state, [&] {
        bool live = qs::IsKind(m.m1, qs::kMap) && qs::IsAlive(m.m1);
        benchmark::DoNotOptimize(live);
    });
}
BENCHMARK(BM_MapHandleCheck);

// An empty script call through the facade: the frame, the argument copies and the result.
void BM_ScriptCall(benchmark::State& state) {
    const Maps& m = Nested();
    Frame frame("bench", nullptr, nullptr);
    Run(state, [&] {
        Value v = s::qs_get(m.m1);
        benchmark::DoNotOptimize(v.v.arr);
    });
}
BENCHMARK(BM_ScriptCall);

}  // namespace
