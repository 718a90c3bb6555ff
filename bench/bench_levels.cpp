// The level files and the level state on the packed game, each within one frame (33 ms at 30
// frames a second), since each runs inside one event:
// - BM_LevelRoundTrip: a test drive's level round trip in the large editor room (108): the level's
//   parts saved into the editor's level map in memory (scr_save_custom_level with the name only),
//   then the room rebuilt from it (scr_load_temp_custom_level). The level: Arg(0) parts in rows
//   over the room (platforms, ramps both ways, glass blocks, hatches, checkpoints and fires).
// - BM_LevelStateSave: the room-start copy of a campaign room, saved as the controller's room start
//   saves it (scr_save_sp_track_json with level 100, mode 1, to memory), its terrain pictures
//   written. The room: the campaign room of level 7 (48), its own course cleared, with Arg(0) such
//   parts in rows, two platforms, a checkpoint, the start and the finish, and three 480 x 360
//   terrains with a hole carved in each.
// - BM_LargeLevelLeft: a large level built in the large editor room (108), Arg(0) parts in rows
//   as the round trip lays them, then left for the menu (room 1), once an iteration in one game.
//   Timed: the frames from the room change to the menu's first step. Counters cpu_ms and faults (the
//   benchmark thread's page faults) of that span, and free_kept_mb: the heap's free memory still
//   resident after it (MemoryManager_ResidentFreeHeap), what the room change kept of the level.
// Counters cpu_ms and wall_ms: per round trip or save, the benchmark thread's CPU time and the wall
// time (warm-up outside the timing); faults, for the save, the page faults the benchmark thread
// took per save. A game that raised a runtime report or stopped in the frames
// between two timed calls fails the benchmark (Bench_GameRan).
#include <benchmark/benchmark.h>

#include <string>

#include "core/memory.h"
#include "data/save_area.h"

#include "bench_clock.h"
#include "bench_run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "levels/level_document.h"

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
    int64_t ran = 0;   // the round trips whose frames after all ran
    for (auto _ : state) {
        double c0 = ThreadNanoseconds(), w0 = WallNanoseconds();
        roundTrip();
        cpu += ThreadNanoseconds() - c0;
        wall += WallNanoseconds() - w0;
        state.PauseTiming();
        ran += game.Step(8) == 8;
        state.ResumeTiming();
    }
    if (Bench_GameRan(state, game, ran)) {
        Frame frame("bench", nullptr, nullptr);
        if (PartCount() != standing) state.SkipWithError("the round trip did not bring back every part");
    }
    const double n = (double)state.iterations();
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    state.counters["wall_ms"] = n > 0 ? wall / n / 1e6 : 0;
    game.Finish();
}
BENCHMARK(BM_LevelRoundTrip)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_LargeLevelLeft(benchmark::State& state) {
    const int parts = (int)state.range(0);
    GameHarness game;
    game.Seed(91);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    game.Step(1);
    double cpu = 0, kept = 0;
    int64_t faults = 0, ran = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Frame frame("bench", nullptr, nullptr);
            global[g::leveledit] = 1;
            b::room_goto(kEditorRoom);
        }
        if (!game.StepToRoom(kEditorRoom, 5)) {
            state.SkipWithError("the game does not reach the large editor room");
            break;
        }
        {
            Frame frame("bench", nullptr, nullptr);
            for (int i = 0; i < parts; ++i) {
                double x = 120 + (i % 15) * 240, y = 160 + (i / 15) * 60;
                b::instance_create_layer(x, y, "instances", kParts[i % (sizeof kParts / sizeof kParts[0])]);
            }
        }
        game.Step(8);
        {
            Frame frame("bench", nullptr, nullptr);
            global[g::leveledit] = 0;
            b::room_goto(1);
        }
        state.ResumeTiming();
        const int64_t f0 = ThreadPageFaults();
        const double c0 = ThreadNanoseconds();
        const bool back = game.StepToRoom(1, 5);
        ran += game.Step(1);
        cpu += ThreadNanoseconds() - c0;
        faults += ThreadPageFaults() - f0;
        state.PauseTiming();
        if (!back) {
            state.SkipWithError("the game does not go back to the menu");
            break;
        }
        kept += (double)MemoryManager_ResidentFreeHeap();
        state.ResumeTiming();
    }
    Bench_GameRan(state, game, ran);
    const double n = (double)state.iterations();
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    state.counters["faults"] = n > 0 ? (double)faults / n : 0;
    state.counters["free_kept_mb"] = n > 0 ? kept / n / (1 << 20) : 0;
    game.Finish();
}
BENCHMARK(BM_LargeLevelLeft)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(3));

constexpr int kCampaignRoom = 48;
constexpr ObjectId kTerrains[] = {o::obj_destruct_banana, o::obj_destruct_aardbei, o::obj_destruct_flow};

void BM_LevelStateSave(benchmark::State& state) {
    const int parts = (int)state.range(0);
    GameHarness game;
    game.Seed(90);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    game.Step(1);
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::current_splevel] = 7;
        b::room_goto(kCampaignRoom);
    }
    if (!game.StepToRoom(kCampaignRoom, 5)) {
        state.SkipWithError("the game does not reach the campaign room");
        return;
    }
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::gamemode] = "sp_campaign";
        levels::DestroyLevelObjects();   // the room's own course: the bench lays out its own
        auto place = [](ObjectId object, double x, double y) { return b::instance_create_layer(x, y, "instances", object); };
        for (int i = 0; i < parts; ++i) {
            double x = 120 + (i % 15) * 240, y = 160 + (i / 15) * 60;
            place(kParts[i % (sizeof kParts / sizeof kParts[0])], x, y);
        }
        Value painted = place(o::obj_platform_1x1, 312, 1560);
        at(painted)[v::col] = 9957109;
        at(painted)[v::builder] = 1;
        place(o::obj_platform_3x1, 600, 1560);
        place(o::obj_checkpoint_1, 1000, 1500);
        place(o::obj_platform_startpos, 400, 1900);
        place(o::obj_platform_finish, 1500, 1900);
        for (int t = 0; t < 3; ++t) {
            Value terrain = place(kTerrains[t], 1920 + t * 480, 1680);
            s::destruct_make_hole(terrain, 2160 + t * 480, 1860, 100, true);
        }
    }
    game.Step(8);   // the hatches hang their doors, the terrains paint their pictures
    auto save = [&] {
        Frame frame("bench", nullptr, nullptr);
        TSL_WITH(b::instance_find(o::obj_control, 0)) { s::scr_save_sp_track_json(100, 1, false); }
    };
    for (int i = 0; i < kWarmUp; ++i) {
        save();
        game.Step(1);
    }
    double cpu = 0, wall = 0;
    int64_t ran = 0;
    int64_t faults = 0;
    for (auto _ : state) {
        const int64_t f0 = ThreadPageFaults();
        double c0 = ThreadNanoseconds(), w0 = WallNanoseconds();
        save();
        cpu += ThreadNanoseconds() - c0;
        wall += WallNanoseconds() - w0;
        faults += ThreadPageFaults() - f0;
        state.PauseTiming();
        ran += game.Step(1);
        state.ResumeTiming();
    }
    const bool played = Bench_GameRan(state, game, ran);
    {
        Frame frame("bench", nullptr, nullptr);
        Value copy = global[g::levelstate_sp][100];
        bool whole = s::qs_exists(copy, 1) &&
                     Value(s::qs_list_size(s::qs_map_find_value(copy, "destobjspr"))) == Value(3);
        for (int t = 0; t < 3; ++t) whole = whole && LoadSave_SaveFileExists(("spr_destruct_100_" + std::to_string(t) + ".png").c_str());
        if (played && !whole) state.SkipWithError("the save did not record the room and its pictures");
        // The game's end saves the campaign's progress in campaign mode, which is not set up here.
        global[g::gamemode] = "farfaraway";
    }
    const double n = (double)state.iterations();
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    state.counters["wall_ms"] = n > 0 ? wall / n / 1e6 : 0;
    state.counters["faults"] = n > 0 ? (double)faults / n : 0;
    game.Finish();
}
BENCHMARK(BM_LevelStateSave)->Arg(300)->Unit(benchmark::kMillisecond)->Apply(Bench_LongRun);

}  // namespace
