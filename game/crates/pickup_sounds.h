// What the falling pickups share: the bounce flags their collisions raise and the step that turns
// each into one sound on the pickup's own emitter.
#pragma once

#include "game_code.h"

namespace crates {

using tsl::target::other;
using tsl::target::self;

// A flag raised by a collision plays one of three sounds once: it stays up until a later step
// finds that sound playing, so no second copy starts while the last still plays.
inline void BounceSound(tsl::VarId flag, tsl::VarId voice, int first, const tsl::Value& gain) {
    using namespace tsl;
    if (self[flag] != 1) return;
    if (b::audio_is_playing(self[voice])) {
        self[flag] = 0;
        return;
    }
    self[voice] = b::audio_play_sound_on(self[v::emitter], b::choose(first, first + 1, first + 2), false, 1);
    b::audio_sound_gain(self[voice], gain, 1);
}

// The cloud parts of the catalogue (category 2, parts 5 to 7) are soft to land on. A level's own
// pieces may carry no catalogue place at all; they count as hard.
inline bool IsCloud() {
    using namespace tsl;
    Value id = other[v::id];
    if (!b::variable_instance_exists(id, "cat") || !b::variable_instance_exists(id, "part")) return false;
    return other[v::cat] == 2 && (other[v::part] == 5 || other[v::part] == 6 || other[v::part] == 7);
}

// In a collision event: faster than `limit` asks for a bounce sound, soft on a cloud part when
// `parts` says the other is of the placed parts' family, else hard.
inline void Bounce(double limit, bool parts) {
    using namespace tsl;
    if (!(self[v::phy_speed] > limit)) return;
    if (parts && IsCloud()) self[v::bouncesoft] = 1;
    else self[v::bouncehard] = 1;
}

}  // namespace crates
