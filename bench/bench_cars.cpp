// Four cars on the packed game: the empty play room (0.0390625 m/px, gravity 10, 30 steps a second)
// floored at y 1200 with its start and finish platforms, player 0 on the keyboard holding D and
// players 1 to 3 as remote copies steered right. After 60 warm-up frames one iteration is one
// whole frame; every 120 frames the cars are put back at their starts, untimed.
// Counters: cpu_ms, the benchmark thread's CPU time per frame; wall_ms, the same in wall time.
#include <benchmark/benchmark.h>

#include "game_bench.h"


#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "script/instance.h"

using namespace tsl;

namespace {

constexpr int kWarmUp = 60;
constexpr int kPutBack = 120;
constexpr int kKeyD = 68;
constexpr double kFloorTop = 1200;
constexpr double kRest = kFloorTop - 28;
// Far enough apart not to meet; near enough to the start that none runs off the floor's end
// (x 3840) in 120 frames.
constexpr double kStart[4] = {300, 500, 700, 900};

Value Make(ObjectId object, double x, double y) {
    CInstance* inst = Command_CreateInstance((float)x, (float)y, object.index);
    return inst ? Value(inst->id) : Value(-4);
}

// Player `slot` joins as a round start makes it: a car of model 0 on the floor.
Value Join(int slot, double x) {
    global[g::playerpad][slot] = 69;
    global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
    global[g::playercartype][slot] = 0;
    global[g::finished][slot] = 0;
    global[g::death][slot] = 0;
    Value id = b::instance_create_layer(x, kRest, "instances", o::obj_player);
    global[g::player][slot] = id;
    TSL_WITH(id) { s::scr_init_player(69, 1, slot); }
    global[g::playercount] += 1;
    return id;
}

void BM_FourCarFrame(benchmark::State& state) {
    GameHarness game;
    if (!Bench_EnterEmptyRoom(game, 59, state)) return;
    Value cars[4];
    {
        Frame frame("bench", nullptr, nullptr);
        for (double x = 144; x < 3840; x += 288) Make(o::obj_platform_6x1, x, kFloorTop + 24);
        // Spriteless in the data: both platforms take the 528 x 96 slab's mask.
        for (auto [object, x] : {std::pair{o::obj_platform_startpos, 300.0}, std::pair{o::obj_platform_finish, 2400.0}})
            at(Make(object, x, 1248))[v::mask_index] = 232;
        o::obj_control[v::turntime] = 60;
        global[g::ratio] = 1;
        global[g::timing] = 0;
        global[g::mins] = 1;
        global[g::secs] = 23;
        global[g::msecs] = 45;
        for (int slot = 0; slot < 4; ++slot) cars[slot] = Join(slot, kStart[slot]);
        for (int slot = 1; slot < 4; ++slot) at(cars[slot])[v::is_remote] = 1;
    }
    auto steerCopies = [&] {
        Frame frame("bench", nullptr, nullptr);
        for (int slot = 1; slot < 4; ++slot) at(cars[slot])[v::right] = 1;
    };
    game.KeyDown(kKeyD);
    for (int i = 0; i < kWarmUp; ++i) {
        steerCopies();
        game.Step(1);
    }
    // A frame of cars that do not drive measures nothing: every car must have left its start.
    {
        Frame frame("bench", nullptr, nullptr);
        for (int slot = 0; slot < 4; ++slot) {
            double moved = Value(at(cars[slot])[v::x]).Real() - kStart[slot];
            if (!(moved > 100)) {
                state.SkipWithError("a car did not drive in the warm-up");
                return;
            }
        }
    }
    Bench_TimeFrames(state, game, [&](int frames) {
        if (frames % kPutBack == 0) {
            Frame frame("bench", nullptr, nullptr);
            for (int slot = 0; slot < 4; ++slot) Bench_PutCarBack(cars[slot], kStart[slot], kRest);
        }
        steerCopies();
    });
    game.KeyUp(kKeyD);
    game.Finish();
}
BENCHMARK(BM_FourCarFrame)->Unit(benchmark::kMillisecond);

}  // namespace
