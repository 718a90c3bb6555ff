// The mod tests' wait: steps the game a frame at a time until what the test waits for holds, and
// gives up as soon as it can no longer come, with what it saw. It can come only while work is in
// flight (a request of the runtime's, sent, answered or waiting for its event; a connection the
// fake service holds), or from what the game does a few frames after a change (a page's entry, a
// request filed on the next frame). So a wait fails
//   - once nothing has been in flight for kQuietFrames frames, five seconds of the game's clock
//     (the game sent nothing, or the reply came and the game did not do what was waited for): a
//     page's entry or a menu's alarm takes a second at most, and no passing wait here meets more
//     than two such frames in a row;
//   - once the work in flight has moved no further for kStillFrames frames, a second or more,
//     while the service holds no connection (a reply nobody will send): a request on loopback
//     moves on within a few frames;
//   - at the last, after the frames of ten minutes of the game's clock. Only a connection the
//     service holds comes near it, and its end is the game's or the runtime's to find: the game
//     gives up on a reply after two minutes of its clock, and the runtime on a download begun and
//     stalled only once its speed window has let the bytes that came pass (about 7 s of the real
//     clock, some 6,000 frames, at a stall limit of 2 s).
// A frame with work in flight sleeps a millisecond, so that the service's threads and the
// runtime's run beside the game's; a frame without steps on at once.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fake_mod_service.h"
#include "harness/game_harness.h"

namespace modio_wait {

constexpr int kQuietFrames = 150;
constexpr int kStillFrames = 1000;
constexpr double kLastGuardGameSeconds = 600;

// What the wait's failure says of the fixture besides the work in flight (the page shown, the
// replies the test's callback was given).
using Seen = std::function<std::string()>;

::testing::AssertionResult StepUntil(GameHarness& game, const FakeModService& service,
                                     const std::function<bool()>& done, const Seen& seen);

// The same wait between two frames, for what the runtime's and the service's threads finish
// without the game (a download's worker ending before the frame that takes it in): a millisecond's
// sleep a step, and a failure once the work in flight has moved no further for kStillFrames steps,
// since nothing else can move it while the game stands.
::testing::AssertionResult SleepUntil(const FakeModService& service, const std::function<bool()>& done,
                                      const Seen& seen);

// The work in flight, as the failure names it: the service's requests and held connections, the
// runtime's requests by id and state, the requests the game's client waits to hear of.
std::string InFlight(const FakeModService& service);

}  // namespace modio_wait
