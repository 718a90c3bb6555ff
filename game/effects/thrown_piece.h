// What the loose physics pieces share (snow chunks, a burst barrel's and a piggy bank's pieces,
// shards, debris, a tank's fragments): the throw and the contact-sound state.
#pragma once

namespace effects {

// On the running instance: a random turn, a random speed of up to `speed` either way on each axis
// and a random push, drawn in that order.
void Fling(double speed);

// On the running instance: no catalogue position, the first knock's pitch, no knock yet.
void ResetKnocks();

// `Fling`, then `ResetKnocks`, then an emitter of its own at the distance gain from the listener
// (full within 300 pixels, fading over 1,000 more).
void ThrowPiece(double speed);

}  // namespace effects
