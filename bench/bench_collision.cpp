// The collision stage and instance_place in a 4000 x 4000 room of 5,000 instances with 16 x 16
// boxes, spread over 10 objects that have collision events with each other.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/collision.h"
#include "core/instance_iterator.h"
#include "core/room.h"
#include "bench_run.h"
#include "harness/game_harness.h"
#include "script/instance.h"

namespace {

// Two benchmarks share one generated room, and the setup stays outside the measured time.
// StartRoom fills it from a fixed seed, and Events supplies the handler rows that must be given to
// the harness before it starts. BM_CollisionStage moves some of the instances each iteration and
// times only the collision stage that follows, while BM_InstancePlace times point queries from an
// instance that is in no collision pair. Each reports its counters only after Bench_GameRan
// accepts the run.
constexpr int kObjects = 10;
constexpr int kInstances = 5000;
constexpr int kRoomSize = 4000;

void NoEvent(CInstance*, CInstance*) {}

// Starts the room; objects obj0..obj9 meet each other (and themselves) through empty events,
// and obj10 is a caller that takes part in nothing.
bool StartRoom(GameHarness* harness, benchmark::State& state) {
    // The 16 x 16 mask needs 256 bytes, all solid here, and the box edges are inclusive, so a
    // right edge of 15 gives a width of 16.
    datafile::GameDesc game;
    datafile::SpriteDesc box;
    box.name = "spr_box";
    box.width = box.height = 16;
    box.bboxRight = box.bboxBottom = 15;
    box.masks.push_back(std::vector<uint8_t>(256, 1));
    game.sprites = {box};
    // The bound is inclusive, which makes 11 objects. The last one has the sprite too, so the
    // caller has a box to query with.
    for (int k = 0; k <= kObjects; ++k) {
        datafile::ObjectDesc o;
        o.name = "obj" + std::to_string(k);
        o.sprite = 0;
        game.objects.push_back(o);
    }
    harness->BindEvents(game);
    datafile::RoomDesc room;
    room.name = "rm_bench";
    room.width = room.height = kRoomSize;
    // The fixed seed gives the same layout in every run. Positions end at 3984, so a 16-pixel box
    // never crosses the room's edge.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pos(0, kRoomSize - 16);
    for (int i = 0; i < kInstances; ++i) {
        datafile::InstanceDesc inst;
        inst.object = i % kObjects;
        inst.x = pos(rng);
        inst.y = pos(rng);
        room.instances.push_back(inst);
    }
    datafile::InstanceDesc caller;
    caller.object = kObjects;
    room.instances.push_back(caller);
    game.rooms = {room};
    if (!harness->Start(game)) {
        state.SkipWithError(harness->Error().c_str());
        return false;
    }
    return true;
}

// Builds the 100 rows for all ordered pairs, such as tsl_Object_obj3_Collision_7. The rows point
// into the strings of names, so the caller must keep that vector alive and unchanged while the
// rows are in use. All names are pushed before the first pointer is taken, because a growing
// vector moves its strings.
std::vector<CodeScriptEntry> Events(std::vector<std::string>* names) {
    names->clear();
    for (int a = 0; a < kObjects; ++a)
        for (int b = 0; b < kObjects; ++b) names->push_back("tsl_Object_obj" + std::to_string(a) + "_Collision_" + std::to_string(b));
    std::vector<CodeScriptEntry> rows;
    for (const std::string& n : *names) rows.push_back({n.c_str(), nullptr, NoEvent});
    return rows;
}

void BM_CollisionStage(benchmark::State& state) {
    const int moving = (int)state.range(0);
    // Declared before the harness so that it is destroyed after it.
    std::vector<std::string> names;
    GameHarness harness(Events(&names));
    if (!StartRoom(&harness, state)) return;
    struct Mover {
        CInstance* inst;
        float dx, dy;
    };
    std::vector<Mover> movers;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    // Takes the first instances in list order, passing over the caller, and gives each a step of 2
    // pixels per frame in a random direction.
    for (CInstance* i = Run_Room->active.first; i && (int)movers.size() < moving; i = i->next) {
        if (i->object_index >= kObjects) continue;
        float a = angle(rng);
        movers.push_back({i, 2 * std::cos(a), 2 * std::sin(a)});
    }
    Collision_HandleEvents();   // the stage that meets every instance once after the room starts
    double total = 0;
    for (auto _ : state) {
        for (Mover& m : movers) {
            float nx = m.inst->x + m.dx, ny = m.inst->y + m.dy;
            // Tests the next position and turns back on that axis before stepping. At x 3983 with
            // dx 2 the next x would be 3985, past 3984, so dx becomes -2 and the instance goes to
            // 3981.
            if (nx < 0 || nx > kRoomSize - 16) m.dx = -m.dx;
            if (ny < 0 || ny > kRoomSize - 16) m.dy = -m.dy;
            m.inst->SetPosition(m.inst->x + m.dx, m.inst->y + m.dy);
        }
        auto start = std::chrono::steady_clock::now();
        Collision_HandleEvents();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        // Registered with UseManualTime, so the library also counts only the stage, not the moves
        // above.
        state.SetIterationTime(seconds);
    }
    if (!Bench_GameRan(state, harness)) return;
    state.counters["us_per_frame"] = total * 1e6 / (double)state.iterations();
    harness.Finish();
}

void BM_InstancePlace(benchmark::State& state) {
    std::vector<std::string> names;
    GameHarness harness(Events(&names));
    if (!StartRoom(&harness, state)) return;
    CInstance* caller = Run_Room->active.last;
    // Finds the caller by its object index, so the result doesn't depend on where the active list
    // puts it.
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if (i->object_index == kObjects) caller = i;
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(0, kRoomSize - 16);
    // Drawn ahead so that random number generation isn't timed. The count is a power of two, which
    // lets the mask with 4095 wrap the index: query 4096 uses place 0 again.
    std::vector<std::pair<float, float>> places(4096);
    for (auto& p : places) p = {pos(rng), pos(rng)};
    // The first query over all instances enters every object into the index.
    size_t k = 0, hits = 0;
    Command_InstancePlace(caller, 0, 0, TARGET_ALL, nullptr);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& p = places[k++ & 4095];
        hits += Command_InstancePlace(caller, p.first, p.second, TARGET_ALL, nullptr) != nullptr;
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!Bench_GameRan(state, harness)) return;
    state.counters["ns_per_query"] = ns / (double)state.iterations();
    state.counters["hit_rate"] = (double)hits / (double)state.iterations();
    harness.Finish();
}

}  // namespace

BENCHMARK(BM_CollisionStage)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstancePlace);
