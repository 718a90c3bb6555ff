// The campaign's first level raced ten times in one process, as a player who lets the clock run
// out retries it (the races test_game_long_runs counts the work of): a returning player's save
// area, Seed(7), the campaign loaded with the first level open and the level started as its
// marker starts it; each race started with Enter once the level waits at its start, and the race
// let run until its clock runs out. BM_TenRaces times the first iterations / 10 frames of each
// race from its clock's start (2,400 of its 2,700, 30 in all in the smoke run), untimed between.
// Counters: race1_cpu_ms and race10_cpu_ms, the benchmark thread's CPU time a frame of the first
// and of the tenth race, without the recording device's rasteriser (which stands in for the
// graphics card); race10_per_race1, the one over the other; cpu_ms and raster_ms, over all ten
// races; wall_ms, the timed frames in wall time. A game that raised a runtime report, stopped, or
// ended a race before its timed frames fails the benchmark with the reason.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_run.h"
#include "core/run.h"
#include "game_code.h"
#include "graphics/null/recording_device.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"

using namespace tsl;

namespace {

constexpr int kRaces = 10;
constexpr int kTitleRoom = 1;
constexpr int kOverworld = 41;
constexpr int kKeyboard = 69;
constexpr int kEnter = 13;
constexpr int kFrameRate = 30;

template <class F>
bool StepUntil(GameHarness& game, F&& done, int frames) {
    for (int k = 0; k < frames && !done() && game.Running(); ++k) game.Step(1);
    return done();
}

bool ClockRuns(const GameHarness& game) { return game.Global(g::timing) == Value(1); }
bool WaitsAtTheStart(const GameHarness& game) {
    return game.Get(o::obj_control, v::race) == Value(1) && !ClockRuns(game);
}

// The title menu, the campaign loaded with the first level open, and the level started as its
// marker on the map starts it: false (the benchmark skipped with why) when a step does not come.
bool ToTheFirstLevel(GameHarness& game, benchmark::State& state) {
    game.Seed(7);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return false;
    }
    if (!StepUntil(game, [&] { return game.Global(g::room) == Value(kTitleRoom) &&
                                      Command_InstanceNumber(o::obj_menu.index) == 1; }, 10)) {
        state.SkipWithError("the game does not reach its title menu");
        return false;
    }
    game.Step(1);
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::gamemode] = "sp_campaign";
        global[g::playercount] = 1;
        global[g::playerpad][0] = kKeyboard;
        TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
        global[g::sp_room] = 0;
        global[g::gold_medals] = 3;
        b::room_goto(kOverworld);
    }
    if (!game.StepToRoom(kOverworld, 10)) {
        state.SkipWithError("the game does not reach the campaign map");
        return false;
    }
    game.Step(3);
    int room = -1;
    {
        Frame frame("bench", nullptr, nullptr);
        room = Value(global[g::splevel][0]).Int();
        global[g::current_splevel] = 0;
        s::qs_map_replace(global[g::gamestate_sp], "cartype", global[g::playercartype][0]);
        s::qs_map_replace(global[g::gamestate_sp], "speedrun", global[g::speedrunmode]);
        TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
        s::scr_start_level_sp(0, 0);
    }
    if (!game.StepToRoom(room, 10) ||
        !StepUntil(game, [&] { return game.Get(o::obj_control, v::race) == Value(1); }, 20)) {
        state.SkipWithError("the first level does not wait at its start");
        return false;
    }
    game.Step(2);
    return true;
}

// The level waiting at its start: a moment's wait, Enter held for a frame, the frames until the
// race's clock runs.
bool StartTheRace(GameHarness& game) {
    game.Step(kFrameRate);
    game.KeyDown(kEnter);
    game.Step(1);
    game.KeyUp(kEnter);
    return StepUntil(game, [&] { return ClockRuns(game); }, 200);
}

void BM_TenRaces(benchmark::State& state) {
    ReturningPlayer returning;
    GameHarness game;
    if (!ToTheFirstLevel(game, state)) return;
    const int64_t perRace = std::max<int64_t>(1, (int64_t)state.max_iterations / kRaces);
    std::vector<double> cpu(kRaces, 0), raster(kRaces, 0);
    std::vector<int64_t> timed(kRaces, 0);
    double wall = 0;
    int64_t ran = 0, iteration = 0;
    std::string failed;
    for (auto _ : state) {
        const int race = (int)std::min<int64_t>(iteration / perRace, kRaces - 1);
        if (iteration == (int64_t)race * perRace && failed.empty()) {
            state.PauseTiming();
            // The race before runs out untimed and the level waits for its next try.
            if (race > 0 && (!StepUntil(game, [&] { return !ClockRuns(game); }, 100 * kFrameRate) ||
                             !StepUntil(game, [&] { return WaitsAtTheStart(game); }, 10 * kFrameRate)))
                failed = "race " + std::to_string(race) + " does not end and wait for the next";
            else if (!StartTheRace(game))
                failed = "race " + std::to_string(race + 1) + "'s clock does not start";
            state.ResumeTiming();
        }
        ++iteration;
        if (!failed.empty()) continue;
        if (!ClockRuns(game)) {
            failed = "race " + std::to_string(race + 1) + "'s clock ran out after " + std::to_string(timed[race]) +
                     " of its " + std::to_string(perRace) + " timed frames";
            continue;
        }
        const RecordingDevice* device = RecordingDevice_Get();
        const int64_t r0 = device ? device->rasterNanoseconds : 0;
        const double c0 = ThreadNanoseconds(), w0 = WallNanoseconds();
        ran += game.Step(1);
        cpu[race] += ThreadNanoseconds() - c0;
        wall += WallNanoseconds() - w0;
        device = RecordingDevice_Get();
        if (device) raster[race] += (double)(device->rasterNanoseconds - r0);
        ++timed[race];
    }
    // A report or a stop of the game is the cause to give before what it left undone.
    if (!Bench_GameRan(state, game, ran)) return;
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    auto perFrameMs = [&](int race) { return timed[race] > 0 ? (cpu[race] - raster[race]) / timed[race] / 1e6 : 0; };
    double allCpu = 0, allRaster = 0;
    int64_t all = 0;
    for (int race = 0; race < kRaces; ++race) {
        allCpu += cpu[race];
        allRaster += raster[race];
        all += timed[race];
    }
    state.counters["race1_cpu_ms"] = perFrameMs(0);
    state.counters["race10_cpu_ms"] = perFrameMs(kRaces - 1);
    state.counters["race10_per_race1"] = perFrameMs(0) > 0 ? perFrameMs(kRaces - 1) / perFrameMs(0) : 0;
    state.counters["cpu_ms"] = all > 0 ? (allCpu - allRaster) / all / 1e6 : 0;
    state.counters["raster_ms"] = all > 0 ? allRaster / all / 1e6 : 0;
    state.counters["wall_ms"] = all > 0 ? wall / all / 1e6 : 0;
}
BENCHMARK(BM_TenRaces)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(kRaces * 2400, kRaces * 3));

}  // namespace
