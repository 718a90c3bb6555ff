// One whole frame of a room of N instances of one object with an empty step event.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/run.h"
#include "bench_run.h"
#include "harness/game_harness.h"

namespace {
// Starts a room whose instances share one step handler that does nothing, so the time per instance
// is the engine's own cost of a frame.
void EmptyStep(CInstance*, CInstance*) {}

void BM_Frame(benchmark::State& state) {
    const int count = (int)state.range(0);
    GameHarness harness({{"tsl_Object_obj_thing_Step_0", nullptr, EmptyStep}});
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "obj_thing";
    harness.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "rm_bench";
    // Lays the instances on a one-pixel grid, 640 to a row: instance 1000 stands at x 360, y 1.
    // The room is filled before it is copied into the game description.
    for (int i = 0; i < count; ++i) {
        datafile::InstanceDesc inst;
        inst.object = 0;
        inst.x = i % 640;
        inst.y = i / 640;
        room.instances.push_back(inst);
    }
    game.rooms = {room};
    if (!harness.Start(game)) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    auto start = std::chrono::steady_clock::now();
    int64_t frames = 0;
    // Each iteration steps one frame, and the summed result goes to Bench_GameRan with the
    // harness.
    for (auto _ : state) frames += harness.Step(1);
    if (!Bench_GameRan(state, harness, frames)) return;
    double ns = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    // A 1 ms frame of 10,000 instances gives 100 ns.
    state.counters["ns_per_instance"] = ns / ((double)state.iterations() * count);
    harness.Finish();
}
}  // namespace

BENCHMARK(BM_Frame)->Arg(10000)->Unit(benchmark::kMicrosecond)->Apply(Bench_LongRun);
