// Packing and loading the probe description (ten 1920x1080 sprites, fifty 288x48 sprites of 3
// frames, one 440x64 sprite of 22 frames): ms per pack, and ms per load and prepare of the packed
// file with its pages still encoded. BM_LoadGameData: ms per load and prepare of the game's own
// data.win, the build's packed file with the game's code, pages still encoded; its cpu_ms is the
// benchmark thread's CPU time per load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "core/runner.h"
#include "data_writer.h"
#include "bench_run.h"
#include "harness/game_harness.h"
#include "pack/pack_probe.h"
#include "pack_code_names.h"
#include "pack_reader.h"

namespace {

// CPU time of the calling thread in milliseconds: the machine is shared, so wall time alone
// measures the neighbours as much as the code.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

bool PackProbe(const std::string& dir, const std::string& output) {
    datafile::GameDesc game;
    std::string error;
    return Pack_ReadGame(dir, PackCodeNames{}, &game, &error) &&
           datafile::WriteFileAtomic(output, datafile::WriteGame(game), &error);
}

void BM_PackProbe(benchmark::State& state) {
    TempDir dir;
    WritePackProbe(dir.path);
    const std::string output = dir.File("data.win");
    if (!PackProbe(dir.path, output)) {   // warm-up: fonts and files cached
        state.SkipWithError("the probe does not pack");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PackProbe(dir.path, output));
        total += Milliseconds(start);
        ++runs;
    }
    state.counters["ms"] = total / runs;
}
BENCHMARK(BM_PackProbe)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(5));

void BM_LoadProbe(benchmark::State& state) {
    TempDir dir;
    WritePackProbe(dir.path);
    datafile::GameDesc game;
    std::string error;
    if (!Pack_ReadGame(dir.path, PackCodeNames{}, &game, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The harness writes the file and links the (empty) game code; its first start is the warm-up.
    GameHarness harness({});
    if (!harness.Start(game)) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    const std::vector<std::string> tokens = {"-game", harness.DataPath()};
    harness.Finish();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = Runner_BeginRun("scrivlet", tokens, &error);
        total += Milliseconds(start);
        ++runs;
        if (!ok || Sprite_CountExisting() != 61) {
            state.SkipWithError(ok ? "the probe's sprites did not load" : error.c_str());
            break;
        }
        Runner_EndRun();
    }
    state.counters["ms"] = runs ? total / runs : 0;
}
BENCHMARK(BM_LoadProbe)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(10));

void BM_LoadGameData(benchmark::State& state) {
    // The harness links the game's code and starts its data.win once: the warm-up.
    GameHarness harness;
    std::string error;
    if (!harness.Start()) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    const std::vector<std::string> tokens = {"-game", harness.DataPath()};
    const int sprites = Sprite_CountExisting();
    harness.Finish();
    double total = 0, totalCpu = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        bool ok = Runner_BeginRun("scrivlet", tokens, &error);
        totalCpu += ThreadCpuMs() - cpuStart;
        total += Milliseconds(start);
        ++runs;
        if (!ok || Sprite_CountExisting() != sprites) {
            state.SkipWithError(ok ? "the game's sprites did not load" : error.c_str());
            break;
        }
        Runner_EndRun();
    }
    state.counters["ms"] = runs ? total / runs : 0;
    state.counters["cpu_ms"] = runs ? totalCpu / runs : 0;
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(10));
}  // namespace
