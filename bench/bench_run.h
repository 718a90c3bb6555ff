// What every benchmark program shares beyond Google Benchmark: a figure of a game that stopped or
// raised a report is no figure (Bench_GameRan), the smoke run's one iteration and the long run's
// many (Bench_Iterations, Bench_LongRun),
// and work a program does once its benchmarks have run (Bench_AtEnd). The programs' entry point is
// bench_run.cpp's, linked by each: it exits with 1 when any benchmark ended with an error.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

class GameHarness;

// Whether `game` ran what the benchmark timed. When it did not, the benchmark ends with
// SkipWithError and the reason: a runtime error or report nobody announced (its text), or fewer
// frames than iterations were timed. `framesRun` is what the timed loop's steps returned, added
// up; -1 for a benchmark that times game code without stepping frames.
bool Bench_GameRan(benchmark::State& state, const GameHarness& game, int64_t framesRun = -1);

// The iteration count of a benchmark that fixes its own: `n`, or `smoke` (1 unless the benchmark's
// own checks need more timed frames to hold) in the smoke run (SCRIVLET_BENCH_SMOKE set, as ctest's
// run of every benchmark program sets it), which only asks whether each benchmark still runs.
// With SCRIVLET_BENCH_FRAMES=<count> (the long run, bench/long.cmake) the count is that instead, so
// that a benchmark's game is asked to hold for more frames than a default run times.
int64_t Bench_Iterations(int64_t n, int64_t smoke = 1);

// For a frame benchmark that lets Google Benchmark choose its count (`->Apply(Bench_LongRun)`):
// under SCRIVLET_BENCH_FRAMES it runs that many iterations, as the fixed counts do.
void Bench_LongRun(benchmark::internal::Benchmark* b);

// Work done once every benchmark has run (a summary of figures across benchmarks). Returns true,
// for use in a namespace-scope initialiser.
bool Bench_AtEnd(std::function<void()> work);
