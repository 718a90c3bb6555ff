// A test drive's level round trip on the packed game, in the large editor room (108): the level's
// parts saved into the editor's level map in memory (scr_save_custom_level with the name only),
// then the room rebuilt from it (scr_load_temp_custom_level). A test drive starts and ends within
// one frame, so a round trip of a full level must fit in one (33 ms at 30 frames a second).
// The level: Arg(0) parts in rows over the room (platforms, ramps both ways, glass blocks, hatches,
// checkpoints and fires).
// Counters cpu_ms and wall_ms: per round trip, the benchmark thread's CPU time and the wall time
// (warm-up outside the timing).
#include <benchmark/benchmark.h>

#include "bench_clock.h"
#include "game_code.h"
#include "harness/game_harness.h"

using namespace tsl;

namespace {

constexpr int kEditorRoom = 108;
constexpr int kWarmUp = 3;

const ObjectId kParts[] = {o::obj_platform_1x1,   o::obj_platform_2x1,     o::obj_platform_3x1, o::obj_platform_6x1,
                           o::obj_ramp_3x2,       o::obj_ramp_3x2_flip,    o::obj_ramp_6x2,     o::obj_ramp_6x2_flip,
                           o::obj_glassblock,     o::obj_hedge_down_place, o::obj_hedge_up_place,
                           o::obj_checkpoint_1,   o::obj_stay_fire};

double PartCount() {
    double n = 0;
    for (ObjectId parent : {o::obj_destruct_parent, o::obj_indestructible_parent, o::obj_static_parent,
                            o::obj_dynamic_parent, o::obj_special_parent, o::obj_particle_parent})
        n += Value(b::instance_number(parent)).Real();
    return n;
}

void BM_LevelRoundTrip(benchmark::State& state) {
    const int parts = (int)state.range(0);
    GameHarness game;
    game.Seed(89);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    game.Step(1);
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::leveledit] = 1;
        b::room_goto(kEditorRoom);
    }
    if (!game.StepToRoom(kEditorRoom, 5)) {
        state.SkipWithError("the game does not reach the large editor room");
        return;
    }
    Value editor;
    {
        Frame frame("bench", nullptr, nullptr);
        // The editor controller the menu pointer looks at, neither test-driving nor painting.
        editor = b::instance_create_layer(0, 0, "instances", o::obj_level_editor);
        at(editor)[v::testing] = 0;
        at(editor)[v::painting] = 0;
        at(editor)[v::levelmap] = 0;
        // Rows 60 px apart, parts 240 px apart along them.
        for (int i = 0; i < parts; ++i) {
            double x = 120 + (i % 15) * 240, y = 160 + (i / 15) * 60;
            b::instance_create_layer(x, y, "instances", kParts[i % (sizeof kParts / sizeof kParts[0])]);
        }
    }
    game.Step(8);   // the hatches hang their doors
    double standing = 0;
    {
        Frame frame("bench", nullptr, nullptr);
        standing = PartCount();
    }
    auto roundTrip = [&] {
        Frame frame("bench", nullptr, nullptr);
        TSL_WITH(editor) {
            s::scr_save_custom_level("Save");
            s::scr_load_temp_custom_level("Save");
        }
    };
    for (int i = 0; i < kWarmUp; ++i) {
        roundTrip();
        game.Step(8);
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double c0 = ThreadNanoseconds(), w0 = WallNanoseconds();
        roundTrip();
        cpu += ThreadNanoseconds() - c0;
        wall += WallNanoseconds() - w0;
        state.PauseTiming();
        game.Step(8);
        state.ResumeTiming();
    }
    {
        Frame frame("bench", nullptr, nullptr);
        if (!game.Running()) state.SkipWithError("the game stopped");
        else if (PartCount() != standing) state.SkipWithError("the round trip did not bring back every part");
    }
    const double n = (double)state.iterations();
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    state.counters["wall_ms"] = n > 0 ? wall / n / 1e6 : 0;
    game.Finish();
}
BENCHMARK(BM_LevelRoundTrip)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
