// One room drawn per frame into the recording device: a 3840 x 2160 room with a tilemap of 24-pixel
// tiles under 500 sprite instances, seen through one 1920 x 1080 view: us_per_frame.
#include <benchmark/benchmark.h>

#include "bench_clock.h"
#include "bench_run.h"

#include <vector>

#include "assets/layers.h"
#include "graphics/batch.h"
#include "graphics/graphics.h"
#include "graphics/null/recording_device.h"
#include "harness/game_harness.h"

namespace {
// CPU time of this thread, so that a busy machine does not inflate the figure.
datafile::GameDesc RoomGame() {
    datafile::GameDesc game;
    game.windowWidth = 1920;
    game.windowHeight = 1080;
    datafile::SpriteDesc s;
    s.name = "spr_thing";
    s.width = s.height = 32;
    s.originX = s.originY = 16;
    s.bboxRight = s.bboxBottom = 31;
    s.pictures = {std::vector<uint32_t>(32 * 32, 0xFF2080FFu)};
    game.sprites = {s};
    datafile::BackgroundDesc set;
    set.name = "ts_ground";
    set.tileWidth = set.tileHeight = 24;
    set.columns = 8;
    set.tileCount = 16;
    set.framesPerTile = 1;
    set.width = 24 * 8;
    set.height = 24 * 2;
    set.picture.resize((size_t)set.width * set.height);
    for (size_t i = 0; i < set.picture.size(); ++i) set.picture[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    for (uint32_t t = 0; t < 16; ++t) set.frames.push_back(t);
    game.backgrounds = {set};
    game.objects.resize(1);
    game.objects[0].name = "obj_thing";
    game.objects[0].sprite = 0;

    datafile::RoomDesc room;
    room.name = "rm_bench";
    room.width = 3840;
    room.height = 2160;
    room.viewsEnabled = true;
    datafile::RoomViewDesc view;
    view.xview = 960;
    view.yview = 540;
    view.wview = view.wport = 1920;
    view.hview = view.hport = 1080;
    room.views = {view};
    uint32_t seed = 12345;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1103515245u + 12345u;
        datafile::InstanceDesc inst;
        inst.x = (int)(seed >> 8) % 3840;
        inst.y = (int)(seed >> 3) % 2160;
        room.instances.push_back(inst);
    }
    datafile::LayerDesc ground;
    ground.name = "ground";
    ground.id = 1;
    ground.type = datafile::LAYER_TILEMAP;
    ground.depth = 100;
    ground.tileset = 0;
    ground.width = 3840 / 24;
    ground.height = 2160 / 24;
    for (int c = 0; c < ground.width * ground.height; ++c) ground.cells.push_back(1 + (uint32_t)c % 15);
    datafile::LayerDesc things;
    things.name = "things";
    things.id = 2;
    for (int i = 0; i < 500; ++i) things.instances.push_back(i);
    room.layers = {things, ground};
    game.rooms = {room};
    return game;
}

void BM_DrawRoom(benchmark::State& state) {
    GameHarness harness({});
    if (!harness.Start(RoomGame())) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    harness.Step(1);
    // Recording off: the device takes every call and keeps nothing, so the figure is the room
    // draw's own work rather than the recorder filling 1920 x 1080 targets at each clear.
    RecordingDevice* device = RecordingDevice_Get();
    device->SetRecording(false);
    double start = ThreadNanoseconds();
    for (auto _ : state) {
        Graphics_BeginFrame();
        Draw_Room();
        GR_Batch_Flush();
        // The frame's end, as presenting ends it: the batcher may reuse its vertex buffers.
        GR_Batch_BeginFrame();
    }
    if (!Bench_GameRan(state, harness)) return;
    state.counters["us_per_frame"] = (ThreadNanoseconds() - start) / ((double)state.iterations() * 1000.0);
    // One frame recorded, to show what each frame drew.
    device->SetRecording(true);
    device->ClearRecords();
    Graphics_BeginFrame();
    Draw_Room();
    GR_Batch_Flush();
    state.counters["vertices"] = (double)device->VertexBytes().size() / 24.0;
    device->SetRecording(false);
    harness.Finish();
}
}  // namespace

BENCHMARK(BM_DrawRoom)->Unit(benchmark::kMicrosecond);
