/*
 * Waits for a condition while watching whether the work that could bring it about still moves.
 * Both waits compare successive snapshots of the fake service's and the runtime's requests: one
 * steps the game between them, the other only sleeps while the game stands still. When a wait
 * gives up, it returns a failure carrying the in-flight report, which adds the requests the game's
 * own client has filed, and then the caller's extra text if there is any.
 */
#include "reply_wait.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/async.h"
#include "game_code.h"

namespace modio_wait {

using namespace tsl;

namespace {

const char* StateName(int32_t state) {
    switch (state) {
        case ASYNC_WORKING: return "working";
        case ASYNC_PROGRESS: return "in progress";
        case ASYNC_SENT: case ASYNC_SENT_POST: return "sent";
        case ASYNC_COMPLETE: return "answered, its event not yet run";
        case ASYNC_WAIT_POST: case ASYNC_WAIT_GET: case ASYNC_WAIT_FULL: return "waiting for a worker";
        default: return "in an unknown state";
    }
}

// Equality covers every field, so a few more received bytes count as movement even while the state
// stays the same.
struct Record {
    int32_t id, state, received, status;
    bool operator==(const Record&) const = default;
};

std::vector<Record> RuntimeRequests() {
    std::vector<Record> out;
    // The list is walked and copied under the lock; callers then compare and print the copies
    // without holding it.
    Async_Lock();
    for (HTTP_REQ_CONTEXT* r = Async_ListHead(); r; r = r->next)
        out.push_back({r->id, r->state, r->received, r->status});
    Async_Unlock();
    return out;
}

// The ids of the requests the game's client has filed and not yet heard of.
std::vector<double> GameWaits() {
    Frame frame("test", nullptr, nullptr);
    std::vector<double> ids;
    Value map = global[g::g_modio_req_tsl_http_map].Peek();
    // Until the client has its map there is nothing to list, so the answer is empty rather than a
    // failure.
    if (!is_real(map) || !b::ds_exists(map, k::ds_type_map)) return ids;
    Value n = b::ds_map_size(map);
    Value key = b::ds_map_find_first(map);
    // Counting to the size ends the walk without having to test the key that follows the last one.
    for (Value i = 0; i < n; ++i) {
        ids.push_back(key.Real());
        key = b::ds_map_find_next(map, key);
    }
    // The map's key order is its own, so sorting keeps the report steady.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What moves while a request is on its way: the service reads it and holds or answers it, the
// runtime's worker takes its bytes and ends it, the async stage delivers it.
struct Progress {
    size_t read;
    int held;
    std::vector<Record> runtime;
    bool operator==(const Progress&) const = default;
};

// The three parts are read one after another, not as one atomic view; a change between reads shows
// up as movement in a later comparison.
Progress Now(const FakeModService& service) {
    return {service.Requests().size(), service.Waiting(), RuntimeRequests()};
}

}  // namespace

std::string InFlight(const FakeModService& service) {
    std::string out;
    const std::vector<SeenHttpRequest> read = service.Requests();
    out += "the service read " + std::to_string(read.size()) + (read.size() == 1 ? " request" : " requests");
    // The latest few: a wait is about the last of them.
    const size_t shown = 6, from = read.size() > shown ? read.size() - shown : 0;
    // With 8 requests read, from is 2 and the text lists the last 6; with 6 or fewer it lists them
    // all without that prefix.
    if (!read.empty()) {
        out += from > 0 ? " (the last " + std::to_string(shown) + ": " : " (";
        for (size_t i = from; i < read.size(); ++i)
            out += (i > from ? ", " : "") + read[i].method + " " + read[i].target;
        out += ")";
    }
    out += " and holds " + std::to_string(service.Waiting()) + "; the runtime has ";
    const std::vector<Record> runtime = RuntimeRequests();
    if (runtime.empty()) out += "no request";
    for (size_t i = 0; i < runtime.size(); ++i)
        out += (i ? ", " : "") + std::string("request ") + std::to_string(runtime[i].id) + " " +
               StateName(runtime[i].state) + " (" + std::to_string(runtime[i].received) + " bytes in)";
    out += "; the game's client waits to hear of ";
    const std::vector<double> waits = GameWaits();
    if (waits.empty()) out += "no request";
    for (size_t i = 0; i < waits.size(); ++i)
        out += (i ? ", " : "") + std::string("request ") + std::to_string((long long)waits[i]);
    return out;
}

::testing::AssertionResult StepUntil(GameHarness& game, const FakeModService& service,
                                     const std::function<bool()>& done, const Seen& seen) {
    // Counted in frames: a seeded game's clock is its frames, an unseeded one's the real clock,
    // and the frame rate is the game's own.
    const double rate = std::max(1.0, game.Global(g::room_speed).Real());
    // At a room speed of 30 this gives 600 * 30 = 18000 frames.
    const int lastFrames = (int)std::lround(kLastGuardGameSeconds * rate);
    int quiet = 0, still = 0;
    Progress before = Now(service);
    auto failure = [&](int frames, const std::string& why) {
        ::testing::AssertionResult r = ::testing::AssertionFailure();
        r << why << " (after " << frames << " frames of waiting): " << InFlight(service);
        if (seen) r << "; " << seen();
        return r;
    };
    for (int frames = 1;; ++frames) {
        // The step comes before the first check, so even a condition that already holds costs one
        // frame.
        game.Step(1);
        if (done()) return ::testing::AssertionSuccess();
        const Progress now = Now(service);
        const bool inFlight = !now.runtime.empty() || now.held > 0;
        quiet = inFlight ? 0 : quiet + 1;
        // A held connection keeps both counters at zero, which leaves only the last guard to end
        // such a wait. Any change in the snapshot also starts this count again.
        still = inFlight && now.held == 0 && now == before ? still + 1 : 0;
        before = now;
        if (quiet >= kQuietFrames)
            return failure(frames, "nothing in flight for " + std::to_string(quiet) + " frames");
        if (still >= kStillFrames)
            return failure(frames, "the work in flight moved no further in " + std::to_string(still) + " frames");
        if (frames >= lastFrames)
            return failure(frames, "still waiting at the last guard, " + std::to_string(lastFrames) + " frames");
        if (inFlight) usleep(1000);
    }
}

::testing::AssertionResult SleepUntil(const FakeModService& service, const std::function<bool()>& done,
                                      const Seen& seen) {
    Progress before = Now(service);
    // Here the condition is tested before any sleep, and held connections or an idle runtime count
    // as stillness too.
    for (int steps = 1, still = 0;; ++steps) {
        if (done()) return ::testing::AssertionSuccess();
        const Progress now = Now(service);
        still = now == before ? still + 1 : 0;
        before = now;
        if (still >= kStillFrames) {
            ::testing::AssertionResult r = ::testing::AssertionFailure();
            r << "the work in flight moved no further in " << still << " steps between two frames (after " << steps
              << " steps of waiting): " << InFlight(service);
            if (seen) r << "; " << seen();
            return r;
        }
        usleep(1000);
    }
}

}  // namespace modio_wait
