// What the benchmarks of the packed game share: the game started with a seed and brought past its
// start-up rooms into the empty room (7), where each benchmark lays out its own scene; a player's
// HUD as the shop leaves it; a car put back in its place between timed frames.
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

// Player `slot`'s HUD on the keyboard as the shop leaves it: no placer, the inventory open and
// nothing chosen yet.
inline tsl::Value Bench_PlacingHud(int slot) {
    using namespace tsl;
    Value hud = b::instance_create_layer(0, 0, "instances", o::obj_player_gui);
    auto h = at(hud);
    h[v::playernr] = slot;
    h[v::pad] = 69;
    h[v::placer] = -4;
    h[v::inventory] = 1;
    h[v::shop] = 0;
    h[v::selected] = 0;
    h[v::cat] = 99;
    h[v::part] = 99;
    h[v::curpart] = 99;
    h[v::partchosen] = 0;
    h[v::active] = 0;
    h[v::partcount] = 0;
    h[v::canselect] = 0;
    h[v::placepart] = -4;
    h[v::rot] = 0;
    h[v::flip] = -1;
    h[v::prt] = -4;
    return hud;
}

// The car and its wheels back at (x, y), standing still, its race not yet finished.
inline void Bench_PutCarBack(const tsl::Value& car, double x, double y) {
    using namespace tsl;
    global[g::finished][at(car)[v::playernr]] = 0;
    double dx = x - Value(at(car)[v::phy_position_x]).Real();
    double dy = y - Value(at(car)[v::phy_position_y]).Real();
    for (VarId part : {v::id, v::wheel, v::wheel2}) {
        Value id = at(car)[part];
        if (!b::instance_exists(id)) continue;
        auto p = at(id);
        p[v::phy_position_x] += dx;
        p[v::phy_position_y] += dy;
        p[v::phy_speed_x] = 0;
        p[v::phy_speed_y] = 0;
        p[v::phy_angular_velocity] = 0;
    }
    at(car)[v::phy_rotation] = 0;
    at(car)[v::spd] = 0;
}
