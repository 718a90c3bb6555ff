// The fires on the packed game: N standing fires burning on one platform in room 1, one player
// listening, room speed 30, the effect system advanced by the particle controller as in play.
// Everything else of the title room is removed but the game and particle controllers. After 200
// warm-up frames, one iteration is one whole frame, step to draw, into the recording device.
// Arg 0 is the same frame without fires.
// Counters: cpu_ms, the benchmark thread's CPU time per frame (the figure to read on a busy
// machine); wall_ms the same in wall time; update_share, the part of cpu_ms spent advancing the
// effect system (part_system_update); particles, the live effect particles after the run.
#include <benchmark/benchmark.h>

#include "game_bench.h"

#include <cstdio>
#include <cstdlib>

#include "core/run.h"
#include "game_code.h"
#include "graphics/null/recording_device.h"
#include "harness/builtin_spy.h"
#include "harness/game_harness.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 200;

// part_system_update, timed where it runs.
BuiltinFunction g_update = nullptr;
double g_updateNs = 0;
void TimedUpdate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    double start = ThreadNanoseconds();
    g_update(result, self, other, argc, args);
    g_updateNs += ThreadNanoseconds() - start;
}

Value CallBuiltin(const char* name, const Value& arg) {
    Value held = arg;
    RValue* argv[1] = {&held.v};
    Value result;
    Frame* f = Frame::Current();
    Code_CallBuiltin(f->self.p, f->other.p, result.v, 1, Code_FindFunctionId(name), argv);
    return result;
}

void BM_FireFrame(benchmark::State& state) {
    const int fires = (int)state.range(0);
    GameHarness game;
    game.Seed(59);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    game.StepToRoom(1, 30);
    if (game.Global(g::room) != Value(1)) {
        state.SkipWithError("the game does not reach room 1");
        return;
    }
    {
        Frame frame("bench", nullptr, nullptr);
        TSL_WITH(all) {
            Value object = target::self[v::object_index];
            if (object != o::obj_control.index && object != o::obj_ps.index) b::instance_destroy();
        }
        global[g::room_speed] = 30;
        // Sprite 304: a 528 x 96 slab, origin at its centre; the fires stand on its top at y 502.
        Value platform = Command_CreateInstance(940, 550, o::obj_static_parent.index)->id;
        at(platform)[v::sprite_index] = 304;
        for (int i = 0; i < fires; ++i) Command_CreateInstance((float)(700 + i * 480.0 / fires), 500, o::obj_stay_fire.index);
        // The listener, set up as a joining player is: a bare player has none of a player's
        // variables, and its first step would stop the game. Its car puts its sensors on the layer
        // behind the instances, which room 1 lacks.
        b::layer_create(100, "bg_instances");
        Value listener = Command_CreateInstance(940, 300, o::obj_player.index)->id;
        TSL_WITH(listener) { s::scr_init_player(70, 1, 0); }
    }
    RecordingDevice* device = RecordingDevice_Get();
    // BENCH_EFFECTS_NO_RECORDING=1 leaves the device as the windowless harness has it, copying
    // nothing: the frame without the emulated uploads and target clears.
    if (device && !getenv("BENCH_EFFECTS_NO_RECORDING")) device->SetRecording(true);
    for (int i = 0; i < kWarmUp; ++i) {
        game.Step(1);
        if (device) device->ClearRecords();
    }
    g_update = TakeOverBuiltin("part_system_update", TimedUpdate);
    g_updateNs = 0;
    const bool ran = Bench_TimeFrames(state, game, [&](int) {
        if (device) device->ClearRecords();
    });
    Function_TakeOver("part_system_update", g_update);
    if (!ran) return;
    const double cpu = state.counters["cpu_ms"] * 1e6 * (double)state.iterations();
    state.counters["update_share"] = cpu > 0 ? g_updateNs / cpu : 0;
    double particles = 0;
    {
        Frame frame("bench", nullptr, nullptr);
        particles = CallBuiltin("part_particles_count", Value(global[g::ps])).Real();
    }
    state.counters["particles"] = particles;
    // Fires that throw no particles burn nothing worth timing.
    if (fires > 0 && particles == 0) state.SkipWithError("the fires made no particles");
    if (!device) state.SetLabel("no recording device");
    game.Finish();
}
// 0: the same room and frame without fires, the cost the fires add to.
BENCHMARK(BM_FireFrame)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond)->Apply(Bench_LongRun);

}  // namespace
