// The sound controller's share of a frame, for BM_SoundControlFrame: in a running match, with the
// race's music layers playing and the volume overlay shown and held, each iteration runs one whole
// frame untimed and then times the controller's step and draw-GUI events performed once more on
// that frame's state. Counters: cpu_ms, the thread's CPU time of the two events per frame; wall_ms,
// the same in wall time. A game that raised a runtime report, set-up included, or ran fewer frames
// than were timed measures nothing: the benchmark fails (Bench_GameRan), and false is returned.
#pragma once
#include <benchmark/benchmark.h>

#include "bench_clock.h"
#include "bench_run.h"
#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/instance.h"

// The overlay held at full opacity on the master volume, as two seconds after a press leave it.
inline void Bench_HoldVolumeOverlay(tsl::Value controller) {
    using namespace tsl;
    auto c = at(controller);
    c[v::controlling] = 1;
    c[v::fadeimg] = 0;
    c[v::alpha] = 1;
    c[v::voltype] = 0;
    c[v::alarm][1] = -1;
}

template <class Between>
bool Bench_TimeSoundControl(benchmark::State& state, GameHarness& game, Between&& between) {
    using namespace tsl;
    Value controller;
    {
        Frame frame("bench", nullptr, nullptr);
        controller = b::instance_find(o::obj_sound_control, 0);
        Bench_HoldVolumeOverlay(controller);
    }
    // The race layer's fade-in runs its second; from then on the layer follows the volume.
    game.Step(40);
    CInstance* inst = Instance_FindById(IndexOf(controller));
    {
        Frame frame("bench", nullptr, nullptr);
        Value rm = at(controller)[v::rm];
        if (!inst || !b::audio_sync_group_is_playing(at(controller)[v::sg]) || !(b::audio_sound_get_gain(rm) > 0) ||
            at(controller)[v::fade] != 0 || at(controller)[v::controlling] != 1) {
            state.SkipWithError("the race's music layer is not playing or the overlay is not shown");
            return false;
        }
    }
    double cpu = 0, wall = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between(frames);
        {
            Frame frame("bench", nullptr, nullptr);
            Bench_HoldVolumeOverlay(controller);
        }
        frames += game.Step(1);
        state.ResumeTiming();
        double c0 = ThreadNanoseconds(), w0 = WallNanoseconds();
        Instance_PerformEvent(inst, inst, k::ev_step, 0);
        Instance_PerformEvent(inst, inst, k::ev_draw, k::ev_gui);
        cpu += ThreadNanoseconds() - c0;
        wall += WallNanoseconds() - w0;
    }
    if (!Bench_GameRan(state, game, frames)) return false;
    const double n = (double)state.iterations();
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    state.counters["wall_ms"] = n > 0 ? wall / n / 1e6 : 0;
    return true;
}
