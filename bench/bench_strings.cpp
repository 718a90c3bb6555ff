// String builtins on a 1,000-character UTF-8 text, called through the builtin registry as compiled
// code calls them: one call per operation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "library/utf8.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/value.h"

namespace {

// A mixed text of n characters (ASCII, Latin-1 and Cyrillic) ending in "xyz".
std::string MixedText(int n) {
    const std::string pattern = "héllo wörld жизнь ";
    std::string text;
    int count = 0;
    for (const char* p = pattern.c_str(); count < n - 3; ++count) {
        if (!*p) p = pattern.c_str();
        const char* start = p;
        UTF8_GetChar(&p);
        text.append(start, (size_t)(p - start));
    }
    return text + "xyz";
}

int BuiltinId(const char* name) {
    int id = -1;
    if (!Code_FindFunctionId(name, &id)) {
        InitTSLFunctions();
        Code_FindFunctionId(name, &id);
    }
    return id;
}

void RunCall(benchmark::State& state, const char* name, RValue* args, int argc) {
    int id = BuiltinId(name);
    RValue* argv[4];
    for (int i = 0; i < argc; ++i) argv[i] = &args[i];
    RValue result = RValue_Undefined();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Code_CallBuiltin(nullptr, nullptr, result, argc, id, argv);
        benchmark::DoNotOptimize(result);
    }
    double ns = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_op"] = ns / (double)state.iterations();
    RValue_Free(&result);
}

void BM_StringUpper(benchmark::State& state) {
    std::string text = MixedText((int)state.range(0));
    RValue arg = RValue_Undefined();
    RValue_InitString(&arg, text.c_str());
    RunCall(state, "string_upper", &arg, 1);
    RValue_Free(&arg);
}

void BM_StringPos(benchmark::State& state) {
    std::string text = MixedText((int)state.range(0));
    RValue args[2] = {RValue_Undefined(), RValue_Undefined()};
    RValue_InitString(&args[0], "xyz");   // found at the very end: the whole text is walked
    RValue_InitString(&args[1], text.c_str());
    RunCall(state, "string_pos", args, 2);
    RValue_Free(&args[0]);
    RValue_Free(&args[1]);
}

}  // namespace

BENCHMARK(BM_StringUpper)->Arg(1000);
BENCHMARK(BM_StringPos)->Arg(1000);
