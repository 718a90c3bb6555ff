// Textured quads through the batcher into the recording device, which copies every
// draw's vertex bytes as a GPU upload would.
#include <benchmark/benchmark.h>

#include <ctime>

#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/graphics.h"
#include "graphics/null/recording_device.h"
#include "graphics/texture.h"

namespace {
void BM_BatchQuads(benchmark::State& state) {
    const int quads = (int)state.range(0);
    Graphics_Init(640, 480, 0, true);
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(true);
    DeviceTexture* pages[4];
    for (DeviceTexture*& page : pages) page = GR_D3D_CreateTexture(1024, 1024, 0, 0, TEXTURE_KIND_RGBA8);
    const uint32_t white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};

    // CPU time of this thread, so that a busy machine does not inflate the figure.
    timespec start, end;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (auto _ : state) {
        for (int q = 0; q < quads; ++q) {
            // Runs of 100 quads per page, as sprites of one page tend to follow each other.
            DeviceTexture* page = pages[(q / 100) % 4];
            float x = (float)(q % 64) * 10.0f, y = (float)(q / 64 % 48) * 10.0f;
            const float corners[8] = {x, y, x + 8, y, x + 8, y + 8, x, y + 8};
            GR_Texture_WriteQuad(page, corners, 0.0f, 0.0f, 0.125f, 0.125f, white);
        }
        GR_Batch_Flush();
        GR_Batch_BeginFrame();
        benchmark::DoNotOptimize(device->VertexBytes().data());
        device->ClearRecords();
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    double ns = (double)(end.tv_sec - start.tv_sec) * 1e9 + (double)(end.tv_nsec - start.tv_nsec);
    state.counters["ns_per_quad"] = ns / ((double)state.iterations() * quads);
    Graphics_Shutdown();
}
BENCHMARK(BM_BatchQuads)->Arg(10000);
}  // namespace
