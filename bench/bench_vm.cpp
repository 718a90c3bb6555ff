// The interpreter: a recursive Fibonacci in bytecode (ns per script call) and a counting loop
// (ns per iteration), both loaded from a data file and run through VM_ExecCode.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/room.h"
#include "bench_run.h"
#include "harness/game_harness.h"
#include "script/scripts.h"
#include "vm/vm.h"
#include "vm/vm_assembler.h"

namespace {

using namespace vmasm;

// Scripts: 0 scr_fib(n), 1 scr_loop(n).
bool StartGame(GameHarness& harness) {
    // One object and one room with a single instance are enough here, but the instance must exist:
    // the benchmarks run their scripts on Run_Room->active.first.
    datafile::GameDesc g;
    datafile::RoomDesc room;
    room.name = "rm_bench";
    room.instances.push_back({});
    g.objects.resize(1);
    g.objects[0].name = "obj_bench";
    g.rooms.push_back(room);
    g.scripts = {{true, "scr_fib", 0}, {true, "scr_loop", 1}};
    g.code.resize(2);

    Asm fib;
    auto recurse = fib.NewLabel();
    fib.PushVar(ARGUMENT, 0);
    fib.PushE(2);
    // Tests n < 2. When that is false the jump goes to the recursive part, otherwise n itself is
    // returned, so fib(0) = 0 and fib(1) = 1.
    fib.Set(1, V, I);
    fib.JumpFalse(recurse);
    fib.PushVar(ARGUMENT, 0);
    fib.Ret(V);
    fib.Bind(recurse);
    fib.PushVar(ARGUMENT, 0);
    fib.PushE(1);
    fib.Binary(0x0D, V, I);
    fib.CallNamed("scr_fib", 1);
    fib.PushVar(ARGUMENT, 0);
    fib.PushE(2);
    fib.Binary(0x0D, V, I);
    fib.CallNamed("scr_fib", 1);
    // The first call's result stayed on the stack while the second ran, so the addition finds both
    // operands there.
    fib.Binary(0x0C, V, V);
    fib.Ret(V);
    g.code[0].name = "gml_Script_scr_fib";
    g.code[0].code = fib.Finish();
    g.code[0].argCount = 1;
    fib.AddOccurrences(0, g);

    // for (var i = 0; i < n; i++) {}
    Asm loop;
    auto top = loop.NewLabel(), done = loop.NewLabel();
    loop.PushE(0);
    loop.Conv(I, V);
    loop.PopNamed(LOCAL, "i");
    loop.Bind(top);
    loop.PushLocal(USER);
    loop.PushVar(ARGUMENT, 0);
    loop.Set(1, V, V);
    // The test stands at the top, so n = 0 leaves without running the body once.
    loop.JumpFalse(done);
    loop.PushLocal(USER);
    loop.PushE(1);
    loop.Binary(0x0C, V, I);
    loop.PopNamed(LOCAL, "i");
    loop.Jump(top);
    loop.Bind(done);
    loop.Exit();
    g.code[1].name = "gml_Script_scr_loop";
    g.code[1].code = loop.Finish();
    g.code[1].localCount = 1;
    g.code[1].argCount = 1;
    loop.AddOccurrences(1, g);
    // Comes after both AddOccurrences calls, which are handed g, so that the loop also reaches the
    // entries present by then.
    for (datafile::VariableDesc& v : g.variables) v.kind = -7, v.id = 0;
    g.variableGlobals = g.variableInstances = 1;
    g.variableLocals = 1;
    return harness.Start(g);
}

// Runs one script by index with a single real argument. The number is copied out before
// RValue_Free releases the result. scr_loop ends in Exit without returning a value, so BM_VmLoop
// ignores what comes back.
double RunScript(int script, double argument, CInstance* self) {
    RValue arg = RValue_Real(argument);
    RValue result = RValue_Undefined();
    VM_ExecCode(Script_Get(script)->code, self, self, &result, nullptr, 1, &arg, nullptr);
    double value = result.real;
    RValue_Free(&result);
    return value;
}

void BM_VmFib(benchmark::State& state) {
    const int n = (int)state.range(0);
    GameHarness harness({});
    if (!StartGame(harness)) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    CInstance* self = Run_Room->active.first;
    RunScript(0, n, self);   // warm-up: buffers converted, stack pool filled
    // Read after the warm-up, so the difference taken below covers the timed runs alone. A run for
    // n takes 1 + calls(n - 1) + calls(n - 2) calls, and 1 when n < 2: 3 calls for n = 2, 242785
    // for n = 25.
    int64_t callsBefore = VM_ReturnCount();
    int64_t ns = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double value = RunScript(0, n, self);
        ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(value);
    }
    if (!Bench_GameRan(state, harness)) return;
    int64_t calls = VM_ReturnCount() - callsBefore;   // one return per script call
    state.counters["ns_per_call"] = calls > 0 ? (double)ns / (double)calls : 0;
    harness.Finish();
}

void BM_VmLoop(benchmark::State& state) {
    const int64_t n = state.range(0);
    GameHarness harness({});
    if (!StartGame(harness)) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    CInstance* self = Run_Room->active.first;
    RunScript(1, 1000, self);   // warm-up
    int64_t ns = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        RunScript(1, (double)n, self);
        ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }
    if (!Bench_GameRan(state, harness)) return;
    // Each run counts to n, so 3 runs at n = 1000000 divide by 3000000. The cost of entering the
    // script is spread over the n iterations.
    state.counters["ns_per_iteration"] = (double)ns / ((double)state.iterations() * (double)n);
    harness.Finish();
}

}  // namespace

BENCHMARK(BM_VmFib)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);
