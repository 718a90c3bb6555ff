// The blast's particles, shared by the explosions and a wrecked car's explosion.
#pragma once

namespace effects {

// `runs` times, one particle of each of the five blast types at the running instance, each along
// a direction of its own. The shared types keep the settings of the last particle.
void BlastParticles(int runs);

}  // namespace effects
