// Variable access, value arithmetic, builtin calls and element reads through the game-code facade,
// on the packed game started in the process: the paths every compiled script statement takes.
// Counter ns_per_op: nanoseconds per operation, a plain number (warm-up outside the timing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/room.h"
#include "core/run.h"
#include "game_code.h"
#include "bench_run.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 1000;

// The packed game, started once and kept for every benchmark: its controller is the instance the
// benchmarks run as.
GameHarness* g_game = nullptr;

CInstance* Controller() {
    GameHarness*& game = g_game;
    if (!game) {
        game = new GameHarness();
        if (!game->Start()) {
            fprintf(stderr, "bench_variables: the packed game does not start: %s\n", game->Error().c_str());
            exit(1);
        }
    }
    CInstance* first = Run_Room ? Run_Room->active.first : nullptr;
    if (!first) {
        fprintf(stderr, "bench_variables: the first room has no instance\n");
        exit(1);
    }
    return first;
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

void BM_InstanceVarRead(benchmark::State& state) {
    Frame frame("bench", Controller(), Controller());
    frame.self[v::reveal] = 100;
    Run(state, [&] {
        Value v = frame.self[v::reveal];
        benchmark::DoNotOptimize(v.v.real);
    });
}
BENCHMARK(BM_InstanceVarRead);

void BM_InstanceVarWrite(benchmark::State& state) {
    Frame frame("bench", Controller(), Controller());
    double x = 0;
    Run(state, [&] {
        frame.self[v::reveal] = x;
        x += 1;
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_InstanceVarWrite);

void BM_GlobalVarRead(benchmark::State& state) {
    Frame frame("bench", Controller(), Controller());
    global[g::buildversion] = 1.18;
    Run(state, [&] {
        Value v = global[g::buildversion];
        benchmark::DoNotOptimize(v.v.real);
    });
}
BENCHMARK(BM_GlobalVarRead);

void BM_FacadeAddReal(benchmark::State& state) {
    // The sum needs no instance, but the check of what the game ran needs the game: run alone,
    // this benchmark is the one that starts it.
    Controller();
    Value a(1.5), b(2.25);
    Run(state, [&] {
        benchmark::DoNotOptimize(a.v.real);
        benchmark::DoNotOptimize(b.v.real);
        Value c = a + b;
        benchmark::DoNotOptimize(c.v.real);
    });
}
BENCHMARK(BM_FacadeAddReal);

// A builtin call as game code makes it: array_length_1d of a four-element array held in a value.
void BM_FacadeBuiltinCall(benchmark::State& state) {
    Frame frame("bench", Controller(), Controller());
    Value list = Value::Array(1, 2, 3, 4);
    Run(state, [&] {
        Value n = b::array_length_1d(list);
        benchmark::DoNotOptimize(n.v.real);
    });
    if (b::array_length_1d(list) != 4) state.SkipWithError("array_length_1d did not give 4");
}
BENCHMARK(BM_FacadeBuiltinCall);

// An element of that array read where it lies.
void BM_FacadeArrayPeek(benchmark::State& state) {
    Frame frame("bench", Controller(), Controller());
    Value list = Value::Array(1, 2, 3, 4);
    Run(state, [&] {
        benchmark::DoNotOptimize(list.v.arr);
        double third = list.Peek(2).Real();
        benchmark::DoNotOptimize(third);
    });
    if (list.Peek(2).Real() != 3) state.SkipWithError("the peeked element is not 3");
}
BENCHMARK(BM_FacadeArrayPeek);

}  // namespace
