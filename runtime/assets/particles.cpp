// Particle types, systems and emitters, and the per-step simulation. Every random number is drawn
// in a fixed order and the arithmetic stays in float (this file builds without FMA contraction),
// so a run from the same seed gives the same particles.
#include "assets/particles.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <emmintrin.h>

#include "assets/layers.h"
#include "core/console.h"
#include "core/random.h"
#include "core/room.h"
#include "core/runtime_error.h"
#include "graphics/draw_colour.h"
#include "script/code.h"

namespace {
std::vector<ParticleType*> g_types;
std::vector<ParticleSystem*> g_systems;
std::vector<int> g_pendingDepth;     // systems whose depth moved them to another layer
std::vector<int> g_pendingDestroy;   // systems destroyed during a stage
int g_emittersInUse = 0;

constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr int kGrowBy = 100;

inline float Rnd() { return (float)Random_Real(1.0); }

inline float Range(float lo, float hi) { return hi > lo ? lo + Rnd() * (hi - lo) : lo; }

[[gnu::always_inline]] inline float Triangle(float t) { return (t > 2.0f ? 4.0f - t : t) - 1.0f; }

ParticleSystem* Sys(int id) {
    return id >= 0 && (size_t)id < g_systems.size() ? g_systems[(size_t)id] : nullptr;
}

ParticleEmitter* Emitter(ParticleSystem* s, int e) {
    return s && e >= 0 && e < s->emitterCount ? &s->emitters[e] : nullptr;
}

template <typename T>
int FirstFree(std::vector<T*>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) return (int)i;
    table.push_back(nullptr);
    return (int)table.size() - 1;
}

// The colour a particle starts with (and takes again while its age or life is below 1).
void InitialColour(Particle& p, const ParticleType& t) {
    switch (t.colourMode) {
        case 3: {
            int r = (int)Range((float)t.colour[0], (float)t.colour[1]);
            int g = (int)Range((float)t.colour[2], (float)t.colour[3]);
            int b = (int)Range((float)t.colour[4], (float)t.colour[5]);
            p.colour = Colour_FromBytes((uint32_t)r, (uint32_t)g, (uint32_t)b);
            break;
        }
        case 4: {
            float h = (float)(int)Range((float)t.colour[0], (float)t.colour[1]);
            float s = (float)(int)Range((float)t.colour[2], (float)t.colour[3]);
            float v = (float)(int)Range((float)t.colour[4], (float)t.colour[5]);
            p.colour = HSV_ToColour(HSV_Make(h, s, v));
            break;
        }
        case 5: p.colour = Colour_Merge((uint32_t)t.colour[0], (uint32_t)t.colour[1], Rnd()); break;
        default: p.colour = (uint32_t)t.colour[0]; break;
    }
}

// The column pointers of a system's blocks; they move when the blocks grow.
struct Columns {
    int32_t *type, *age, *life, *startFrame, *seed;
    uint32_t *colour, *trigDirection;
    float *x, *y, *speed, *direction, *orientation, *alpha, *size;
    float *cosine, *sine;
};

Columns ColumnsOf(const ParticleSystem* s) {
    const ParticleCursor& b = s->particles;
    Columns c;
    c.type = b.Column<int32_t>(PC_TYPE);
    c.age = b.Column<int32_t>(PC_AGE);
    c.life = b.Column<int32_t>(PC_LIFE);
    c.startFrame = b.Column<int32_t>(PC_START_FRAME);
    c.seed = b.Column<int32_t>(PC_SEED);
    c.colour = b.Column<uint32_t>(PC_COLOUR);
    c.trigDirection = b.Column<uint32_t>(PC_TRIG_DIRECTION);
    c.x = b.Column(PC_X);
    c.y = b.Column(PC_Y);
    c.speed = b.Column(PC_SPEED);
    c.direction = b.Column(PC_DIRECTION);
    c.orientation = b.Column(PC_ORIENTATION);
    c.alpha = b.Column(PC_ALPHA);
    c.size = b.Column(PC_SIZE);
    c.cosine = s->trig;
    c.sine = s->trig + b.capacity;
    return c;
}

Particle Load(const Columns& c, int i) {
    Particle p{};
    p.alive = true;
    p.type = c.type[i];
    p.age = c.age[i];
    p.life = c.life[i];
    p.x = c.x[i];
    p.y = c.y[i];
    p.speed = c.speed[i];
    p.direction = c.direction[i];
    p.orientation = c.orientation[i];
    p.colour = c.colour[i];
    p.alpha = c.alpha[i];
    p.size = c.size[i];
    p.startFrame = c.startFrame[i];
    p.seed = c.seed[i];
    return p;
}

void Store(const Columns& c, int i, const Particle& p) {
    c.type[i] = p.type;
    c.age[i] = p.age;
    c.life[i] = p.life;
    c.x[i] = p.x;
    c.y[i] = p.y;
    c.speed[i] = p.speed;
    c.direction[i] = p.direction;
    c.orientation[i] = p.orientation;
    c.colour[i] = p.colour;
    c.alpha[i] = p.alpha;
    c.size[i] = p.size;
    c.startFrame[i] = p.startFrame;
    c.seed[i] = p.seed;
}

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Realloc keeps the first `count` entries of each column where the old capacity put them; they
// move up to the new capacity's places, the last column first, so no column overwrites one not
// moved yet.
void Spread(uint8_t* block, int columns, int count, int oldCapacity, int capacity) {
    for (int k = columns - 1; k > 0; --k)
        memmove(block + (size_t)k * (size_t)capacity * 4, block + (size_t)k * (size_t)oldCapacity * 4,
                (size_t)count * 4);
}

// False when the blocks cannot grow: the failure is reported, and when the report returns (catch
// mode, an error hook) the system keeps the particles it had. The trig block grows first, so that
// a particle block that cannot grow leaves a larger trig block still laid out for the old capacity.
bool Grow(ParticleSystem* s) {
    int oldCapacity = s->particles.capacity, capacity = oldCapacity + kGrowBy;
    auto* trig = (float*)realloc(s->trig, sizeof(float) * 2 * (size_t)capacity);
    if (!trig) {
        Runtime_RaiseError("Out of memory creating particles");
        return false;
    }
    s->trig = trig;
    auto* block = (uint8_t*)realloc(s->particles.block, sizeof(Particle) * (size_t)capacity);
    if (!block) {
        Runtime_RaiseError("Out of memory creating particles");
        return false;
    }
    Spread(block, PC_COUNT, s->count, oldCapacity, capacity);
    Spread((uint8_t*)trig, 2, s->count, oldCapacity, capacity);
    s->particles.block = block;
    s->particles.capacity = capacity;
    return true;
}

// The index of a new particle at the end, or -1 when the blocks cannot grow.
int NewRecord(ParticleSystem* s) {
    if (s->count >= s->particles.capacity && !Grow(s)) return -1;
    return s->count++;
}

void Particle_Init(Particle& p, int typeId, const ParticleType& t, float x, float y) {
    p.alive = true;
    p.type = typeId;
    p.age = 0;
    p.x = x;
    p.y = y;
    p.speed = Range(t.speedMin, t.speedMax);
    p.direction = Range(t.directionMin, t.directionMax);
    p.orientation = Range(t.orientationMin, t.orientationMax);
    p.life = (int)Range((float)t.lifeMin, (float)t.lifeMax);
    InitialColour(p, t);
    p.size = Range(t.sizeMin, t.sizeMax);
    p.startFrame = t.randomStart ? Random_IRandom(10000) : 0;
    p.seed = Random_IRandom(100000);
    p.alpha = t.alpha1;
}

void CreateIn(ParticleSystem* s, float x, float y, int typeId, int number) {
    const ParticleType* t = ParticleType_Get(typeId);
    if (!t) return;
    for (int i = 0; i < number; ++i) {
        int k = NewRecord(s);
        if (k < 0) return;
        Particle p;
        Particle_Init(p, typeId, *t, x, y);
        Columns c = ColumnsOf(s);
        Store(c, k, p);
        // No direction's sine and cosine are cached yet: a key that cannot match.
        c.trigDirection[k] = ~Bits(p.direction);
    }
}

// n > 0 particles, or for n < 0 one with a chance of 1 in |n|.
void Spawn(ParticleSystem* s, float x, float y, int typeId, int n) {
    if (n > 0) {
        CreateIn(s, x, y, typeId, n);
    } else if (n < 0) {
        if ((int)(Rnd() * (float)-n) == 0) CreateIn(s, x, y, typeId, 1);
    }
}

float Distribute(int distribution) {
    switch (distribution) {
        case 1: {
            float z;
            do z = (Rnd() - 0.5f) * 6.0f;
            while (!(std::exp(-0.5f * z * z) > Rnd()));
            return (z + 3.0f) / 6.0f;
        }
        case 2: {
            float z;
            do z = (Rnd() - 0.5f) * 6.0f;
            while (!(std::exp(-0.5f * z * z) > Rnd()));
            if (z < 0) z += 6.0f;
            return z / 6.0f;
        }
        default: return Rnd();
    }
}

void Burst(ParticleSystem* s, const ParticleEmitter& e, int typeId, int number) {
    if (!e.inUse) return;
    if (number < 0) {
        if (Random_IRandom(-number) != 0) return;
        number = 1;
    }
    for (int i = 0; i < number; ++i) {
        float fx, fy;
        for (;;) {
            fx = Distribute(e.distribution);
            fy = Distribute(e.distribution);
            if (e.distribution == 2 && e.shape != 3) {
                if (Rnd() < 0.5f) fx = Rnd();
                else fy = Rnd();
            }
            float dx = fx - 0.5f, dy = fy - 0.5f;
            if (e.shape == 1 && dx * dx + dy * dy > 0.25f) continue;
            if (e.shape == 2 && std::fabs(dx) + std::fabs(dy) > 0.5f) continue;
            if (e.shape == 3) fy = fx;
            break;
        }
        CreateIn(s, e.xmin + (e.xmax - e.xmin) * fx, e.ymin + (e.ymax - e.ymin) * fy, typeId, 1);
    }
}

// Sine and cosine of an angle in degrees. The reduction to the nearest quarter turn is exact in
// degrees (so 90 gives a cosine of exactly 0), the series are the classic single-precision ones,
// and the result does not depend on which library variant the processor selects. The library
// calls were half of a step.
// SinCosInRange is the series alone, for angles below 1e7 degrees (the vector step checks its
// angles are); SinCosDeg takes any angle.
[[gnu::always_inline]] inline void SinCosInRange(float degrees, float* sine, float* cosine) {
    float x = degrees * (1.0f / 90.0f) + 0.5f;
    int q = (int)x;
    q -= x < (float)q;   // floor for negative angles
    float r = (degrees - (float)q * 90.0f) * kDegToRad;
    float z = r * r;
    float s = r + r * z * ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f);
    float c = 1.0f - 0.5f * z + z * z * ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f);
    // Quarter turns swap the pair and flip signs; done without branches, which random directions
    // would mispredict half the time.
    uint32_t swap = 0u - (uint32_t)(q & 1), sb, cb;
    memcpy(&sb, &s, 4);
    memcpy(&cb, &c, 4);
    uint32_t outS = (sb & ~swap) | (cb & swap), outC = (cb & ~swap) | (sb & swap);
    outS ^= (uint32_t)(q & 2) << 30;
    outC ^= (uint32_t)((q + 1) & 2) << 30;
    memcpy(sine, &outS, 4);
    memcpy(cosine, &outC, 4);
}

void SinCosDeg(float degrees, float* sine, float* cosine) {
    if (!(std::fabs(degrees) < 1.0e7f)) {
        *sine = std::sin(degrees * kDegToRad);
        *cosine = std::cos(degrees * kDegToRad);
        return;
    }
    SinCosInRange(degrees, sine, cosine);
}

// Picks without a branch: the signs and sizes of random directions would mispredict half the time.
[[gnu::always_inline]] inline float Select(bool condition, float yes, float no) {
    uint32_t mask = 0u - (uint32_t)condition, y, n;
    memcpy(&y, &yes, 4);
    memcpy(&n, &no, 4);
    uint32_t out = (y & mask) | (n & ~mask);
    float f;
    memcpy(&f, &out, 4);
    return f;
}

// atan of 0..1, from the classic single-precision series about 0 and pi/4 (error near 1e-7):
// the library's atan2 was a third of the step.
[[gnu::always_inline]] inline float AtanUnit(float x) {
    bool upper = x > 0.41421356f;
    x = Select(upper, (x - 1.0f) / (x + 1.0f), x);
    float z = x * x;
    float series = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) *
                       z * x + x;
    return Select(upper, kPi / 4, 0.0f) + series;
}

// The direction of a vector (y pointing down the screen) in degrees in 0..360; components this
// small count as zero, so that a speed cancelled by gravity keeps its direction instead of taking
// the rounding error's.
bool VectorDirection(float vx, float vy, float* direction) {
    constexpr float kZero = 1e-5f;
    float ax = std::fabs(vx), ay = std::fabs(vy);
    bool zx = ax < kZero, zy = ay < kZero;
    if (zx && zy) return false;
    if (zx) {
        *direction = vy > 0 ? 270.0f : 90.0f;
        return true;
    }
    float lo = ax < ay ? ax : ay, hi = ax < ay ? ay : ax;
    float t = AtanUnit(lo / hi);
    float a = Select(ay > ax, kPi / 2 - t, t);   // 0..pi/2
    a = Select(vx < 0, kPi - a, a);
    float d = a * (180.0f / kPi);
    d = Select(vy > 0 && d != 0, 360.0f - d, d);   // below the horizontal
    *direction = Select(d >= 360.0f, d - 360.0f, d);
    return true;
}

// Colour_Merge for amounts in 0..1, where every channel stays inside a byte: the same products
// and the same rounding to the nearest even, without a library call per channel.
[[gnu::always_inline]] inline uint32_t MergeUnit(uint32_t colour1, uint32_t colour2, float amount) {
    const float keep = 1.0f - amount;
    // Written out per channel: a loop here would be a loop inside the step's vector loop.
    auto channel = [&](int shift) {
        float v = (float)((colour1 >> shift) & 0xff) * keep + (float)((colour2 >> shift) & 0xff) * amount;
        return (uint32_t)(int32_t)((v + 8388608.0f) - 8388608.0f) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The gravity of a type as a vector, worked out once per type and step instead of per particle.
struct Gravity {
    const ParticleType* type = nullptr;
    float x = 0, y = 0;
    void For(const ParticleType& t) {
        if (type == &t) return;
        type = &t;
        float s, c;
        SinCosDeg(t.gravityDirection, &s, &c);
        x = c * t.gravityAmount;
        y = s * t.gravityAmount;
    }
};

void MoveAndAge(Particle& p, const ParticleType& t, Gravity& gravity) {
    p.speed += t.speedIncrement;
    if (p.speed < 0) p.speed = 0;
    p.direction += t.directionIncrement;
    p.orientation += t.orientationIncrement;
    if (t.gravityAmount != 0) {
        gravity.For(t);
        float sd, cd;
        SinCosDeg(p.direction, &sd, &cd);
        float vx = cd * p.speed + gravity.x;
        float vy = -sd * p.speed - gravity.y;
        if (VectorDirection(vx, vy, &p.direction)) p.speed = std::sqrt(vx * vx + vy * vy);
        else p.speed = 0;
    }
    float w1 = Triangle((float)((p.age + 3 * p.seed) % 24) / 6.0f);
    float w2 = Triangle((float)((p.age + 4 * p.seed) % 20) / 5.0f);
    float ms = p.speed + t.speedWiggle * w2;
    float sm, cm;
    SinCosDeg(p.direction + t.directionWiggle * w1, &sm, &cm);
    p.x += cm * ms;
    p.y -= sm * ms;

    p.size += t.sizeIncrement;
    if (p.size < 0) p.size = 0;
    // Twice the fraction of life lived, shared by the colour and the alpha.
    float a = p.life < 1 ? 1.0f : 2.0f * (float)p.age / (float)p.life;
    if (p.age < 1 || p.life < 1) {
        InitialColour(p, t);
    } else if (t.colourMode == 1) {
        float e = (float)p.age / (float)p.life;
        p.colour = MergeUnit((uint32_t)t.colour[0], (uint32_t)t.colour[1], e < 1.0f ? e : 1.0f);
    } else if (t.colourMode == 2) {
        float e = a < 2.0f ? a : 2.0f;
        p.colour = e < 1.0f ? MergeUnit((uint32_t)t.colour[0], (uint32_t)t.colour[1], e)
                            : MergeUnit((uint32_t)t.colour[1], (uint32_t)t.colour[2], e - 1.0f);
    }
    p.alpha = a < 1.0f ? (1.0f - a) * t.alpha1 + a * t.alpha2 : (2.0f - a) * t.alpha2 + (a - 1.0f) * t.alpha3;
}

// ---- The step over columns ----

// The scans of the step: the first index from `from` (below `end`) where a test holds, else end;
// four particles at a time (`lanes` gives the test's mask of the four lanes from j), then one at a
// time (`one`). The vectors are SSE2's, which every x86-64 processor has.
template <typename Lanes, typename One>
[[gnu::always_inline]] inline int FirstWhere(int from, int end, Lanes lanes, One one) {
    int j = from;
    for (; j + 4 <= end; j += 4) {
        const int hits = _mm_movemask_ps(_mm_castsi128_ps(lanes(j)));
        if (hits) return j + __builtin_ctz((unsigned)hits);
    }
    while (j < end && !one(j)) ++j;
    return j;
}

inline __m128i LanesOf(const int32_t* column, int j) { return _mm_loadu_si128((const __m128i*)(column + j)); }

// The first particle not of `type`.
int FirstOtherType(const int32_t* types, int from, int end, int32_t type) {
    const __m128i wanted = _mm_set1_epi32(type), all = _mm_set1_epi32(-1);
    return FirstWhere(
        from, end, [&](int j) { return _mm_xor_si128(_mm_cmpeq_epi32(LanesOf(types, j), wanted), all); },
        [&](int j) { return types[j] != type; });
}

// The first particle that has died (its age has reached its life), or has not.
int FirstDead(const int32_t* ages, const int32_t* lives, int from, int end) {
    const __m128i all = _mm_set1_epi32(-1);
    return FirstWhere(
        from, end,
        [&](int j) { return _mm_xor_si128(_mm_cmpgt_epi32(LanesOf(lives, j), LanesOf(ages, j)), all); },
        [&](int j) { return ages[j] >= lives[j]; });
}
int FirstLiving(const int32_t* ages, const int32_t* lives, int from, int end) {
    return FirstWhere(
        from, end, [&](int j) { return _mm_cmpgt_epi32(LanesOf(lives, j), LanesOf(ages, j)); },
        [&](int j) { return ages[j] < lives[j]; });
}

// The first particle not of `type`, or one that dies when it is aged once more.
int FirstOtherOrDying(const int32_t* types, const int32_t* ages, const int32_t* lives, int from, int end,
                      int32_t type) {
    const __m128i wanted = _mm_set1_epi32(type), one = _mm_set1_epi32(1), all = _mm_set1_epi32(-1);
    return FirstWhere(
        from, end,
        [&](int j) {
            const __m128i living = _mm_cmpgt_epi32(LanesOf(lives, j), _mm_add_epi32(LanesOf(ages, j), one));
            return _mm_xor_si128(_mm_and_si128(_mm_cmpeq_epi32(LanesOf(types, j), wanted), living), all);
        },
        [&](int j) { return types[j] != type || ages[j] + 1 >= lives[j]; });
}

// Motion of a run of one type: straight on (the direction's sine and cosine cached per particle),
// turning (increments or wiggles of the direction) or under gravity.
enum Motion { kStraight, kTurning, kFalling };

struct RunParams {
    float speedIncrement, directionIncrement, orientationIncrement, sizeIncrement;
    float speedWiggle, directionWiggle;
    float gravityX, gravityY;
    float alpha1, alpha2, alpha3;
    uint32_t colour0, colour1, colour2;
};

// MoveAndAge over the particles begin..end of one type, column by column. The loop has no branches
// (every pick is a select) so that the compiler vectorises it, and it does MoveAndAge's arithmetic
// operation for operation, so every particle gets the same bits. Angles must be below 1e7 degrees
// (InRange checks that); the colour of a particle younger than a step is never due here, since
// every particle that lives through the age pass is at least a step old.
// The columns come as parameters of their own, since the compiler trusts `restrict` (no column
// overlaps another) there.
// A run's parameters, the same for every particle.
struct OneType {
    RunParams r;
    [[gnu::always_inline]] RunParams operator()(int32_t) const { return r; }
};

// The parameters of up to kMixed types, picked per particle by its type: a stretch where short runs
// of a few types alternate (flames of two colours thrown in turns) goes through the vector loop in
// one pass instead of a pass per run of three. Every field is picked with a select, so the loop
// stays free of branches; the picked values are the type's own, bit for bit.
constexpr int kMixed = 4;
struct MixedTypes {
    int32_t id[kMixed];
    RunParams r[kMixed];
    [[gnu::always_inline]] RunParams operator()(int32_t type) const {
        // Field by field and written out: a copy of a whole record, or a loop over the types, here
        // would keep the compiler from vectorising the loop around it.
        static_assert(kMixed == 4);
        const bool is1 = type == id[1], is2 = type == id[2], is3 = type == id[3];
        RunParams p;
#define SCRIVLET_PICK(f) p.f = is3 ? r[3].f : is2 ? r[2].f : is1 ? r[1].f : r[0].f
        SCRIVLET_PICK(speedIncrement);
        SCRIVLET_PICK(directionIncrement);
        SCRIVLET_PICK(orientationIncrement);
        SCRIVLET_PICK(sizeIncrement);
        SCRIVLET_PICK(speedWiggle);
        SCRIVLET_PICK(directionWiggle);
        SCRIVLET_PICK(gravityX);
        SCRIVLET_PICK(gravityY);
        SCRIVLET_PICK(alpha1);
        SCRIVLET_PICK(alpha2);
        SCRIVLET_PICK(alpha3);
        SCRIVLET_PICK(colour0);
        SCRIVLET_PICK(colour1);
        SCRIVLET_PICK(colour2);
#undef SCRIVLET_PICK
        return p;
    }
};

template <int kMotion, int kColour, typename Params>
[[gnu::always_inline]] inline void MoveColumns(int begin, int end, const Params params,
                                               const int32_t* __restrict type, const int32_t* __restrict age,
                                               const int32_t* __restrict life, const int32_t* __restrict seed,
                                               const float* __restrict cosine, const float* __restrict sine,
                                               uint32_t* __restrict colour, float* __restrict x, float* __restrict y,
                                               float* __restrict speed, float* __restrict direction,
                                               float* __restrict orientation, float* __restrict alpha,
                                               float* __restrict size) {
    for (int i = begin; i < end; ++i) {
        const RunParams r = params(type[i]);
        float sp = speed[i] + r.speedIncrement;
        sp = sp < 0 ? 0.0f : sp;
        float dir = direction[i] + r.directionIncrement;
        orientation[i] += r.orientationIncrement;
        if constexpr (kMotion == kFalling) {
            float sd, cd;
            SinCosInRange(dir, &sd, &cd);
            float vx = cd * sp + r.gravityX;
            float vy = -sd * sp - r.gravityY;
            // VectorDirection with both of its ends worked out and picked.
            constexpr float kZero = 1e-5f;
            float ax = std::fabs(vx), ay = std::fabs(vy);
            bool zx = ax < kZero, still = zx && ay < kZero;
            float lo = ax < ay ? ax : ay, hi = ax < ay ? ay : ax;
            float t = AtanUnit(lo / hi);
            float a = Select(ay > ax, kPi / 2 - t, t);
            a = Select(vx < 0, kPi - a, a);
            float d = a * (180.0f / kPi);
            d = Select(vy > 0 && d != 0, 360.0f - d, d);
            d = Select(d >= 360.0f, d - 360.0f, d);
            d = zx ? (vy > 0 ? 270.0f : 90.0f) : d;
            // Worked out for every lane: a pick between a square root and nothing stays a branch.
            float moved = std::sqrt(vx * vx + vy * vy);
            dir = still ? dir : d;
            sp = still ? 0.0f : moved;
        }
        uint32_t ag = (uint32_t)age[i], sd = (uint32_t)seed[i];
        float w1 = Triangle((float)(int32_t)((ag + 3u * sd) % 24u) / 6.0f);
        float w2 = Triangle((float)(int32_t)((ag + 4u * sd) % 20u) / 5.0f);
        float ms = sp + r.speedWiggle * w2;
        float sm, cm;
        if constexpr (kMotion == kStraight) {
            sm = sine[i];
            cm = cosine[i];
        } else {
            SinCosInRange(dir + r.directionWiggle * w1, &sm, &cm);
        }
        x[i] += cm * ms;
        y[i] -= sm * ms;
        speed[i] = sp;
        direction[i] = dir;

        float sz = size[i] + r.sizeIncrement;
        size[i] = sz < 0 ? 0.0f : sz;
        int32_t lf = life[i];
        float lived = 2.0f * (float)(int32_t)ag / (float)lf;
        float a = lf < 1 ? 1.0f : lived;
        if constexpr (kColour == 1) {
            float e = (float)(int32_t)ag / (float)lf;
            colour[i] = MergeUnit(r.colour0, r.colour1, e < 1.0f ? e : 1.0f);
        } else if constexpr (kColour == 2) {
            float e = a < 2.0f ? a : 2.0f;
            bool first = e < 1.0f;
            colour[i] = MergeUnit(first ? r.colour0 : r.colour1, first ? r.colour1 : r.colour2, first ? e : e - 1.0f);
        }
        alpha[i] = a < 1.0f ? (1.0f - a) * r.alpha1 + a * r.alpha2 : (2.0f - a) * r.alpha2 + (a - 1.0f) * r.alpha3;
    }
}

// One routine for every variant, built for AVX2 beside the baseline and picked for the processor
// at load time. Without fused multiply-adds (this file's build) both give the same bits.
template <typename Params>
[[gnu::always_inline]] inline void MoveVariant(const Columns& c, int begin, int end, const Params& r, int motion,
                                               int colour) {
#define SCRIVLET_MOVE(m, k)                                                                                     \
    MoveColumns<m, k>(begin, end, r, c.type, c.age, c.life, c.seed, c.cosine, c.sine, c.colour, c.x, c.y, c.speed, \
                      c.direction, c.orientation, c.alpha, c.size)
    switch (motion * 3 + colour) {
        case 0: SCRIVLET_MOVE(kStraight, 0); break;
        case 1: SCRIVLET_MOVE(kStraight, 1); break;
        case 2: SCRIVLET_MOVE(kStraight, 2); break;
        case 3: SCRIVLET_MOVE(kTurning, 0); break;
        case 4: SCRIVLET_MOVE(kTurning, 1); break;
        case 5: SCRIVLET_MOVE(kTurning, 2); break;
        case 6: SCRIVLET_MOVE(kFalling, 0); break;
        case 7: SCRIVLET_MOVE(kFalling, 1); break;
        default: SCRIVLET_MOVE(kFalling, 2); break;
    }
#undef SCRIVLET_MOVE
}

__attribute__((target_clones("avx2", "default"))) void MoveVector(const Columns& c, int begin, int end,
                                                                  const RunParams& r, int motion, int colour) {
    MoveVariant(c, begin, end, OneType{r}, motion, colour);
}

__attribute__((target_clones("avx2", "default"))) void MoveVectorMixed(const Columns& c, int begin, int end,
                                                                       const MixedTypes& r, int motion, int colour) {
    MoveVariant(c, begin, end, r, motion, colour);
}

// Whether every angle the vector step would take stays below 1e7 degrees: directions and their
// increment and wiggle well inside it, and speeds (which under gravity decide the next direction)
// finite after their increment. NaNs fail every test.
constexpr float kAngleReach = 1e6f, kSpeedReach = 1e30f;
bool ParamsInRange(const ParticleType& t, const RunParams& r) {
    return std::fabs(r.directionIncrement) < kAngleReach && std::fabs(r.directionWiggle) < kAngleReach &&
           std::fabs(r.speedIncrement) < kSpeedReach && std::fabs(r.gravityX) < kSpeedReach &&
           std::fabs(r.gravityY) < kSpeedReach && std::fabs(t.gravityAmount) < kSpeedReach;
}

bool ParticlesInRange(const Columns& c, int begin, int end) {
    int outside = 0;
    for (int i = begin; i < end; ++i)
        outside |= !(std::fabs(c.direction[i]) < kAngleReach) | !(std::fabs(c.speed[i]) < kSpeedReach);
    return outside == 0;
}

// How the step moves the particles of a type: its parameters, its variant, and whether the vector
// step may take its parameters at all.
struct RunPlan {
    RunParams r;
    int motion, colour;
    bool vector;
};

RunPlan PlanOf(const ParticleType& t) {
    RunPlan plan;
    plan.r = RunParams{t.speedIncrement, t.directionIncrement, t.orientationIncrement, t.sizeIncrement,
                       t.speedWiggle,    t.directionWiggle,     0,
                       0,                t.alpha1,              t.alpha2,
                       t.alpha3,         (uint32_t)t.colour[0], (uint32_t)t.colour[1],
                       (uint32_t)t.colour[2]};
    plan.colour = t.colourMode == 1 || t.colourMode == 2 ? t.colourMode : 0;
    if (t.gravityAmount == 0 && t.directionIncrement == 0 && t.directionWiggle == 0) {
        plan.motion = kStraight;
        plan.vector = true;
        return plan;
    }
    if (t.gravityAmount != 0) {
        Gravity gravity;
        gravity.For(t);
        plan.r.gravityX = gravity.x;
        plan.r.gravityY = gravity.y;
    }
    plan.motion = t.gravityAmount != 0 ? kFalling : kTurning;
    plan.vector = ParamsInRange(t, plan.r);
    return plan;
}

// The direction of straight-moving particles stays: its sine and cosine are worked out when it
// changed (at the start, or while the type turned its particles), not every step.
void RefreshTrig(const Columns& c, int begin, int end, float directionIncrement) {
    for (int i = begin; i < end; ++i) {
        float dir = c.direction[i] + directionIncrement;
        if (Bits(dir) == c.trigDirection[i]) continue;
        SinCosDeg(dir, &c.sine[i], &c.cosine[i]);
        c.trigDirection[i] = Bits(dir);
    }
}

// Moves and changes the appearance of particles begin..end, all of type t.
void MoveRun(const Columns& c, int begin, int end, const ParticleType& t) {
    const RunPlan plan = PlanOf(t);
    if (plan.motion == kStraight) {
        RefreshTrig(c, begin, end, plan.r.directionIncrement);
        MoveVector(c, begin, end, plan.r, kStraight, plan.colour);
        return;
    }
    if (plan.vector && ParticlesInRange(c, begin, end)) {
        MoveVector(c, begin, end, plan.r, plan.motion, plan.colour);
        return;
    }
    // Angles past the series' reach: one particle at a time through the library's sine.
    Gravity gravity;
    for (int i = begin; i < end; ++i) {
        Particle p = Load(c, i);
        MoveAndAge(p, t, gravity);
        Store(c, i, p);
    }
}

// The end of the run of one type from begin.
int RunEnd(const Columns& c, int begin, int count) { return FirstOtherType(c.type, begin + 1, count, c.type[begin]); }

// Moves the particles from begin, of a type that exists, and returns where it stopped: the runs
// that follow in the same variant, of up to kMixed types, go with the first in one vector pass.
// Particles are independent of each other, so the grouping changes no particle's bits.
int MoveStretch(const Columns& c, int begin, int count, const ParticleType& t) {
    const RunPlan first = PlanOf(t);
    int end = RunEnd(c, begin, count);
    if (!first.vector || end >= count) {
        MoveRun(c, begin, end, t);
        return end;
    }
    MixedTypes mixed;
    int types = 1;
    mixed.id[0] = c.type[begin];
    mixed.r[0] = first.r;
    while (end < count) {
        const int type = c.type[end];
        const ParticleType* next = ParticleType_Get(type);
        if (!next) break;
        int k = 0;
        while (k < types && mixed.id[k] != type) ++k;
        if (k == types) {
            if (types == kMixed) break;
            const RunPlan plan = PlanOf(*next);
            if (!plan.vector || plan.motion != first.motion || plan.colour != first.colour) break;
            mixed.id[k] = type;
            mixed.r[k] = plan.r;
            ++types;
        }
        end = RunEnd(c, end, count);
    }
    if (types == 1) {
        MoveRun(c, begin, end, t);
        return end;
    }
    if (first.motion != kStraight && !ParticlesInRange(c, begin, end)) {
        // Some particle is past the series' reach: run by run, as MoveRun sorts them out.
        for (int i = begin; i < end;) {
            int runEnd = RunEnd(c, i, end);
            MoveRun(c, i, runEnd, *ParticleType_Get(c.type[i]));
            i = runEnd;
        }
        return end;
    }
    for (int k = types; k < kMixed; ++k) {
        mixed.id[k] = -1;   // no particle of the stretch has this type
        mixed.r[k] = first.r;
    }
    if (first.motion == kStraight) {
        // Each run with its own increment: a zero of either sign, which decides the sign of a zero sum.
        for (int i = begin; i < end;) {
            int runEnd = RunEnd(c, i, end);
            RefreshTrig(c, i, runEnd, ParticleType_Get(c.type[i])->directionIncrement);
            i = runEnd;
        }
    }
    MoveVectorMixed(c, begin, end, mixed, first.motion, first.colour);
    return end;
}

void FreeSystemContents(ParticleSystem* s) {
    free(s->particles.block);
    free(s->trig);
    s->particles = ParticleCursor{};
    s->trig = nullptr;
    s->count = 0;
    for (int i = 0; i < s->emitterCount; ++i)
        if (s->emitters[i].inUse) --g_emittersInUse;
    free(s->emitters);
    s->emitters = nullptr;
    s->emitterCount = 0;
}

void Forget(std::vector<int>& list, int id) {
    for (size_t i = 0; i < list.size();)
        if (list[i] == id) list.erase(list.begin() + (long)i);
        else ++i;
}
}  // namespace

// ---- Types ----

void ParticleType_Reset(ParticleType* t) {
    t->sprite = -1;
    t->animate = true;
    t->stretch = false;
    t->randomStart = false;
    t->shape = 0;
    t->sizeMin = t->sizeMax = 1;
    t->sizeIncrement = t->sizeWiggle = 0;
    t->xscale = t->yscale = 1;
    t->lifeMin = t->lifeMax = 100;
    t->deathType = t->deathNumber = 0;
    t->stepType = t->stepNumber = 0;
    t->speedMin = t->speedMax = t->speedIncrement = t->speedWiggle = 0;
    t->directionMin = t->directionMax = t->directionIncrement = t->directionWiggle = 0;
    t->gravityAmount = 0;
    t->gravityDirection = 270;
    t->orientationMin = t->orientationMax = t->orientationIncrement = t->orientationWiggle = 0;
    t->orientationRelative = false;
    t->colourMode = 0;
    t->colour[0] = t->colour[1] = t->colour[2] = 0xFFFFFF;
    t->alpha1 = t->alpha2 = t->alpha3 = 1;
}

int ParticleType_Create() {
    int id = FirstFree(g_types);
    auto* t = (ParticleType*)calloc(1, sizeof(ParticleType));
    ParticleType_Reset(t);
    g_types[(size_t)id] = t;
    return id;
}

void ParticleType_Destroy(int id) {
    ParticleType* t = ParticleType_Get(id);
    if (!t) return;
    free(t);
    g_types[(size_t)id] = nullptr;
}

bool ParticleType_Exists(int id) { return ParticleType_Get(id) != nullptr; }

ParticleType* ParticleType_Get(int id) {
    return id >= 0 && (size_t)id < g_types.size() ? g_types[(size_t)id] : nullptr;
}

void ParticleType_DestroyAll() {
    for (ParticleType*& t : g_types) free(t);
    g_types.clear();
    Effect_Reset(true, false);
}

int ParticleType_CountInUse() {
    int n = 0;
    for (ParticleType* t : g_types) n += t != nullptr;
    return n;
}

// ---- Systems ----

static int NewSystem() {
    int id = FirstFree(g_systems);
    g_systems[(size_t)id] = new ParticleSystem();
    return id;
}

static void AddElement(int id, CLayer* layer) {
    ParticleSystem* s = Sys(id);
    CRoom* room = Run_Room;
    if (!s || !room || !g_Version2) return;
    auto* e = static_cast<CLayerParticleElement*>(LayerElement_New(LE_PARTICLES));
    if (!e) return;
    e->system = id;
    // Without a layer named, the system gets a new layer of its own at its depth.
    if (!layer) {
        int depth = std::isfinite(s->depth) && std::fabs(s->depth) < 2147483647.0f ? (int)s->depth : 0;
        layer = Layer_CreateDynamic(room, depth);
    }
    s->elementId = Layer_AddElement(room, layer, e, true);
}

static void RemoveElement(ParticleSystem* s) {
    if (s->elementId < 0) return;
    if (Run_Room) Room_DestroyElementById(Run_Room, s->elementId, true, false);
    s->elementId = -1;
}

int ParticleSystem_Create() {
    int id = NewSystem();
    AddElement(id, nullptr);
    return id;
}

int ParticleSystem_CreateOnLayer(CLayer* layer, bool persistent) {
    if (!layer) return -1;
    int id = NewSystem();
    g_systems[(size_t)id]->depth = (float)layer->depth;
    g_systems[(size_t)id]->destroyAtRoomEnd = !persistent;
    AddElement(id, layer);
    return id;
}

bool ParticleSystem_Exists(int id) { return Sys(id) != nullptr; }
ParticleSystem* ParticleSystem_Get(int id) { return Sys(id); }
int ParticleSystem_Count() { return (int)g_systems.size(); }

void ParticleSystem_Destroy(int id) {
    if (!Sys(id)) return;
    for (int queued : g_pendingDestroy)
        if (queued == id) return;
    g_pendingDestroy.push_back(id);
}

void ParticleSystem_DestroyNow(int id) {
    ParticleSystem* s = Sys(id);
    if (!s) return;
    FreeSystemContents(s);
    RemoveElement(s);
    free(s->layerName);
    delete s;
    g_systems[(size_t)id] = nullptr;
    Forget(g_pendingDepth, id);
    Forget(g_pendingDestroy, id);
}

void ParticleSystem_DestroyPending() {
    while (!g_pendingDestroy.empty()) ParticleSystem_DestroyNow(g_pendingDestroy.front());
}

void ParticleSystem_Clear(int id) {
    ParticleSystem* s = Sys(id);
    if (!s) return;
    FreeSystemContents(s);
    s->oldestFirst = true;
    s->depth = s->x = s->y = 0;
    s->automaticUpdate = s->automaticDraw = true;
    if (g_Version2) {
        RemoveElement(s);
        s->destroyAtRoomEnd = false;
    }
}

void ParticleSystem_SetDepth(int id, float depth) {
    ParticleSystem* s = Sys(id);
    if (!s) return;
    s->depth = depth;
    if (!g_Version2) return;
    for (int queued : g_pendingDepth)
        if (queued == id) return;
    g_pendingDepth.push_back(id);
}

void ParticleSystem_SetLayer(int id, CLayer* layer) {
    ParticleSystem* s = Sys(id);
    CRoom* room = Run_Room;
    if (!s || !layer || !room) return;
    s->depth = (float)layer->depth;
    CLayerElement* e = s->elementId >= 0 ? Room_FindElementById(room, s->elementId, nullptr) : nullptr;
    if (e) Layer_MoveElement(room, e, layer);
    else AddElement(id, layer);
}

int ParticleSystem_GetLayer(int id) {
    ParticleSystem* s = Sys(id);
    if (!s || s->elementId < 0 || !Run_Room) return -1;
    CLayer* layer = nullptr;
    return Room_FindElementById(Run_Room, s->elementId, &layer) && layer ? layer->id : -1;
}

// 1. Ages and spawns; particles appended by this pass are aged by it too. A particle dies when its
// age reaches its life, so that its age and life say whether it lived through the pass.
static void AgeAndSpawn(ParticleSystem* s) {
    Columns c = ColumnsOf(s);
    int cachedType = -1;   // no type has this id
    const ParticleType* t = nullptr;
    for (int i = 0; i < s->count; ++i) {
        int age = ++c.age[i];
        int type = c.type[i];
        if (type != cachedType) {
            cachedType = type;
            t = ParticleType_Get(type);
        }
        bool dies = age >= c.life[i];
        if (!t || (!dies && t->stepNumber == 0)) {
            // The particles after it of its type that do nothing more on this pass are aged
            // together: all of a type that is gone, those of a type without step spawns that live
            // on. The first that dies is left to the loop.
            const int n = s->count;
            int32_t* ages = c.age;
            const int32_t* types = c.type;
            const int32_t* lives = c.life;
            const int end = t ? FirstOtherOrDying(types, ages, lives, i + 1, n, type)
                              : FirstOtherType(types, i + 1, n, type);
            for (int j = i + 1; j < end; ++j) ++ages[j];
            i = end - 1;
            continue;
        }
        float x = c.x[i], y = c.y[i];
        if (dies) Spawn(s, x, y, t->deathType, t->deathNumber);
        else if (t->stepType == type) RuntimeError_Report("Error: a particle cannot spawn another of the same type", false);
        else Spawn(s, x, y, t->stepType, t->stepNumber);
        // Spawning may have moved the blocks, and an error report may have run anything.
        c = ColumnsOf(s);
        cachedType = -1;
        t = nullptr;
    }
}

// Removes the dead, keeping the order of the living: each stretch of the living moves down as
// one, column by column.
static void RemoveDead(ParticleSystem* s) {
    const Columns c = ColumnsOf(s);
    const int n = s->count, capacity = s->particles.capacity;
    int kept = 0;
    for (int i = 0; i < n;) {
        i = FirstLiving(c.age, c.life, i, n);
        int start = i;
        i = FirstDead(c.age, c.life, i, n);
        int length = i - start;
        if (length > 0 && start != kept) {
            auto move = [&](void* column) {
                auto* base = (uint32_t*)column;
                memmove(base + kept, base + start, (size_t)length * 4);
            };
            for (int k = 0; k < PC_COUNT; ++k) move(s->particles.Column((ParticleColumn)k));
            move(s->trig);
            move(s->trig + capacity);
        }
        kept += length;
    }
    s->count = kept;
}

void ParticleSystem_Update(int id) {
    ParticleSystem* s = Sys(id);
    if (!s) return;
    AgeAndSpawn(s);
    RemoveDead(s);
    // 2 and 3, move and change appearance, a run of particles of one type at a time.
    const Columns c = ColumnsOf(s);
    for (int i = 0; i < s->count;) {
        if (const ParticleType* t = ParticleType_Get(c.type[i])) i = MoveStretch(c, i, s->count, *t);
        else i = RunEnd(c, i, s->count);
    }
    // 4. Streams.
    for (int i = 0; i < s->emitterCount; ++i) {
        const ParticleEmitter& e = s->emitters[i];
        if (e.inUse && e.streamNumber != 0) Burst(s, e, e.streamType, e.streamNumber);
    }
}

void ParticleSystem_UpdateAll() {
    for (size_t i = 0; i < g_systems.size(); ++i)
        if (g_systems[i] && g_systems[i]->automaticUpdate) ParticleSystem_Update((int)i);
}

void ParticleSystem_DestroyAll() {
    for (size_t i = 0; i < g_systems.size(); ++i)
        if (ParticleSystem* s = g_systems[i]) {
            FreeSystemContents(s);
            free(s->layerName);
            delete s;
        }
    g_systems.clear();
    g_pendingDepth.clear();
    g_pendingDestroy.clear();
    g_emittersInUse = 0;
    Effect_Reset(false, true);
}

int ParticleSystem_CountInUse() {
    int n = 0;
    for (ParticleSystem* s : g_systems) n += s != nullptr;
    return n;
}

// ---- Particles and emitters ----

void Particles_Create(int system, float x, float y, int type, int number) {
    ParticleSystem* s = Sys(system);
    if (!s) {
        Console_Debug("part_particles_create :: particle system does not exist!\n");
        return;
    }
    if (!ParticleType_Exists(type)) {
        Console_Debug("part_particles_create :: particle type does not exist!\n");
        return;
    }
    CreateIn(s, x, y, type, number);
}

void Particles_CreateColour(int system, float x, float y, int type, uint32_t colour, int number) {
    ParticleSystem* s = Sys(system);
    int first = s ? s->count : 0;
    Particles_Create(system, x, y, type, number);
    if (!s) return;
    uint32_t* column = s->particles.Column<uint32_t>(PC_COLOUR);
    for (int i = first; i < s->count; ++i) column[i] = colour;
}

void Particles_Clear(int system) {
    ParticleSystem* s = Sys(system);
    if (!s) return;
    free(s->particles.block);
    free(s->trig);
    s->particles = ParticleCursor{};
    s->trig = nullptr;
    s->count = 0;
}

int Particles_Count(int system) {
    ParticleSystem* s = Sys(system);
    return s ? s->count : 0;
}

int ParticleEmitter_Create(int system) {
    ParticleSystem* s = Sys(system);
    if (!s) return 0;
    int slot = 0;
    while (slot < s->emitterCount && s->emitters[slot].inUse) ++slot;
    if (slot == s->emitterCount) {
        auto* grown = (ParticleEmitter*)realloc(s->emitters, sizeof(ParticleEmitter) * (size_t)(slot + 1));
        if (!grown) {
            // Reported; when the report returns no emitter is made and -1 names none.
            Runtime_RaiseError("Out of memory creating a particle emitter");
            return -1;
        }
        s->emitters = grown;
        ++s->emitterCount;
    }
    memset(&s->emitters[slot], 0, sizeof(ParticleEmitter));
    s->emitters[slot].inUse = true;
    ++g_emittersInUse;
    return slot;
}

void ParticleEmitter_Destroy(int system, int emitter) {
    ParticleEmitter* e = Emitter(Sys(system), emitter);
    if (!e || !e->inUse) return;
    e->inUse = false;
    --g_emittersInUse;
}

void ParticleEmitter_DestroyAll(int system) {
    ParticleSystem* s = Sys(system);
    if (!s) return;
    for (int i = 0; i < s->emitterCount; ++i)
        if (s->emitters[i].inUse) --g_emittersInUse;
    free(s->emitters);
    s->emitters = nullptr;
    s->emitterCount = 0;
}

bool ParticleEmitter_Exists(int system, int emitter) {
    ParticleEmitter* e = Emitter(Sys(system), emitter);
    return e && e->inUse;
}

void ParticleEmitter_Clear(int system, int emitter) {
    ParticleEmitter* e = Emitter(Sys(system), emitter);
    if (!e) return;
    bool inUse = e->inUse;
    memset(e, 0, sizeof *e);
    e->inUse = inUse;
}

void ParticleEmitter_Region(int system, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                            int distribution) {
    ParticleEmitter* e = Emitter(Sys(system), emitter);
    if (!e) return;
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleEmitter_Burst(int system, int emitter, int type, int number) {
    ParticleSystem* s = Sys(system);
    ParticleEmitter* e = Emitter(s, emitter);
    if (e) Burst(s, *e, type, number);
}

void ParticleEmitter_Stream(int system, int emitter, int type, int number) {
    ParticleSystem* s = Sys(system);
    if (!s) {
        Console_Debug("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    ParticleEmitter* e = Emitter(s, emitter);
    if (!e) {
        Console_Debug("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    e->streamType = type;
    e->streamNumber = number;
}

int ParticleEmitter_CountInUse() { return g_emittersInUse; }

// ---- Room life ----

void Particles_ApplyPendingDepths(CRoom* room) {
    if (g_pendingDepth.empty()) return;
    std::vector<int> pending;
    pending.swap(g_pendingDepth);
    if (!room) return;
    for (int id : pending) {
        ParticleSystem* s = Sys(id);
        if (!s) continue;
        int depth = std::isfinite(s->depth) && std::fabs(s->depth) < 2147483647.0f ? (int)s->depth : 0;
        CLayer* layer = Room_FindDynamicLayerAtDepth(room, depth, true);
        if (!layer) layer = Layer_CreateDynamic(room, depth);
        CLayerElement* e = s->elementId >= 0 ? Room_FindElementById(room, s->elementId, nullptr) : nullptr;
        if (!e) {
            AddElement(id, layer);
            continue;
        }
        CLayer* old = e->layer;
        Layer_MoveElement(room, e, layer);
        if (old && old != layer && old->dynamic && old->count == 0) Room_DestroyLayer(room, old->id);
    }
}

void Particles_RoomEnd() {
    if (!g_Version2) return;
    for (size_t i = 0; i < g_systems.size(); ++i) {
        ParticleSystem* s = g_systems[i];
        if (!s) continue;
        if (s->destroyAtRoomEnd) {
            ParticleSystem_DestroyNow((int)i);
            continue;
        }
        free(s->layerName);
        s->layerName = nullptr;
        if (s->elementId >= 0 && Run_Room) {
            CLayer* layer = nullptr;
            if (Room_FindElementById(Run_Room, s->elementId, &layer) && layer && layer->name)
                s->layerName = strdup(layer->name);
        }
        RemoveElement(s);
    }
    g_pendingDepth.clear();
}

void Particles_RoomStart() {
    if (!g_Version2 || !Run_Room) return;
    CRoom* room = Run_Room;
    for (size_t i = 0; i < g_systems.size(); ++i) {
        ParticleSystem* s = g_systems[i];
        if (!s || s->elementId >= 0) continue;
        CLayer* layer = nullptr;
        int depth = std::isfinite(s->depth) && std::fabs(s->depth) < 2147483647.0f ? (int)s->depth : 0;
        if (s->layerName) {
            layer = Room_FindLayerByName(room, s->layerName);
            if (!layer) layer = Layer_CreateNamed(room, depth, s->layerName);
        }
        AddElement((int)i, layer);
    }
}

void Particles_FreeAll() {
    ParticleSystem_DestroyAll();
    ParticleType_DestroyAll();
}
