// Sprites and text drawn into the recording device: ns_per_sprite and ns_per_glyph, to be read
// against bench_batcher's ns_per_quad (BM_BatchQuads), the batcher's own figure.
#include <benchmark/benchmark.h>

#include "bench_clock.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/layers.h"
#include "assets/sprite.h"
#include "assets/text_draw.h"
#include "core/game_data.h"
#include "data_writer.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "graphics/graphics.h"
#include "graphics/null/recording_device.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"
#include "sprite_writer.h"

namespace {
// CPU time of this thread, so that a busy machine does not inflate the figures.
void EndFrame(RecordingDevice* device) {
    // Flushing first hands the vertices still waiting in the batcher to the device, so their cost
    // falls in the frame that drew them.
    GR_Batch_Flush();
    GR_Batch_BeginFrame();
    benchmark::DoNotOptimize(device->VertexBytes().data());
    // Without this the recording would grow with each iteration, and later frames would pay for
    // the memory of earlier ones.
    device->ClearRecords();
}

// Four sprites of four frames each on one texture page, read as the loader reads them.
struct SpriteFile {
    std::vector<uint8_t> bytes;
    uint8_t* file = nullptr;
    SpriteFile() {
        std::vector<datafile::SpriteDesc> sprites;
        for (int i = 0; i < 4; ++i) {
            datafile::SpriteDesc s;
            s.name = "spr_bench" + std::to_string(i);
            s.width = s.height = 24;
            s.originX = s.originY = 12;
            s.frames = 4;
            // Each picture has a colour of its own, so no two are alike: sprite 2, frame 1 is
            // 0xff000009.
            for (int f = 0; f < 4; ++f) s.pictures.push_back(std::vector<uint32_t>(24 * 24, 0xff000000u | (uint32_t)(i * 4 + f)));
            sprites.push_back(s);
        }
        datafile::DataFileWriter w;
        datafile::WriteSpritesAndFonts(w, sprites, {}, 2, 17);
        bytes = w.Finish();
        // The loaders below are given pointers into this block, so it stays allocated until the
        // destructor frees it.
        file = (uint8_t*)malloc(bytes.size());
        memcpy(file, bytes.data(), bytes.size());
        uint32_t size = (uint32_t)bytes.size();
        GameData_Set(file, size);
        g_Version2 = true;
        // The walk starts after the 8-byte outer header. A chunk is a 4-byte tag, a 4-byte length
        // and the body, so one at 8 with length 100 puts the next at 116. Chunks with other tags
        // are passed over.
        for (uint32_t pos = 8; pos + 8 <= size;) {
            uint32_t length;
            memcpy(&length, file + pos + 4, 4);
            const uint8_t* body = file + pos + 8;
            if (!memcmp(file + pos, "TPAG", 4)) TexturePages_Remember(body, length, file, size);
            if (!memcmp(file + pos, "TXTR", 4)) Texture_LoadChunk(body, length, file, size, true);
            if (!memcmp(file + pos, "SPRT", 4)) Sprite_LoadChunk(body, length);
            pos += 8 + length;
        }
    }
    // The sprites, the textures and the game data pointer are let go before the memory they were
    // loaded from is freed.
    ~SpriteFile() {
        Sprite_Init();
        TextureChunks_Reset();
        GameData_Set(nullptr, 0);
        free(file);
    }
};

void BM_DrawSprite(benchmark::State& state) {
    const int sprites = (int)state.range(0);
    Graphics_Init(640, 480, 0, true);
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(true);
    {
        // The inner scope makes the file's destructor run before Graphics_Shutdown, while the
        // graphics are still up.
        SpriteFile file;
        double start = ThreadNanoseconds();
        for (auto _ : state) {
            for (int n = 0; n < sprites; ++n) {
                // Runs of 100 of one sprite, rotated and scaled, spread over the view.
                CSprite* s = Sprite_Get((n / 100) % 4);
                // Positions repeat after 60 x 44 = 2640 sprites and stay within 640 x 480. Sprite
                // 2700 lands at x 20, y 30.
                float x = 20.0f + (float)(n % 60) * 10.0f, y = 20.0f + (float)(n / 60 % 44) * 10.0f;
                s->Draw((float)(n & 3), x, y, 1.5f, 0.75f, (float)(n % 360), 0xFFFFFF, 1.0f);
            }
            EndFrame(device);
        }
        // EndFrame runs inside the timed loop, so each sprite's figure includes its share of the
        // flush and the recording.
        state.counters["ns_per_sprite"] = (ThreadNanoseconds() - start) / ((double)state.iterations() * sprites);
    }
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawSprite)->Arg(10000);

void BM_DrawText(benchmark::State& state) {
    const int lines = (int)state.range(0);
    Graphics_Init(640, 480, 0, true);
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(true);
    g_Version2 = true;
    Text_Reset();
    Draw_SetColour(0xFFFFFF);
    std::vector<std::string> text;
    const char* sample = "The quick brown fox jumps over a lazy dog";   // 41 characters, cut to 40
    // Even lines lose the last letter and odd lines the first, so neighbouring lines differ while
    // each has exactly 40 characters.
    for (int i = 0; i < lines; ++i) text.push_back(std::string(sample + (i % 2), 40));
    double start = ThreadNanoseconds();
    for (auto _ : state) {
        for (int i = 0; i < lines; ++i) Text_Draw(4.0f, (float)(i % 26) * 18.0f, text[(size_t)i].c_str(), -1, -1);
        EndFrame(device);
    }
    // The 40 must match the cut length above. Spaces count as glyphs here too.
    state.counters["ns_per_glyph"] = (ThreadNanoseconds() - start) / ((double)state.iterations() * lines * 40);
    Text_Shutdown();
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawText)->Arg(1000);
}  // namespace
