// Runs a test body inside a small running game, for the builtins that need one: one object with
// one instance in one 32-pixel room, the body run in its Create event.
#pragma once

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "harness/game_harness.h"

namespace matrix_test {
inline std::function<void()> g_body;
inline void RunBody(CInstance*, CInstance*) {
    if (g_body) g_body();
}
}  // namespace matrix_test

// major < 0 keeps the data file's default major version.
inline void InGame(int major, std::function<void()> body) {
    matrix_test::g_body = std::move(body);
    GameHarness h({{"tsl_Object_o_Create_0", nullptr, matrix_test::RunBody}});
    datafile::GameDesc game;
    if (major >= 0) game.majorVersion = major;
    game.windowWidth = game.windowHeight = 32;
    datafile::ObjectDesc o;
    o.name = "o";
    game.objects = {o};
    datafile::RoomDesc room;
    room.name = "r";
    room.instances = {datafile::InstanceDesc{}};
    game.rooms = {room};
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Finish();
    matrix_test::g_body = nullptr;
}

inline void InGame(std::function<void()> body) { InGame(-1, std::move(body)); }

// Components rounded to four places, with values near zero as 0, for comparing transforms.
inline std::vector<double> Near(std::vector<double> v) {
    for (double& d : v) d = std::fabs(d) < 1e-5 ? 0 : std::round(d * 1e4) / 1e4;
    return v;
}
