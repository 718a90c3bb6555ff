// The runtime's random generator: WELL512a, its state seeded through a linear congruential generator.
// Used on the main thread only.
#pragma once
#include <cstdint>

void Random_SetSeed(uint32_t seed);
// The last seed given (random_get_seed).
uint32_t Random_GetSeed();
uint32_t Random_Next();
// A value in [0, x).
double Random_Real(double x);
// A value in 0 .. |n| - 1; 0 for n = 0.
int32_t Random_IRandom(int32_t n);
// random_use_old_version: selects the older tempering mask.
void Random_UseOldVersion(bool old);
// One of the 16 state words (for diagnostics and tests).
uint32_t Random_StateWord(int index);

// The seeds a game gets without naming one: 0 when it begins and a clock-derived one at every
// randomize, unless a test sets a source of its own (the game harness's seed mode, so that a run
// repeats). random_set_seed is never affected.
struct RandomSeedSource {
    uint32_t beginGame;
    uint32_t (*randomize)();
};
// Copies the source; null restores the defaults.
void Random_SetSeedSource(const RandomSeedSource* source);
uint32_t Random_BeginGameSeed();
// The seed for randomize when a source is set; false leaves it to the clock.
bool Random_SourcedSeed(uint32_t* seed);
