// The loose props' sync on the packed game: a server in the all-together mode with four cars, each
// with 30 props within reach (120 calls a step). BM_LoosePropSend times a step's four runs of the
// sender; BM_LoosePropApply a client's 120 received calls. Counter: cpu_ms, the thread's CPU time
// per iteration. No frames are stepped: the figures are the sync's own code.
#include "game_bench.h"

namespace {

using namespace tsl;

constexpr int kCars = 4;
constexpr int kPropsEach = 30;

struct Scene {
    std::vector<Value> cars, props;
};

// The four cars 1500 px apart, and 30 footballs in a 6 x 5 grid 100 px apart round each.
Scene Lay() {
    Scene scene;
    for (int p = 0; p < kCars; ++p) {
        const double cx = 600 + 1500.0 * p, cy = 800;
        global[g::playerpad][p] = 69 + p;
        global[g::playeruid][p] = global[g::g_rpc_net_local_uid];
        Value car = b::instance_create_layer(cx, cy, "instances", o::obj_player);
        global[g::player][p] = car;
        TSL_WITH(car) { s::scr_init_player(global[g::playerpad][p], 1, p); }
        global[g::playercount] += 1;
        scene.cars.push_back(car);
        for (int k = 0; k < kPropsEach; ++k)
            scene.props.push_back(b::instance_create_layer(cx - 250 + 100 * (k % 6), cy - 300 + 100 * (k / 6), "instances",
                                                           o::obj_football));
    }
    global[g::gamemode] = "alltogether";
    global[g::g_rpc_net_is_server] = true;
    return scene;
}

void BM_LoosePropSend(benchmark::State& state) {
    GameHarness game;
    if (!Bench_EnterEmptyRoom(game, 86, state)) return;
    Frame frame("bench", nullptr, nullptr);
    Scene scene = Lay();
    for (const Value& car : scene.cars) TSL_WITH(car) { s::scr_sync_loose_objects(0); }   // warm-up
    double cpu = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const double t0 = ThreadNanoseconds();
        for (const Value& car : scene.cars) TSL_WITH(car) { s::scr_sync_loose_objects(0); }
        cpu += ThreadNanoseconds() - t0;
        ++n;
    }
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    Bench_GameRan(state, game);
}
BENCHMARK(BM_LoosePropSend)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(2000));

void BM_LoosePropApply(benchmark::State& state) {
    GameHarness game;
    if (!Bench_EnterEmptyRoom(game, 86, state)) return;
    Frame frame("bench", nullptr, nullptr);
    Scene scene = Lay();
    global[g::g_rpc_net_is_server] = false;
    struct Call {
        Value x, y, px, py;
    };
    std::vector<Call> calls;
    for (const Value& p : scene.props)
        calls.push_back({at(p)[v::xstart], at(p)[v::ystart], Value(at(p)[v::x]) + 1, Value(at(p)[v::y]) + 1});
    const Value kind = o::obj_football.index;
    auto apply = [&] {
        for (const Call& c : calls) s::__lf_scr_sync_loose_objects_(kind, c.x, c.y, c.px, c.py, 10, 1, -1);
    };
    apply();   // warm-up
    double cpu = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const double t0 = ThreadNanoseconds();
        apply();
        cpu += ThreadNanoseconds() - t0;
        ++n;
    }
    state.counters["cpu_ms"] = n > 0 ? cpu / n / 1e6 : 0;
    Bench_GameRan(state, game);
}
BENCHMARK(BM_LoosePropApply)->Unit(benchmark::kMillisecond)->Iterations(Bench_Iterations(2000));

}  // namespace
