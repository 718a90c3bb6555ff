// What the benchmarks of the packed game share: the game started with a seed and brought past its
// start-up rooms into the empty room (7), where each benchmark lays out its own scene.
#pragma once
#include <benchmark/benchmark.h>

#include "game_code.h"
#include "harness/game_harness.h"
#include "script/code.h"

// Starts `game` with `seed` and enters the empty room; on failure the benchmark is skipped with
// the reason and false is returned.
inline bool Bench_EnterEmptyRoom(GameHarness& game, int seed, benchmark::State& state) {
    using namespace tsl;
    game.Seed(seed);
    if (!game.Start()) {
        state.SkipWithError(game.Error().c_str());
        return false;
    }
    for (int frame = 0; frame < 30 && game.Global(g::room) != Value(1); ++frame) game.Step(1);
    {
        Frame frame("bench", nullptr, nullptr);
        global[g::room] = 7;
    }
    for (int frame = 0; frame < 5 && game.Global(g::room) != Value(7); ++frame) game.Step(1);
    if (game.Global(g::room) != Value(7)) {
        state.SkipWithError("the game does not reach the empty room");
        return false;
    }
    return true;
}
