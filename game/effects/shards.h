// What the glass and ice shards share with the things that scatter their particles.
#pragma once

namespace effects {

// The sprite of the glass particles a broken shard, an icicle's end and an icicle's hit scatter
// (the particle controller's glass type).
constexpr int kGlassParticleSprite = 610;
// The sprite of the snow liquid's particles, drawn by the particle controller; an icicle's hit
// scatters them.
constexpr int kSnowParticleSprite = 570;

}  // namespace effects
