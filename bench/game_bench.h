// What the benchmarks of the packed game share: the game started with a seed and brought past its
// start-up rooms into the empty room (7), where each benchmark lays out its own scene; parts put
// down through the part-creation body from a player's HUD as the shop leaves it (the build tests'
// game/build/shop_hud.h); a car put back in its place between timed frames; the timed-frame
// loop. A match frame starts from a returning player's save area (harness/returning_player.h).
#pragma once
#include <benchmark/benchmark.h>

#include "bench_clock.h"
#include "bench_run.h"
#include "game/build/shop_hud.h"
#include "graphics/device_texture.h"
#include "graphics/texture.h"
#include "graphics/null/recording_device.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"
#include "script/code.h"

// Starts `game` with `seed` and enters the empty room; on failure the benchmark is skipped with
// the reason and false is returned.
inline bool Bench_EnterEmptyRoom(GameHarness& game, int seed, benchmark::State& state) {
    using namespace tsl;
    game.Seed(seed);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return false;
    }
    game.StepToRoom(1, 30);
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::room] = 7;
    }
    game.StepToRoom(7, 5);
    if (game.Global(g::room) != Value(7)) {
        state.SkipWithError("the game does not reach the empty room");
        return false;
    }
    return true;
}

// A part the benchmarks put down: its [cat, part] in the catalogue and whether it is mirrored.
struct Bench_PartKind {
    int cat, part;
    bool mirrored;
};

// The HUD's table of what each catalogue part builds, plain or mirrored, for the parts the
// benchmarks use: the three ramps, the hatch (which opens up or down) and the sledge hammer.
inline void Bench_SetBuildTable(const tsl::Value& hud, bool mirrored) {
    using namespace tsl;
    struct Row {
        int part;
        ObjectId plain, flipped;
    };
    for (Row r : {Row{1, o::obj_ramp_3x2, o::obj_ramp_3x2_flip}, Row{3, o::obj_ramp_6x2, o::obj_ramp_6x2_flip},
                  Row{8, o::obj_pieslice, o::obj_pieslice_flip}})
        at(hud)[v::trackpart_build][1][r.part] = (mirrored ? r.flipped : r.plain).index;
    at(hud)[v::trackpart_build][0][6] = (mirrored ? o::obj_hedge_up_place : o::obj_hedge_down_place).index;
    at(hud)[v::trackpart_build][2][12] = (mirrored ? o::obj_hammer_flip : o::obj_hammer).index;
}

// One part into player 0's inventory and down at (x, y), turned by `rot`, through the
// part-creation body.
inline void Bench_PlaceOne(const tsl::Value& hud, const Bench_PartKind& k, double x, double y, double rot) {
    using namespace tsl;
    s::qs_list_add(global[g::partslist][0], global[g::trackpart][k.cat][k.part]);
    s::qs_list_add(global[g::cat_info][0], k.cat);
    s::qs_list_add(global[g::part_info][0], k.part);
    Bench_SetBuildTable(hud, k.mirrored);
    auto h = at(hud);
    h[v::cat] = k.cat;
    h[v::part] = k.part;
    h[v::partcount] = s::qs_list_size(global[g::partslist][0]);
    s::__lf_scr_place_trackpart_(k.cat, k.part, 0, 0, x, y, rot, -4, -10000, -10000, k.mirrored ? 1 : -1);
}

// The car and its wheels back at (x, y), standing still, its race not yet finished.
inline void Bench_PutCarBack(const tsl::Value& car, double x, double y) {
    using namespace tsl;
    global[g::finished][at(car)[v::playernr]] = 0;
    double dx = x - Value(at(car)[v::phy_position_x]).Real();
    double dy = y - Value(at(car)[v::phy_position_y]).Real();
    for (VarId part : {v::id, v::wheel, v::wheel2}) {
        Value id = at(car)[part];
        if (!b::instance_exists(id)) continue;
        auto p = at(id);
        p[v::phy_position_x] += dx;
        p[v::phy_position_y] += dy;
        p[v::phy_speed_x] = 0;
        p[v::phy_speed_y] = 0;
        p[v::phy_angular_velocity] = 0;
    }
    at(car)[v::phy_rotation] = 0;
    at(car)[v::spd] = 0;
}

// Every texture page the game holds made resident on the device before the timed frames. A page is
// uploaded the first time anything on it is drawn (a 1024 x 1024 page is 4 MB of pixels, a
// thousand pages faulted in): once a game, not a frame's cost, but a benchmark whose timed frames
// are the first to show a sprite made later in the room (a pop-up's, a prop's, a liquid's) would
// count it as theirs.
inline void Bench_MakeTexturesResident() {
    for (int id = 0; id < g_TextureEntryCount; ++id) {
        TextureEntry* entry = GR_Texture_EntryOf(id);
        if (entry && entry->texture) GR_D3D_PrefetchTexture(entry->texture);
    }
}

// Times one whole frame of `game` per iteration. Before each, untimed, `between(frames)` runs with
// the number of frames timed so far (to clear the recording device, put cars back); `after()`
// runs after the step, inside the timing (work that belongs to the frame). Sets the counters
// cpu_ms, the benchmark thread's CPU time per frame without the recording device's rasteriser
// (which stands in for the graphics card), raster_ms, the rasteriser's CPU time per frame,
// wall_ms, the whole frame in wall time, faults, the page faults the benchmark thread took per
// frame (memory handed back to the system and touched anew, or touched for the first time),
// pages_decoded, the texture pages decoded in the timed
// frames after the first (GR_D3D_PagesDecoded: a page a room draws is ready before its first frame,
// where its decode is no frame's), and large_blocks_made and large_blocks_reused, the recording
// device's pixel blocks of a megabyte or more in all the timed frames, made afresh or taken from a
// texture destroyed before (a carved terrain's picture become a new sprite should take the old
// one's: a fresh block is a fresh mapping, faulted in page by page). A game that raised a runtime report, set-up included, or
// stopped before the last timed frame fails the benchmark with the reason (Bench_GameRan); false
// then.
template <class Between, class After>
bool Bench_TimeFrames(benchmark::State& state, GameHarness& game, Between&& between, After&& after) {
    Bench_MakeTexturesResident();
    double cpu = 0, wall = 0, raster = 0;
    int frames = 0;
    int64_t ran = 0;
    uint64_t pagesAfterFirst = 0;
    int64_t faults = 0;
    int blocksMade = 0, blocksReused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between(frames);
        state.ResumeTiming();
        const RecordingDevice* device = RecordingDevice_Get();
        const int64_t r0 = device ? device->rasterNanoseconds : 0;
        const int made0 = device ? device->largeBlocksMade : 0, reused0 = device ? device->largeBlocksReused : 0;
        const int64_t f0 = ThreadPageFaults();
        double c0 = ThreadNanoseconds(), w0 = WallNanoseconds();
        ran += game.Step(1);
        after();
        cpu += ThreadNanoseconds() - c0;
        wall += WallNanoseconds() - w0;
        faults += ThreadPageFaults() - f0;
        device = RecordingDevice_Get();
        if (device) {
            raster += (double)(device->rasterNanoseconds - r0);
            blocksMade += device->largeBlocksMade - made0;
            blocksReused += device->largeBlocksReused - reused0;
        }
        if (++frames == 1) pagesAfterFirst = GR_D3D_PagesDecoded();
    }
    if (!Bench_GameRan(state, game, ran)) return false;
    const double n = (double)state.iterations();
    state.counters["cpu_ms"] = n > 0 ? (cpu - raster) / n / 1e6 : 0;
    state.counters["raster_ms"] = n > 0 ? raster / n / 1e6 : 0;
    state.counters["wall_ms"] = n > 0 ? wall / n / 1e6 : 0;
    state.counters["faults"] = n > 0 ? (double)faults / n : 0;
    state.counters["pages_decoded"] = frames > 0 ? (double)(GR_D3D_PagesDecoded() - pagesAfterFirst) : 0;
    state.counters["large_blocks_made"] = blocksMade;
    state.counters["large_blocks_reused"] = blocksReused;
    return true;
}

template <class Between>
bool Bench_TimeFrames(benchmark::State& state, GameHarness& game, Between&& between) {
    return Bench_TimeFrames(state, game, between, [] {});
}
