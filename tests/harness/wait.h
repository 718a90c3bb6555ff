// A wait for what another thread or process does: a load thread, a device's thread, a child
// program, a window server. It gives up only once both of its limits have passed, real seconds and
// a count of its own steps (a frame of the game, a short sleep), so that neither kind of slowness
// of a busy machine ends a wait that would have ended: a machine that holds the other side back
// has the seconds, one that holds this thread back has the steps.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace harness {

// Runs `step` until `done` holds; false once `seconds` have passed and `steps` steps have run
// without it.
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step, int seconds, int steps) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int k = 0; !done(); ++k) {
        if (k >= steps && std::chrono::steady_clock::now() >= limit) return false;
        step();
    }
    return true;
}

// WaitUntil with a sleep of `ms` milliseconds as the step: `steps` is then the count of sleeps.
inline bool SleepUntil(const std::function<bool()>& done, int seconds, int steps, int ms) {
    return WaitUntil(done, [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, seconds, steps);
}

}  // namespace harness
