// Reading single bytes out of a buffer: the buffer's own peek, and buffer_peek called through the
// builtin dispatcher as game code calls it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "script/builtins.h"

namespace {

void FillBytes(IBuffer& b) {
    // The product is cut to a byte, so i = 9 stores 279 - 256 = 23; 31 being odd, each full run of
    // 256 bytes holds every value once.
    for (int32_t i = 0; i < b.m_Size; ++i) b.m_pData[i] = (uint8_t)(i * 31);
}

void BM_BufferPeek(benchmark::State& state) {
    const int32_t size = (int32_t)state.range(0);
    Buffer_Standard b(size, BUFFER_FIXED, 1);
    FillBytes(b);
    // Wrapping by mask needs a power-of-two size: for 65536 the mask is 65535, and offset 65535
    // steps to 65536 & 65535 = 0.
    const int32_t mask = size - 1;
    int32_t offset = 0;
    int64_t sum = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        RValue v = RValue_Undefined();
        b.Peek(offset, BUFFER_U8, &v);
        sum += v.v32;
        offset = (offset + 1) & mask;
    }
    double ns = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    // Makes sum count as used, so the compiler cannot discard the additions.
    benchmark::DoNotOptimize(sum);
    state.counters["ns_per_op"] = ns / (double)state.iterations();
}

void BM_BufferPeekBuiltin(benchmark::State& state) {
    const int32_t size = (int32_t)state.range(0);
    int id = -1;
    // The library may call this function several times while settling the iteration count, so
    // registration runs only when the lookup fails.
    if (!Code_FindFunctionId("buffer_peek", &id)) {
        InitBufferFunctions();
        Code_FindFunctionId("buffer_peek", &id);
    }
    int32_t index = Buffer_Create(size, BUFFER_FIXED, 1);
    FillBytes(*Buffer_Get(index));
    RValue args[3] = {RValue_Real(index), RValue_Real(0), RValue_Real(BUFFER_U8)};
    // These pointers stay fixed, so writing args[1].real in the loop changes the offset passed
    // next.
    RValue* argv[3] = {&args[0], &args[1], &args[2]};
    RValue result = RValue_Undefined();
    const int32_t mask = size - 1;
    int32_t offset = 0;
    int64_t sum = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        args[1].real = offset;
        Code_CallBuiltin(nullptr, nullptr, result, 3, id, argv);
        sum += result.v32;
        offset = (offset + 1) & mask;
    }
    double ns = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(sum);
    state.counters["ns_per_op"] = ns / (double)state.iterations();
    // Every run creates its own buffer, so it is released here.
    Buffer_Destroy(index);
}

}  // namespace

BENCHMARK(BM_BufferPeek)->Arg(65536);
BENCHMARK(BM_BufferPeekBuiltin)->Arg(65536);
