// A later start of the packed game: the save area already holds what a first run wrote (prepared
// in a temporary folder, outside the timing); frame pacing off. Timed: loading data.win and running
// frames until room 1 has run its first step, the controller's whole start-up included.
// Counter ms: milliseconds of that span from steady_clock, a plain number (the mean of the runs);
// cpu_ms: the benchmark thread's CPU time over the same span.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "bench_run.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

// CPU time of the calling thread in milliseconds: the machine is shared, so wall time alone
// measures the neighbours as much as the code.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs frames until the game is in room 1 and has stepped there once; false when it never gets
// there.
bool RunToRoom1(GameHarness& game) {
    for (int frame = 0; frame < 60; ++frame) {
        if (game.Global(g::room) == Value(1)) {
            game.Step(1);
            return true;
        }
        if (game.Step(1) == 0) return false;
    }
    return false;
}

void BM_StartToRoom1(benchmark::State& state) {
    TempDir saveArea;
    setenv("XDG_DATA_HOME", saveArea.path.c_str(), 1);
    LoadSave_Init();
    {
        // The first run writes the settings, presets and folders a later start finds.
        GameHarness first;
        if (!first.Start() || !RunToRoom1(first)) {
            state.SkipWithError("the game does not reach room 1");
            return;
        }
        first.Finish();
    }
    double totalMs = 0, totalCpuMs = 0;
    int runs = 0;
    for (auto _ : state) {
        GameHarness game;
        auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = ThreadCpuMs();
        bool reached = game.Start() && RunToRoom1(game);
        const double cpuEnd = ThreadCpuMs();
        auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (!reached) {
            state.SkipWithError("the game does not reach room 1");
            break;
        }
        if (!Bench_GameRan(state, game)) break;
        totalMs += std::chrono::duration<double, std::milli>(end - begin).count();
        totalCpuMs += cpuEnd - cpuBegin;
        ++runs;
        game.Finish();
        state.ResumeTiming();
    }
    if (runs) {
        state.counters["ms"] = totalMs / runs;
        state.counters["cpu_ms"] = totalCpuMs / runs;
    }
}

}  // namespace

BENCHMARK(BM_StartToRoom1)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(5));
