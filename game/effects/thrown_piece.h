// What the snow chunks and a burst barrel's pieces share: the throw of a loose physics piece and
// its contact-sound state.
#pragma once

namespace effects {

// On the running instance: a random turn, a random speed of up to `speed` either way on each axis
// and a random push; then no catalogue position, the first knock's pitch, no knock yet, and an
// emitter of its own at the distance gain from the listener (full within 300 pixels, fading over
// 1,000 more).
void ThrowPiece(double speed);

}  // namespace effects
