// The remote-call value encoding on the packed game, with the arguments of the loose-prop sync
// body: the prop's object number through rpc_u16 and seven reals, 66 bytes, written into and read
// from a rewound grow buffer, as a player's step sends and a peer reads them.
// Counters, plain numbers from the benchmark thread's CPU time: ns_per_value (nanoseconds per
// argument value) and MB_per_s (megabytes, 10^6 bytes, of encoded values per second). Start-up
// and warm-up stay outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game_code.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 100;
constexpr int kValues = 8;
constexpr int kBytes = 66;
const double kReals[7] = {1234.5, 567.25, 0.7853981633974483, -3.5, 12.125, 0.0, 1.0};

void Start() {
    static GameHarness* game = nullptr;
    if (game) return;
    game = new GameHarness();
    if (!game->Start()) {
        fprintf(stderr, "bench_rpc: the packed game does not start: %s\n", game->Error().c_str());
        exit(1);
    }
}

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void WriteSyncArgs(const Value& buffer, const Value& object) {
    b::buffer_seek(buffer, 0, 0);
    s::rpc_impl_write(buffer, s::rpc_u16(object));
    for (double r : kReals) s::rpc_impl_write(buffer, r);
}

void Report(benchmark::State& state, double seconds) {
    double values = (double)state.iterations() * kValues;
    state.counters["ns_per_value"] = values > 0 ? seconds * 1e9 / values : 0.0;
    state.counters["MB_per_s"] = seconds > 0 ? (double)kBytes * (double)state.iterations() / seconds / 1e6 : 0.0;
    state.counters["cpu_ms"] = seconds * 1e3;
}

void BM_RpcWriteSyncArgs(benchmark::State& state) {
    Start();
    Frame frame("bench", nullptr, nullptr);
    Value buffer = b::buffer_create(1024, 1, 1);
    Value object = 212;
    for (int i = 0; i < kWarmUp; ++i) WriteSyncArgs(buffer, object);
    if (b::buffer_tell(buffer) != Value(kBytes)) {
        state.SkipWithError("the arguments are not 66 bytes");
        return;
    }
    double start = ThreadSeconds();
    for (auto _ : state) WriteSyncArgs(buffer, object);
    Report(state, ThreadSeconds() - start);
    b::buffer_delete(buffer);
}
BENCHMARK(BM_RpcWriteSyncArgs);

void BM_RpcReadSyncArgs(benchmark::State& state) {
    Start();
    Frame frame("bench", nullptr, nullptr);
    Value buffer = b::buffer_create(1024, 1, 1);
    WriteSyncArgs(buffer, 212);
    for (int i = 0; i < kWarmUp; ++i) {
        b::buffer_seek(buffer, 0, 0);
        for (int k = 0; k < kValues; ++k) benchmark::DoNotOptimize(s::rpc_impl_read(buffer).v.v64);
    }
    b::buffer_seek(buffer, 0, 0);
    if (s::rpc_impl_read(buffer) != Value(212)) {
        state.SkipWithError("the object number does not come back");
        return;
    }
    double start = ThreadSeconds();
    for (auto _ : state) {
        b::buffer_seek(buffer, 0, 0);
        for (int k = 0; k < kValues; ++k) benchmark::DoNotOptimize(s::rpc_impl_read(buffer).v.v64);
    }
    Report(state, ThreadSeconds() - start);
    b::buffer_delete(buffer);
}
BENCHMARK(BM_RpcReadSyncArgs);

}  // namespace

BENCHMARK_MAIN();
