// A drive told as legs, the way the recorded runs of the levels are driven: each leg holds one
// direction key (or none) until its frames are up or the car has come to a place, and may tap the
// jump key or the reverse key on the way. The party levels' and the campaign's recorders share it,
// and the party levels' drives at full throttle are made from the same legs (FullThrottle).
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "harness/game_harness.h"

namespace drive {

// One stretch of a drive: the key held (+1 right, -1 left, 0 none) for `frames` frames, or, when
// that is 0, until the car has come down below `belowY` (out of the start funnel, or onto the next
// floor of the course), has climbed above `aboveY`, or has gone past `pastX` the way it is driven
// (to a wall where the course turns; rolling without a key, to the right).
struct Leg {
    int dir;
    double belowY = 1e9;
    double pastX = 0;
    int frames = 0;
    // The jump key: 0 not at all; 1 tapped on the leg's first frame; n > 1 tapped then and every n
    // frames after (the wall jumps of a climb).
    int jump = 0;
    double aboveY = -1e9;
    // The reverse key tapped on the leg's first frame: the car turns to face the other way.
    bool turn = false;
    // The leg only mends an overshoot: it backs the car onto the finish (or a checkpoint) that it
    // came past. A person at full throttle has no such leg: his car stands beyond.
    bool mends = false;

    bool Done(double x, double y, int held) const {
        if (frames > 0) return held >= frames;
        return y > belowY || y < aboveY || (pastX != 0 && (dir >= 0 ? x >= pastX : x <= pastX));
    }
};

// The legs from leg `from` on as a person drives them at full throttle: the drive key down the whole
// way in the direction of travel, so that the car is carried off every slope, kicker and drop at
// full speed, and turned round only where the course turns.
// - A leg that mends an overshoot is left out, and so is a nudge: a leg of some frames against the
//   direction of travel between legs along it, which straightens the car in the air.
// - The legs before the first one driven in `startDir` (the car's drop out of the start funnel, or
//   its fall from over a checkpoint) hold `startDir` until the car comes down; with 0 that is the
//   direction of the first leg that drives.
// - Every leg that coasts or waits for the car to settle holds the direction driven before it.
// Driven by a LegDriver with `lateAtTurns`, a late reaction delays only the turns.
inline std::vector<Leg> FullThrottle(const std::vector<Leg>& legs, size_t from = 0, int startDir = 0) {
    std::vector<Leg> kept;
    for (size_t i = from; i < legs.size(); ++i)
        if (!legs[i].mends) kept.push_back(legs[i]);
    // The direction of the first leg from i on that drives.
    auto driven = [&](size_t i) {
        for (size_t k = i; k < kept.size(); ++k)
            if (kept[k].dir != 0) return kept[k].dir;
        return 0;
    };
    for (size_t i = 1; i + 1 < kept.size(); ++i) {
        int before = 0;
        for (size_t k = i; k-- > 0 && !before;) before = kept[k].dir;
        if (kept[i].frames > 0 && before != 0 && kept[i].dir == -before && driven(i + 1) == before)
            kept.erase(kept.begin() + (long)i--);
    }
    if (startDir == 0) startDir = driven(0);
    std::vector<Leg> out;
    bool started = false;
    int travel = startDir;
    for (Leg leg : kept) {
        started = started || leg.dir == startDir;
        if (!started && leg.dir != 0) leg.pastX = 0;  // its place lay the other way
        if (!started) leg.dir = startDir;
        if (leg.dir == 0) leg.dir = travel;
        travel = leg.dir;
        out.push_back(leg);
    }
    return out;
}

// The keys of the drive, pressed and released frame by frame. The jump and reverse keys are
// taps: down for one frame.
class LegDriver {
public:
    struct Keys {
        int right, left, jump, reverse;
    };
    // With `late`, every leg after the first begins that many frames after the one before is done,
    // the keys held as they were meanwhile: a player who sees the place and then reacts. With
    // `lateAtTurns` only a leg that changes the key held or taps one waits so: a player at full
    // throttle has nothing to react to where the key stays down.
    LegDriver(GameHarness& game, std::vector<Leg> legs, Keys keys, int late = 0, bool lateAtTurns = false)
        : game_(game), legs_(std::move(legs)), keys_(keys), late_(late), lateAtTurns_(lateAtTurns) {}

    // The key of `dir` held from now, before the legs begin: the drive key held through the race's
    // count-down, which the first leg then holds on.
    void Hold(int dir) {
        if (dir == held_) return;
        if (held_) game_.KeyUp(Key(held_));
        if (dir) game_.KeyDown(Key(dir));
        held_ = dir;
    }
    // The leg being driven (the number of legs once they are over).
    size_t LegNow() const { return leg_; }

    // Called before each frame with where the car is: moves on past the legs that are done and
    // holds this frame's keys.
    void BeforeStep(double x, double y) {
        for (int key : tapped_) game_.KeyUp(key);
        tapped_.clear();
        if (waiting_ > 0) {
            if (--waiting_ > 0) return;
        } else {
            while (leg_ < legs_.size() && legs_[leg_].Done(x, y, inLeg_)) {
                ++leg_;
                inLeg_ = 0;
                if (late_ > 0 && leg_ < legs_.size() && (!lateAtTurns_ || Reacts(legs_[leg_]))) {
                    waiting_ = late_;
                    return;
                }
            }
        }
        const Leg* leg = leg_ < legs_.size() ? &legs_[leg_] : nullptr;
        int want = leg ? leg->dir : 0;
        if (want != held_) {
            if (held_) game_.KeyUp(Key(held_));
            if (want) game_.KeyDown(Key(want));
            held_ = want;
        }
        if (leg && inLeg_ == 0 && leg->turn) Tap(keys_.reverse);
        if (leg && leg->jump > 0 && (inLeg_ == 0 || (leg->jump > 1 && inLeg_ % leg->jump == 0))) Tap(keys_.jump);
        ++inLeg_;
    }
    void Release() {
        for (int key : tapped_) game_.KeyUp(key);
        tapped_.clear();
        if (held_) game_.KeyUp(Key(held_));
        held_ = 0;
    }
    bool Over() const { return leg_ >= legs_.size(); }

private:
    int Key(int dir) const { return dir > 0 ? keys_.right : keys_.left; }
    bool Reacts(const Leg& leg) const { return leg.dir != held_ || leg.jump > 0 || leg.turn; }
    void Tap(int key) {
        game_.KeyDown(key);
        tapped_.push_back(key);
    }

    GameHarness& game_;
    std::vector<Leg> legs_;
    Keys keys_;
    int late_ = 0;
    bool lateAtTurns_ = false;
    // Frames before the next leg begins; 0 while none is pending.
    int waiting_ = 0;
    size_t leg_ = 0;
    int inLeg_ = 0;
    int held_ = 0;
    std::vector<int> tapped_;
};

}  // namespace drive
