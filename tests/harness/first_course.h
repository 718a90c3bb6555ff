// The first course (the party page's default level) asks for building before a race on it is
// finished: its start lies in a closed hall whose gate opens over a gulf, its far side eight units
// lower. A test that is about something else than building, and races there, lays what a build
// round would.
#pragma once

#include "game_code.h"
#include "harness/game_harness.h"

namespace harness {

constexpr int kFirstCourseRoom = 9;

// A bridge of five 6 x 1 platforms, a 3 x 1 and a 2 x 1 across the gulf, level with its far rim
// (from under the hall's floor's end at x 1104 to the second checkpoint at x 2784, its top at y
// 2016): a car driven off the gate drops onto it and drives on.
[[maybe_unused]] inline void BridgeTheFirstCoursesGulf() {
    using namespace tsl;
    tsl::Frame frame("test", nullptr, nullptr);
    for (double x = 1104 + 144; x < 2688 - 144; x += 288) b::instance_create_layer(x, 2040, "instances", o::obj_platform_6x1);
    b::instance_create_layer(2688 - 72, 2040, "instances", o::obj_platform_3x1);
    b::instance_create_layer(2784 - 48, 2040, "instances", o::obj_platform_2x1);
}

// From now on the bridge is laid on every visit to the first course, after its first frame.
[[maybe_unused]] inline void BridgeTheFirstCourseOnEveryVisit(GameHarness& game) {
    game.AfterEnteringRoom(kFirstCourseRoom, BridgeTheFirstCoursesGulf);
}

}  // namespace harness
