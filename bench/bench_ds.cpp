// Data structures on their hot paths: map set and find with string keys, list add and get, grid
// cell get and set through the direct accessors compiled code calls (a 1000 x 1000 grid). An op
// is one set, find, add or get; ns_per_op is the thread's CPU time of the ops divided by their
// number (a shared, busy machine stretches their wall time, not their CPU time).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_clock.h"
#include "data/data.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "script/value.h"

namespace {

// Times only the ops themselves; building and dropping the structure around them is not counted.
struct OpTimer {
    double start = 0;
    double ns = 0;
    void Begin() { start = ThreadNanoseconds(); }
    void End() { ns += ThreadNanoseconds() - start; }
    void Report(benchmark::State& state, double opsPerIteration) const {
        state.counters["ns_per_op"] = ns / ((double)state.iterations() * opsPerIteration);
    }
};

void BM_MapSetFind(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::vector<RValue> keys((size_t)n);
    for (int i = 0; i < n; ++i) {
        std::string k = "player_" + std::to_string(i * 7919);
        RValue_InitString(&keys[(size_t)i], k.c_str());
        keys[(size_t)i].flags = 0;
    }
    double found = 0;
    OpTimer timer;
    for (auto _ : state) {
        CDS_Map* map = new CDS_Map;
        timer.Begin();
        for (int i = 0; i < n; ++i) {
            RValue v = RValue_Real(i);
            map->Set(&keys[(size_t)i], &v);
        }
        for (int i = 0; i < n; ++i) found += map->Find(&keys[(size_t)i])->value.real;
        timer.End();
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(found);
    for (RValue& k : keys) RValue_Free(&k);
    timer.Report(state, 2.0 * n);
}

void BM_ListAddGet(benchmark::State& state) {
    const int n = (int)state.range(0);
    double sum = 0;
    OpTimer timer;
    for (auto _ : state) {
        CDS_List* list = new CDS_List;
        timer.Begin();
        for (int i = 0; i < n; ++i) {
            RValue v = RValue_Real(i);
            list->Add(&v);
        }
        for (int i = 0; i < n; ++i) sum += list->Get(i)->real;
        timer.End();
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    timer.Report(state, 2.0 * n);
}

void BM_GridGetSet(benchmark::State& state) {
    const int side = (int)state.range(0);
    int32_t grid = DsGrid_Create(side, side);
    RValue cell = RValue_Undefined();
    double sum = 0;
    OpTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                RValue v = RValue_Real(x + y);
                Direct_ds_grid_set(grid, x, y, &v);
            }
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                Direct_ds_grid_get(&cell, grid, x, y);
                sum += cell.real;
            }
        timer.End();
    }
    benchmark::DoNotOptimize(sum);
    Ds_FreeAll();
    timer.Report(state, 2.0 * side * side);
}

}  // namespace

BENCHMARK(BM_MapSetFind)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListAddGet)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridGetSet)->Arg(1000)->Unit(benchmark::kMillisecond);
