// Four cars on the packed game: the empty play room (0.0390625 m/px, gravity 10, 30 steps a second)
// floored at y 1200 with its start and finish platforms, player 0 on the keyboard holding D and
// players 1 to 3 as remote copies steered right. After 60 warm-up frames one iteration is one
// whole frame; every 120 frames the cars are put back at their starts, untimed.
// BM_FourTankFrame: the same set-up with four tanks (model 99, tanks while the race runs), 500 px
// apart and put back every 60 frames, each with the cannon its car rules make and mount: the
// right-stick keys are held, to the right for 15 frames and then 30 each way in turn, so that
// every cannon turns between -30 and 30 degrees (a turn's first calls take the fine aim's small
// steps, so a turn needs more than 20 calls to cross the range), one angle call a cannon a
// frame; the shoot key
// is tapped every 30 frames, so that every cannon fires a bomb. A falling bomb goes, untimed, before it lands, so that the floor and the
// tanks stay whole. A runtime report, a frame not run, a cannon that did not turn both ways or
// fewer bombs than taps fail it.
// Counters: cpu_ms, the benchmark thread's CPU time per frame but the recording device's rasteriser's
// (which stands in for the graphics card); raster_ms, the rasteriser's; wall_ms, the frame in wall time.
#include <benchmark/benchmark.h>

#include <algorithm>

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

// Player `slot` joins as a round start makes it: a car of `model` (0 unless said) on the floor.
Value Join(int slot, double x, int model = 0) {
    global[g::playerpad][slot] = 69;
    global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
    global[g::playercartype][slot] = model;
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
BENCHMARK(BM_FourCarFrame)->Unit(benchmark::kMillisecond)->Apply(Bench_LongRun);

constexpr int kKeyRightStick = 39, kKeyLeftStick = 37;
constexpr double kTankStart[4] = {300, 800, 1300, 1800};
constexpr int kTankPutBack = 60;

void BM_FourTankFrame(benchmark::State& state) {
    GameHarness game;
    if (!Bench_EnterEmptyRoom(game, 59, state)) return;
    Value tanks[4];
    int shootKey = 13;
    {
        Frame frame("bench", nullptr, nullptr);
        for (double x = 144; x < 3840; x += 288) Make(o::obj_platform_6x1, x, kFloorTop + 24);
        for (auto [object, x] : {std::pair{o::obj_platform_startpos, 300.0}, std::pair{o::obj_platform_finish, 2400.0}})
            at(Make(object, x, 1248))[v::mask_index] = 232;
        o::obj_control[v::turntime] = 60;
        o::obj_control[v::race] = 1;
        global[g::ratio] = 1;
        global[g::timing] = 0;
        global[g::mins] = 1;
        global[g::secs] = 23;
        global[g::msecs] = 45;
        for (int slot = 0; slot < 4; ++slot) {
            tanks[slot] = Join(slot, kTankStart[slot], 99);
            at(tanks[slot])[v::tank] = 1;
        }
        for (int slot = 1; slot < 4; ++slot) at(tanks[slot])[v::is_remote] = 1;
        shootKey = Value(global[g::kb_key_tankshoot]).Int();
    }
    auto steerCopies = [&] {
        Frame frame("bench", nullptr, nullptr);
        for (int slot = 1; slot < 4; ++slot) at(tanks[slot])[v::right] = 1;
        for (int slot = 0; slot < 4; ++slot) global[g::ammo][0][slot] = 100;
    };
    game.KeyDown(kKeyD);
    for (int i = 0; i < kWarmUp; ++i) {
        steerCopies();
        game.Step(1);
    }
    {
        Frame frame("bench", nullptr, nullptr);
        for (int slot = 0; slot < 4; ++slot) {
            double moved = Value(at(tanks[slot])[v::x]).Real() - kTankStart[slot];
            Value cannon = at(tanks[slot])[v::tankcanon];
            if (!(moved > 100)) {
                state.SkipWithError("a tank did not drive in the warm-up");
                return;
            }
            if (!b::instance_exists(cannon) || Value(at(cannon)[v::tankjoint]) == -1) {
                state.SkipWithError("a tank has no mounted cannon");
                return;
            }
        }
    }
    double lowest[4], highest[4];
    std::fill(lowest, lowest + 4, 0);
    std::fill(highest, highest + 4, 0);
    double firstShot = 0;
    {
        Frame frame("bench", nullptr, nullptr);
        firstShot = Value(global[g::g_tankbomb_id]).Real();
    }
    int taps = 0;
    auto between = [&](int frames) {
        // Back every 60 frames, before the faster tank catches the one ahead.
        if (frames % kTankPutBack == 0) {
            Frame frame("bench", nullptr, nullptr);
            for (int slot = 0; slot < 4; ++slot) Bench_PutCarBack(tanks[slot], kTankStart[slot], kRest);
        }
        steerCopies();
        const bool right = (frames + 15) / 30 % 2 == 0;
        game.KeyUp(right ? kKeyLeftStick : kKeyRightStick);
        game.KeyDown(right ? kKeyRightStick : kKeyLeftStick);
        if (frames % 30 == 0) {
            game.KeyDown(shootKey);
            ++taps;
        }
        if (frames % 30 == 3) game.KeyUp(shootKey);
        Frame frame("bench", nullptr, nullptr);
        std::vector<Value> falling;
        TSL_WITH(o::obj_tankbomb) {
            if (target::self[v::phy_speed_y] > 0) falling.push_back(target::self[v::id]);
        }
        for (const Value& bomb : falling) b::instance_destroy(bomb);
        for (int slot = 0; slot < 4; ++slot) {
            Value cannon = at(tanks[slot])[v::tankcanon];
            if (!b::instance_exists(cannon)) continue;
            const double adjust = Value(at(cannon)[v::adjust]).Real();
            lowest[slot] = std::min(lowest[slot], adjust);
            highest[slot] = std::max(highest[slot], adjust);
        }
    };
    auto release = [&] {
        game.KeyUp(kKeyD);
        for (int key : {kKeyRightStick, kKeyLeftStick, shootKey}) game.KeyUp(key);
    };
    if (!Bench_TimeFrames(state, game, between)) {
        release();
        game.Finish();
        return;
    }
    const int64_t frames = (int64_t)state.iterations();
    double shots = 0;
    bool turned = true, whole = true;
    {
        Frame frame("bench", nullptr, nullptr);
        shots = Value(global[g::g_tankbomb_id]).Real() - firstShot;
        for (int slot = 0; slot < 4; ++slot) {
            turned = turned && lowest[slot] <= -27 && highest[slot] >= 27;
            Value cannon = b::instance_exists(tanks[slot]) ? Value(at(tanks[slot])[v::tankcanon]) : Value(-4);
            whole = whole && b::instance_exists(cannon) && Value(at(cannon)[v::tankjoint]) != -1;
        }
    }
    state.counters["bombs"] = shots;
    release();
    if (!whole) state.SkipWithError("a tank lost its cannon");
    else if (frames >= 60 && !turned) state.SkipWithError("a cannon did not turn both ways");
    else if (shots < 4.0 * (taps - 1)) state.SkipWithError("a tank fired fewer bombs than the key was tapped");
    game.Finish();
}
BENCHMARK(BM_FourTankFrame)->Unit(benchmark::kMillisecond)->Apply(Bench_LongRun);

}  // namespace
