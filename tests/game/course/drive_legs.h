// A drive told as legs, the way the recorded runs of the levels are driven: each leg holds one
// direction key (or none) until its frames are up or the car has come to a place, and may tap the
// jump key or the reverse key on the way. The party levels' and the campaign's recorders share it.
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

    bool Done(double x, double y, int held) const {
        if (frames > 0) return held >= frames;
        return y > belowY || y < aboveY || (pastX != 0 && (dir >= 0 ? x >= pastX : x <= pastX));
    }
};

// The keys of the drive, pressed and released frame by frame. The jump and reverse keys are
// taps: down for one frame.
class LegDriver {
public:
    struct Keys {
        int right, left, jump, reverse;
    };
    // With `late`, every leg after the first begins that many frames after the one before is done,
    // the keys held as they were meanwhile: a player who sees the place and then reacts.
    LegDriver(GameHarness& game, std::vector<Leg> legs, Keys keys, int late = 0)
        : game_(game), legs_(std::move(legs)), keys_(keys), late_(late) {}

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
                if (late_ > 0 && leg_ < legs_.size()) {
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
    void Tap(int key) {
        game_.KeyDown(key);
        tapped_.push_back(key);
    }

    GameHarness& game_;
    std::vector<Leg> legs_;
    Keys keys_;
    int late_ = 0;
    // Frames before the next leg begins; 0 while none is pending.
    int waiting_ = 0;
    size_t leg_ = 0;
    int inLeg_ = 0;
    int held_ = 0;
    std::vector<int> tapped_;
};

}  // namespace drive
