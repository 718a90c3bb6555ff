// Variable access and value arithmetic through the game-code facade: the paths every compiled
// script statement takes. Counter ns_per_op: nanoseconds per access (or per addition).
#include <benchmark/benchmark.h>

#include "script/facade.h"
#include "script/instance.h"
#include "script/variables.h"

namespace {

constexpr int kUserVariables = 64;
constexpr tsl::VarId kHp{VARIABLE_USER_BASE + 17};

// An instance with a handful of members, as game instances have, and the global object.
struct Setup {
    CInstance* inst;
    Setup() {
        Variable_InitNameTable(kUserVariables, kUserVariables);
        Variable_CreateGlobalObject(kUserVariables);
        inst = new CInstance(0, 0, 100001, -1, false);
        for (int slot = 0; slot < 12; ++slot) {
            RValue v = RValue_Real(slot);
            Variable_SetValue_Direct(inst, VARIABLE_USER_BASE + slot * 3, ARRAY_INDEX_NONE, &v);
        }
        RValue hp = RValue_Real(100);
        Variable_SetValue_Direct(inst, kHp.id, ARRAY_INDEX_NONE, &hp);
        Variable_SetGlobal(kHp.id, ARRAY_INDEX_NONE, &hp);
    }
    ~Setup() {
        delete inst;
        Variable_FreeGlobalObject();
    }
};

// Nanoseconds per iteration, as a counter of its own.
void SetCounter(benchmark::State& state) {
    state.counters["ns_per_op"] =
        benchmark::Counter(1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InstanceVarRead(benchmark::State& state) {
    Setup s;
    tsl::Frame frame("bench", s.inst, s.inst);
    for (auto _ : state) {
        tsl::Value v = frame.self[kHp];
        benchmark::DoNotOptimize(v.v.real);
    }
    SetCounter(state);
}
BENCHMARK(BM_InstanceVarRead);

void BM_InstanceVarWrite(benchmark::State& state) {
    Setup s;
    tsl::Frame frame("bench", s.inst, s.inst);
    double x = 0;
    for (auto _ : state) {
        frame.self[kHp] = x;
        x += 1;
        benchmark::ClobberMemory();
    }
    SetCounter(state);
}
BENCHMARK(BM_InstanceVarWrite);

void BM_GlobalVarRead(benchmark::State& state) {
    Setup s;
    tsl::Frame frame("bench", s.inst, s.inst);
    for (auto _ : state) {
        tsl::Value v = tsl::global[kHp];
        benchmark::DoNotOptimize(v.v.real);
    }
    SetCounter(state);
}
BENCHMARK(BM_GlobalVarRead);

void BM_FacadeAddReal(benchmark::State& state) {
    tsl::Value a(1.5), b(2.25);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.v.real);
        benchmark::DoNotOptimize(b.v.real);
        tsl::Value c = a + b;
        benchmark::DoNotOptimize(c.v.real);
    }
    SetCounter(state);
}
BENCHMARK(BM_FacadeAddReal);

}  // namespace

BENCHMARK_MAIN();
