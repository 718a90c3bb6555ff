// Destructible terrain on the packed game, in the empty room with its physics world: the whole
// rebuild that follows a conversion (every fixture removed, the grid laid out again and filled from
// the mask) and one big hole (an explosion's radius 200 at the centre, every cell rebuilt), on a
// 480 x 360 island about 60 % solid (20 x 15 cells).
// Counter ms: milliseconds per rebuild or hole, a plain number (warm-up outside the timing).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/sprite.h"
#include "core/room.h"
#include "core/run.h"
#include "game_bench.h"
#include "game_code.h"
#include "graphics/image_bitmap.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/instance.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 5;

// An ellipse of half-axes 220 and 150 in the middle of the picture: 60 % of its pixels.
int IslandSprite() {
    const int w = 480, h = 360;
    std::vector<uint32_t> pixels((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = (x + 0.5 - 240) / 220, dy = (y + 0.5 - 180) / 150;
            pixels[(size_t)y * w + x] = dx * dx + dy * dy <= 1 ? 0xff3a8a5au : 0u;
        }
    int index = Sprite_CreateNew();
    BitmapLoader loader(pixels.data(), w, h);
    IBitmap* image = loader.GetFrame(0);
    Sprite_Get(index)->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
    delete image;
    b::sprite_collision_mask(index, false, 0, 0, 0, 0, 0, 0, 0);
    return index;
}

// The packed game in the empty room (7), a room with a physics world of its own, so that the
// figure does not depend on what the title room holds; one terrain instance on the island, set up
// once.
GameHarness* g_game = nullptr;

Value Terrain(benchmark::State& state) {
    static Value* terrain = nullptr;
    if (terrain) return *terrain;
    if (!g_game) g_game = new GameHarness();
    GameHarness* game = g_game;
    if (!Bench_EnterEmptyRoom(*game, 1, state)) return Value();
    game->Step(1);
    Frame frame("bench", nullptr, nullptr);
    if (!Run_Room || !Run_Room->physicsWorld) {
        state.SkipWithError("the empty room has no physics world");
        return Value();
    }
    int sprite = IslandSprite();
    CInstance* inst = Command_CreateInstance(0, 0, o::obj_destruct_parent.index);
    terrain = new Value(inst->id);
    at(*terrain)[v::sprite_index] = sprite;
    TSL_WITH(*terrain) {
        s::destruct_init(sprite, 24, sprite);
        s::destruct_set_density_region(*terrain, 0, 0, 20, 15, 1);
    }
    return *terrain;
}

// The world step of every frame empties the physics broad phase's list of moved proxies, which each
// bound fixture joins and each removal searches; rebuilds and holes come at most once a frame, so
// the world is stepped (by no time at all) between iterations, outside the timing.
void FlushWorld() {
    if (Run_Room && Run_Room->physicsWorld && Run_Room->physicsWorld->world)
        Run_Room->physicsWorld->world->Step(0.0f, 1, 1);
}

template <class Body>
void Run(benchmark::State& state, Body body) {
    for (int i = 0; i < kWarmUp; ++i) {
        body();
        FlushWorld();
    }
    double ms = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        FlushWorld();
    }
    if (!Bench_GameRan(state, *g_game)) return;
    state.counters["ms"] = state.iterations() > 0 ? ms / (double)state.iterations() : 0.0;
}

// The alarm-0 rebuild: clear every cell, lay the grid out again, fill it from the mask.
void BM_TerrainRebuild(benchmark::State& state) {
    Value t = Terrain(state);
    if (t.IsUndefined()) return;
    Frame frame("bench", nullptr, nullptr);
    Run(state, [&] {
        TSL_WITH(t) {
            Value sprite = target::self[v::sprite_index];
            s::destruct_clear_region(t, 0, 0, target::self[v::sprite_width], target::self[v::sprite_height]);
            s::destruct_init(sprite, 24, sprite);
            s::destruct_set_density_region(t, 0, 0, target::self[v::width], target::self[v::height], 1);
        }
    });
}
BENCHMARK(BM_TerrainRebuild)->Unit(benchmark::kMillisecond);

// An explosion's hole at the centre: the rectangle covers the whole grid.
void BM_TerrainHole(benchmark::State& state) {
    Value t = Terrain(state);
    if (t.IsUndefined()) return;
    Frame frame("bench", nullptr, nullptr);
    Run(state, [&] {
        s::destruct_make_hole(t, 240, 180, 200, 1);
        at(t)[v::dirty_regions] = 0;   // the draw that empties the list is not part of the hole
    });
}
BENCHMARK(BM_TerrainHole)->Unit(benchmark::kMillisecond);

}  // namespace
