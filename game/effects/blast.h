// What the explosions and a wrecked car's explosion share: the blast's particles and the
// knocked-out part's pieces.
#pragma once

namespace tsl {
class Value;
}

namespace effects {

// `runs` times, one particle of each of the five blast types at the running instance, each along
// a direction of its own. The shared types keep the settings of the last particle.
void BlastParticles(int runs);

// A placed part the blast knocks out: one block particle per 12-pixel cell of its box, then gone.
void ShatterPart(const tsl::Value& part);

}  // namespace effects
