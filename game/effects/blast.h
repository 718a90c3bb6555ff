// What the explosions and a wrecked car's explosion share: the blast's particles and the
// knocked-out part's pieces.
#pragma once

namespace tsl {
class Value;
}

namespace effects {

// The sprite of the small debris particles a wrecked car's burst throws (drawn as physics
// particles by obj_particle_debrissmall).
constexpr int kDebrisParticleSprite = 581;
// The sprites of the blast's particle types (scr_init_particles): the explosion's smoke, the star,
// the line and the red and yellow flames.
constexpr int kBlastParticleSprites[] = {573, 584, 585, 586, 587};
// The sprites of the flames a burning car gives off (the red and yellow flame types a player
// makes).
constexpr int kCarFlameSprites[] = {574, 575};

// `runs` times, one particle of each of the five blast types at the running instance, each along
// a direction of its own. The shared types keep the settings of the last particle.
void BlastParticles(int runs);

// A placed part the blast knocks out: one block particle per 12-pixel cell of its box, then gone.
void ShatterPart(const tsl::Value& part);

}  // namespace effects
