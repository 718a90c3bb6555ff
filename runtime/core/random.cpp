/*
 * Produces the runtime's pseudo-random numbers from one shared 16-word state. Random_SetSeed fills
 * the state and resets the index; Random_Next then rewrites two words per draw, and the real and
 * integer helpers build on one such draw. A seed source only supplies seed values and leaves the
 * state alone.
 */
#include "core/random.h"

namespace {

constexpr uint32_t MASK_CURRENT = 0xDA442D24u;
constexpr uint32_t MASK_OLD = 0xDA442D20u;

struct RandomState {
    uint32_t state[16] = {};
    uint32_t index = 0;
    uint32_t seed = 0;
    uint32_t mask = MASK_CURRENT;
};

RandomState g_Random{};

bool g_Seeded = false;

bool g_HasSource = false;
RandomSeedSource g_Source{};

}  // namespace

void Random_SetSeed(uint32_t seed) {
    g_Random.seed = seed;
    uint32_t x = seed;
    for (uint32_t& word : g_Random.state) {
        // With seed 0 the first step gives 2531011; its upper half, 38, becomes word 0 and feeds
        // the next step.
        x = x * 214013u + 2531011u;
        // The shift copies the sign into the vacated bits before the mask takes the top bit away.
        x = (uint32_t)((int32_t)x >> 16) & 0x7FFFFFFFu;
        word = x;
    }
    g_Random.index = 0;
    g_Seeded = true;
}

uint32_t Random_GetSeed() { return g_Random.seed; }

uint32_t Random_Next() {
    if (!g_Seeded) Random_SetSeed(0);
    uint32_t* s = g_Random.state;
    uint32_t i = g_Random.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = s[i] = b ^ c;
    uint32_t d = a ^ ((a << 5) & g_Random.mask);
    // Adding 15 modulo 16 steps the index back by one, so 0 wraps to 15.
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_Random.index = i;
    return s[i];
}

double Random_Real(double x) {
    return (double)Random_Next() * (1.0 / 4294967296.0) * x;
}

int32_t Random_IRandom(int32_t n) {
    if (n == 0) return 0;
    // Negating in unsigned arithmetic keeps the lowest int32 value defined; n = -5 gives range 5.
    uint32_t range = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    return (int32_t)(Random_Next() % range);
}

void Random_UseOldVersion(bool old) { g_Random.mask = old ? MASK_OLD : MASK_CURRENT; }

uint32_t Random_StateWord(int index) {
    if (!g_Seeded) Random_SetSeed(0);
    return g_Random.state[index & 15];
}

void Random_SetSeedSource(const RandomSeedSource* source) {
    g_HasSource = source != nullptr;
    g_Source = source ? *source : RandomSeedSource{};
}

uint32_t Random_BeginGameSeed() { return g_HasSource ? g_Source.beginGame : 0; }

bool Random_SourcedSeed(uint32_t* seed) {
    if (!g_HasSource || !g_Source.randomize) return false;
    *seed = g_Source.randomize();
    return true;
}
