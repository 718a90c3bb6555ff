// What the two forms of the ape trap share: how far the teeth stand out at each frame of the jaw,
// the bite and its one-second re-arming, and whether a placed ape stands idle while its builder
// races. Each runs on the ape as self.
#pragma once

#include "game_code.h"

namespace largetraps {

// 0 while the jaw's frame is below 6, then 12, 24 and 48 pixels.
inline double TeethOffset() {
    using namespace tsl;
    const Value fr = b::floor(target::self[v::image_index]);
    double o = 0;
    if (fr < 6) o = 0;
    if (fr == 6) o = 12;
    if (fr == 7) o = 24;
    if (fr > 7) o = 48;
    return o;
}

// 40 off the car's condition, the builder credited through the car's damage routine.
inline void Bite(const tsl::Value& car) {
    using namespace tsl;
    using target::self;
    auto c = at(car);
    c[v::criticalhp] -= 40;
    if (self[v::builder] >= 0) {
        c[v::apeattack] = 1;
        c[v::trapbuilder] = self[v::builder];
    }
    self[v::candamage] = 0;
}

// Armed again a second after a bite.
inline void Rearm() {
    using namespace tsl;
    using target::self;
    if (self[v::candamage] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
}

// A placed ape outside the joint race and the tank game stands idle while its builder races, and
// while the match is paused. The level's own apes never do.
inline bool IdleRuleApplies() {
    using namespace tsl;
    return target::self[v::builder] >= 0 && global[g::gamemode] != "alltogether" && !Value(global[g::tankgame]);
}

inline bool BuilderRacing() {
    using namespace tsl;
    if (!b::instance_exists(o::obj_control) || o::obj_control[v::race] != 1) return false;
    return b::instance_exists(global[g::player][target::self[v::builder]]) ? true : false;
}

}  // namespace largetraps
