// What the demolition tools share: they hang at their helicopter, their static bodies carried
// along by writes of the body's position, and they act for the player who put them down.
#pragma once

#include "game_code.h"

namespace tools {

// The wrecking ball hangs this far below its anchor, and its body is a circle of this radius: the
// placer puts a ball down only where the ball and its chain hang free as well as the anchor.
constexpr double kBallRope = 192;
constexpr double kBallRadius = 36;
constexpr int kBallSprite = 121;

// The running instance moved to (x, y): its body where it has one (the world writes the body's
// place back over `x` and `y`), else its position.
inline void MoveTo(const tsl::Value& x, const tsl::Value& y) {
    using namespace tsl;
    using target::self;
    if (!is_undefined(self[v::phy_active])) {
        self[v::phy_position_x] = x;
        self[v::phy_position_y] = y;
    }
    self[v::x] = x;
    self[v::y] = y;
}

// The player the running tool acts for: its builder, or in the campaign, where the part-creation
// body gives a tool no builder, its helicopter's player; -4 when it has neither.
inline tsl::Value Player() {
    using namespace tsl;
    using target::self;
    Value builder = self[v::builder];
    if (builder >= 0) return builder;
    Value copter = self[v::copter];
    if (b::instance_exists(copter)) return at(copter)[v::playernr];
    return -4;
}

// Whether the build phase is on: the saw and the wrecking ball drive their helicopter only then.
inline bool Building() {
    using namespace tsl;
    return b::instance_exists(o::obj_control) && o::obj_control[v::build] == 1;
}

}  // namespace tools
