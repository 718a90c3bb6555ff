// A later start of the packed game: the save area already holds what a first run wrote (prepared
// in a temporary folder, outside the timing); frame pacing off. Timed: loading data.win and running
// frames until room 1 has run its first step, the controller's whole start-up included.
// Counter ms: milliseconds of that span from steady_clock, a plain number (the mean of the runs);
// cpu_ms: the benchmark thread's CPU time over the same span; faults: the page faults the
// benchmark thread took over it (memory the heap handed back and a room start touched anew).
// BM_CourseStart: a party course's start as the match benchmarks reach the first course (a
// returning player, four players, the party set-up room five frames in), the course room Arg(0):
// the first course (9), whose pictures the rooms before it showed, and rm_strawberry (12), whose
// ramps they did not. On the recording device, which records from
// the game's start (its records cleared after every frame, untimed), so that it keeps every
// picture set up, as a graphics card's device does, and a page's set-up is its decode. Timed apart: the
// step whose end enters the course (its room start, where the pages the course shows are set up)
// and the course's first 30 frames (its intro). Counters, the means of the runs: start_cpu_ms and
// intro_cpu_ms, the benchmark thread's CPU time of each without the recording device's rasteriser
// (which stands in for the graphics card); start_pages and intro_pages, the texture pages decoded in
// each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "bench_clock.h"
#include "bench_run.h"
#include "game/match/party_race.h"
#include "graphics/device_texture.h"
#include "graphics/null/recording_device.h"
#include "harness/game_harness.h"
#include "harness/returning_player.h"

using namespace tsl;

namespace {

// CPU time of the calling thread in milliseconds: the machine is shared, so wall time alone
// measures the neighbours as much as the code.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs frames until the game is in room 1 and has stepped there once; false when it never gets
// there.
bool RunToRoom1(GameHarness& game) {
    for (int frame = 0; frame < 60; ++frame) {
        if (game.Global(g::room) == Value(1)) {
            game.Step(1);
            return true;
        }
        if (game.Step(1) == 0) return false;
    }
    return false;
}

void BM_StartToRoom1(benchmark::State& state) {
    TempDir saveArea;
    setenv("XDG_DATA_HOME", saveArea.path.c_str(), 1);
    LoadSave_Init();
    {
        // The first run writes the settings, presets and folders a later start finds.
        GameHarness first;
        if (!first.Start() || !RunToRoom1(first)) {
            state.SkipWithError("the game does not reach room 1");
            return;
        }
        first.Finish();
    }
    double totalMs = 0, totalCpuMs = 0;
    int64_t totalFaults = 0;
    int runs = 0;
    for (auto _ : state) {
        GameHarness game;
        auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = ThreadCpuMs();
        const int64_t faultsBegin = ThreadPageFaults();
        bool reached = game.Start() && RunToRoom1(game);
        const int64_t faultsEnd = ThreadPageFaults();
        const double cpuEnd = ThreadCpuMs();
        auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (!reached) {
            state.SkipWithError("the game does not reach room 1");
            break;
        }
        if (!Bench_GameRan(state, game)) break;
        totalMs += std::chrono::duration<double, std::milli>(end - begin).count();
        totalCpuMs += cpuEnd - cpuBegin;
        totalFaults += faultsEnd - faultsBegin;
        ++runs;
        game.Finish();
        state.ResumeTiming();
    }
    if (runs) {
        state.counters["ms"] = totalMs / runs;
        state.counters["cpu_ms"] = totalCpuMs / runs;
        state.counters["faults"] = (double)totalFaults / runs;
    }
}

constexpr int kPartySetupRoom = 3;
constexpr int kIntroFrames = 30;

void BM_CourseStart(benchmark::State& state) {
    ReturningPlayer player;
    double startCpu = 0, introCpu = 0, startPages = 0, introPages = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameHarness game;
        game.Seed(1);
        if (!game.Start()) {
            state.SkipWithError(game.Error().c_str());
            break;
        }
        RecordingDevice* device = RecordingDevice_Get();
        if (device) device->SetRecording(true);
        auto step = [&](int frames) {
            for (int k = 0; k < frames; ++k) {
                game.Step(1);
                if (device) device->ClearRecords();
            }
        };
        for (int k = 0; k < 30 && game.Global(g::room) != Value(1); ++k) step(1);
        int pads[3];
        for (int& pad : pads) pad = game.AttachController();
        step(2);
        {
            Frame frame("bench", nullptr, nullptr);
            global[g::room] = kPartySetupRoom;
        }
        for (int k = 0; k < 10 && game.Global(g::room) != Value(kPartySetupRoom); ++k) step(1);
        if (game.Global(g::room) != Value(kPartySetupRoom)) {
            state.SkipWithError("the game does not reach the party set-up room");
            break;
        }
        step(5);
        match_test::EnterFirstCourse(pads);
        const int course = (int)state.range(0);
        {
            Frame frame("bench", nullptr, nullptr);
            global[g::gameroom] = course;
            global[g::room] = course;
        }
        state.ResumeTiming();
        // A step's CPU time without the recording device's rasteriser, which stands in for the
        // graphics card.
        int ran = 0;
        auto timed = [&] {
            const int64_t raster = device ? device->rasterNanoseconds : 0;
            const double c = ThreadCpuMs();
            ran += (int)game.Step(1);
            const double spent = ThreadCpuMs() - c - (device ? (device->rasterNanoseconds - raster) / 1e6 : 0);
            state.PauseTiming();
            if (device) device->ClearRecords();
            state.ResumeTiming();
            return spent;
        };
        const uint64_t pages0 = GR_D3D_PagesDecoded();
        const double startCpuRun = timed();
        const uint64_t pages1 = GR_D3D_PagesDecoded();
        double introCpuRun = 0;
        for (int k = 0; k < kIntroFrames; ++k) introCpuRun += timed();
        const uint64_t pages2 = GR_D3D_PagesDecoded();
        state.PauseTiming();
        if (device) {
            device->ClearRecords();
            device->SetRecording(false);
        }
        if (game.Global(g::room) != Value(course)) {
            state.SkipWithError("the game does not reach the course");
            break;
        }
        if (!Bench_GameRan(state, game, ran)) break;
        startCpu += startCpuRun;
        introCpu += introCpuRun;
        startPages += (double)(pages1 - pages0);
        introPages += (double)(pages2 - pages1);
        ++runs;
        game.Finish();
        state.ResumeTiming();
    }
    if (runs) {
        state.counters["start_cpu_ms"] = startCpu / runs;
        state.counters["intro_cpu_ms"] = introCpu / runs;
        state.counters["start_pages"] = startPages / runs;
        state.counters["intro_pages"] = introPages / runs;
    }
}

}  // namespace

BENCHMARK(BM_StartToRoom1)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(5));
BENCHMARK(BM_CourseStart)->Arg(9)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(5));
