// 2D shapes through the batcher into the recording device, which copies every draw's vertex
// bytes as a GPU upload would; to be read against bench_batcher's BM_BatchQuads, the batcher's
// own measure.
#include <benchmark/benchmark.h>

#include "bench_clock.h"


#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "graphics/graphics.h"
#include "graphics/null/recording_device.h"
#include "graphics/texture.h"

namespace {
// CPU time of this thread, so that a busy machine does not inflate the figure.
RecordingDevice* StartDisplay() {
    Graphics_Init(640, 480, 0, true);
    Draw_ResetState();
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(true);
    return device;
}

void EndFrame(RecordingDevice* device) {
    GR_Batch_Flush();
    GR_Batch_BeginFrame();
    benchmark::DoNotOptimize(device->VertexBytes().data());
    device->ClearRecords();
}

// Filled triangles: a triangle list each, so a run of them merges into one batch.
void BM_DrawTriangles(benchmark::State& state) {
    const int triangles = (int)state.range(0);
    RecordingDevice* device = StartDisplay();
    double start = ThreadNanoseconds();
    for (auto _ : state) {
        for (int i = 0; i < triangles; ++i) {
            float x = (float)(i % 64) * 10.0f, y = (float)(i / 64 % 48) * 10.0f;
            Draw_Triangle(x, y, x + 8, y, x, y + 8, false);
        }
        EndFrame(device);
    }
    state.counters["ns_per_primitive"] = (ThreadNanoseconds() - start) / ((double)state.iterations() * triangles);
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawTriangles)->Arg(10000);

// Filled rectangles: each is a fan, and fans never share a batch, so each is a draw of its own.
void BM_DrawRectangles(benchmark::State& state) {
    const int rectangles = (int)state.range(0);
    RecordingDevice* device = StartDisplay();
    int64_t draws = 0;
    GR_Batch_TakeDrawCallCount();
    double start = ThreadNanoseconds();
    for (auto _ : state) {
        for (int i = 0; i < rectangles; ++i) {
            float x = (float)(i % 64) * 10.0f, y = (float)(i / 64 % 48) * 10.0f;
            Draw_Rectangle(x, y, x + 8, y + 8, false);
        }
        EndFrame(device);
        draws += GR_Batch_TakeDrawCallCount();
    }
    double primitives = (double)state.iterations() * rectangles;
    state.counters["ns_per_primitive"] = (ThreadNanoseconds() - start) / primitives;
    state.counters["draws_per_primitive"] = (double)draws / primitives;
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawRectangles)->Arg(10000);
}  // namespace
