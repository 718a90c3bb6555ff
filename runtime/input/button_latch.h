// One pad button (or one direction of a hat) as the frames read it. The window system reports
// every change as an event when it happens; a frame reads the button once. So that every press
// reaches a frame as a press of its own however few frames a second the game runs:
// - a press that came and went between two reads reads down once, and up at the next read;
// - a press that began after the button was let go since a read that saw it down is owed to a
//   later read, and the read in between gives the release.
// Presses closer than two frames apart thus come one every other frame, late but each counted;
// at most two are owed at a time, so a burst never trails far behind the player.
#pragma once

#include <cstdint>

class ButtonLatch {
public:
    void Down() {
        if (downs_ < 255) ++downs_;
    }
    void Up() {
        if (ups_ < 255) ++ups_;
    }
    void Forget() { *this = ButtonLatch{}; }

    // The button's reading for this frame, `now` being whether it is down at this moment.
    bool Read(bool now) {
        bool down;
        if (reported_) {
            // Let go since the last read, and perhaps pressed again: the release first.
            if (!now || ups_ > 0) {
                down = false;
                Owe(downs_);
            } else {
                down = true;
            }
        } else if (owed_ > 0) {
            down = true;
            --owed_;
            Owe(downs_);
        } else if (downs_ > 0 || now) {
            down = true;
            Owe(downs_ > 1 ? downs_ - 1 : 0);
        } else {
            down = false;
        }
        downs_ = ups_ = 0;
        reported_ = down;
        return down;
    }

private:
    void Owe(int presses) {
        int owed = owed_ + presses;
        owed_ = (uint8_t)(owed > kMaxOwed ? kMaxOwed : owed);
    }

    static constexpr int kMaxOwed = 2;
    uint8_t downs_ = 0, ups_ = 0, owed_ = 0;
    bool reported_ = false;
};
