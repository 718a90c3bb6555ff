// Speed of the value operators that compiled game code calls in every expression.
#include <benchmark/benchmark.h>

#include "script/value.h"

namespace {

// Nanoseconds per iteration as a counter of its own, so that a bar can be checked against it.
void ReportNanoseconds(benchmark::State& state) {
    state.counters["ns_per_op"] =
        benchmark::Counter(1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AddReal(benchmark::State& state) {
    RValue a = RValue_Real(1.25), b = RValue_Real(2.5), result;
    for (auto _ : state) {
        RValue_Add(&result, &a, &b);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    ReportNanoseconds(state);
}
BENCHMARK(BM_AddReal);

void BM_ConcatString(benchmark::State& state) {
    RValue a = RValue_Undefined(), b = RValue_Undefined();
    RValue_InitString(&a, "0123456789abcdef");
    RValue_InitString(&b, "fedcba9876543210");
    for (auto _ : state) {
        RValue result;
        RValue_Add(&result, &a, &b);
        benchmark::DoNotOptimize(result);
        RValue_Free(&result);
    }
    RValue_Free(&a);
    RValue_Free(&b);
    ReportNanoseconds(state);
}
BENCHMARK(BM_ConcatString);

}  // namespace
