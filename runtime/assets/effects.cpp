// Ready-made effects: ordinary particles of the effect types on two effect systems, one drawn
// above everything and one below. Speeds and lives are scaled so an effect lasts as long in
// seconds at any game speed as at 30 steps a second.
#include <cmath>

#include "assets/layers.h"
#include "assets/particles.h"
#include "core/random.h"
#include "core/room.h"
#include "core/run.h"

namespace {
// Slots in g_types. An explosion has two per size, T_RING to T_CLOUD have three each, and rain and
// snow have a single one. The second part of the large explosion is 0 + 2 * 2 + 1 = 5, just before
// the rings at 6. T_COUNT sizes g_types, so it has to stay one past the last slot.
enum EffectTypeSlot {
    T_EXPLOSION = 0,   // two per size: part 1 then part 2
    T_RING = 6, T_ELLIPSE = 9, T_FIREWORK = 12, T_SMOKE = 15, T_SMOKEUP = 18, T_STAR = 21, T_SPARK = 24,
    T_FLARE = 27, T_CLOUD = 30, T_RAIN = 33, T_SNOW = 34, T_COUNT = 35
};

int g_types[T_COUNT];
bool g_typesMade = false;
// Ids of the two effect systems, or -1 until System() makes them.
int g_below = -1, g_above = -1;

// The numbers that differ between the three sizes, written for 30 steps a second; Effect_Create
// scales them with SpeedFactor. The rows of kSizes fill the fields by position, so a field added
// or moved here must be added or moved in all three rows.
struct SizeValues {
    float a, i1, i2, v, d, l1, l2, l2b;
    float ring, ellipse, m1, m2;
    float w, g, j1, j2;
    float s1, s2, t, h;
    float u1, u2;
    float z, k, q;
    float c;
    int fireworks, smokes, rains, snows;
};

const SizeValues kSizes[3] = {
    {0.1f, 0.05f, 0.1f, 2, 0.1f, 10, 15, 15, 0.15f, 0.2f, 10, 12, 3, 0.1f, 15, 25, 0.2f, 0.4f, 25, 5, 3, 4, 0.4f,
     0.02f, 20, 2, 75, 6, 2, 1},
    {0.3f, 0.1f, 0.2f, 4, 0.18f, 12, 17, 17, 0.25f, 0.35f, 13, 15, 6, 0.15f, 20, 30, 0.4f, 0.7f, 30, 15, 5, 6, 0.75f,
     0.03f, 25, 4, 150, 11, 5, 3},
    {0.4f, 0.2f, 0.4f, 7, 0.2f, 15, 20, 20, 0.4f, 0.6f, 18, 20, 8, 0.17f, 30, 40, 0.4f, 1, 50, 30, 6, 7, 1.2f, 0.04f,
     30, 8, 250, 16, 9, 7},
};

// Lives are whole steps, so a scaled life is rounded to the nearest one: a life of 25 at a factor
// of 0.4 gives 62.5, which becomes 63.
int R(double x) { return (int)std::lround(x); }

// The factor that per-step amounts are multiplied by and lives divided by; it is 1 at 30 steps a
// second or fewer.
float SpeedFactor() {
    double s = g_Version2 ? g_GameSpeed.GetFPS() : (Run_Room ? (double)Run_Room->speed : 30.0);
    if (s <= 30) return 1.0f;
    double m = g_FPS;
    if (m <= 30) return 1.0f;
    // The set speed counts unless it is at least 1.2 times g_FPS; then g_FPS counts, since the
    // game does not keep up. A speed of 60 with g_FPS at 58 gives 30 / 60 = 0.5, but with g_FPS at
    // 40 it gives 30 / 40 = 0.75.
    return (float)(30.0 / (s / m < 1.2 ? s : m));
}

// Made once; again only after every particle type was destroyed (Effect_Reset). A type the game
// destroyed on its own takes its effect away and leaves the others as they are.
void MakeTypes() {
    if (g_typesMade) return;
    for (int i = 0; i < T_COUNT; ++i) g_types[i] = ParticleType_Create();
    g_typesMade = true;
}

// Gives the system on the asked side, making it at first use and again whenever its id no longer
// exists. The id is held by reference, so a new one is stored back in g_above or g_below. Lower
// depths are drawn later, hence the negative depth for the upper system.
int System(bool above) {
    int& id = above ? g_above : g_below;
    if (!ParticleSystem_Exists(id)) {
        id = ParticleSystem_Create();
        float depth = above ? (g_Version2 ? -15000.0f : -100000.0f) : (g_Version2 ? 50.0f : 100000.0f);
        ParticleSystem_SetDepth(id, depth);
    }
    return id;
}

// Null when the game destroyed the type.
ParticleType* Type(int slot) { return ParticleType_Get(g_types[slot]); }

void Size(ParticleType& t, float lo, float hi, float inc, float wiggle) {
    t.sizeMin = lo, t.sizeMax = hi, t.sizeIncrement = inc, t.sizeWiggle = wiggle;
}
void Speed(ParticleType& t, float lo, float hi, float inc, float wiggle) {
    t.speedMin = lo, t.speedMax = hi, t.speedIncrement = inc, t.speedWiggle = wiggle;
}
void Direction(ParticleType& t, float lo, float hi, float inc, float wiggle) {
    t.directionMin = lo, t.directionMax = hi, t.directionIncrement = inc, t.directionWiggle = wiggle;
}
void Orientation(ParticleType& t, float lo, float hi, bool relative) {
    t.orientationMin = lo, t.orientationMax = hi, t.orientationIncrement = 0, t.orientationWiggle = 0;
    t.orientationRelative = relative;
}
// Fades evenly by putting the middle alpha halfway: 0.6 to 0 goes through 0.3. A fade that rises
// and falls again has to set the three alphas itself, as the cloud does.
void Alpha2(ParticleType& t, float a, float b) { t.alpha1 = a, t.alpha2 = (a + b) / 2, t.alpha3 = b; }
void Life(ParticleType& t, int lo, int hi) { t.lifeMin = lo, t.lifeMax = hi; }
// Clears the sprite too, so that one set on the type earlier does not stand in for the shape.
void Shape(ParticleType& t, int shape) { t.shape = shape, t.sprite = -1; }
}  // namespace

// Only forgets the ids and destroys nothing; call it after the types or systems themselves are
// gone. The next effect then makes new ones.
void Effect_Reset(bool types, bool systems) {
    if (types) g_typesMade = false;
    if (systems) g_below = g_above = -1;
}

// Draws one effect. Each case writes its settings into the kept type again before making
// particles, so a changed game speed is taken up by the next effect. Kinds outside 0 to 11 do
// nothing.
void Effect_Create(bool above, int kind, float x, float y, int size, uint32_t colour) {
    if (kind < 0 || kind > 11) return;
    // Must come before any use of g_types: until then it holds zeros, and 0 could be the id of one
    // of the game's own types.
    MakeTypes();
    int sys = System(above);
    // Any size other than 0 and 2 counts as medium, so the index stays inside kSizes.
    int si = size == 0 ? 0 : size == 2 ? 2 : 1;
    const SizeValues& v = kSizes[si];
    float f = SpeedFactor();
    float roomWidth = Run_Room ? (float)Run_Room->width : 0.0f, roomHeight = Run_Room ? (float)Run_Room->height : 0.0f;
    switch (kind) {
        case 0: {
            int id1 = g_types[T_EXPLOSION + si * 2], id2 = g_types[T_EXPLOSION + si * 2 + 1];
            if (ParticleType* t1 = ParticleType_Get(id1)) {
                Shape(*t1, 10);
                // Growth per step shrinks as the life gets longer, so the final size holds: 0.05
                // over 10 steps adds 0.5, and at a factor of 0.5 it is 0.025 over 20 steps, again
                // 0.5.
                Size(*t1, v.a, v.a, v.i1 * f, 0);
                Orientation(*t1, 0, 360, false);
                Direction(*t1, 0, 360, 0, 0);
                Speed(*t1, v.v * f, v.v * f, -v.d * f, 0);
                Alpha2(*t1, 0.6f, 0);
                Life(*t1, R(v.l1 / f), R(v.l2 / f));
                Particles_CreateColour(sys, x, y, id1, colour, 20);
            }
            // The second part is a single black puff whatever the colour asked for. Each part
            // tests its own type, so one still shows when the game destroyed the other.
            if (ParticleType* t2 = ParticleType_Get(id2)) {
                Shape(*t2, 10);
                Size(*t2, v.a, v.a, v.i2 * f, 0);
                Orientation(*t2, 0, 360, false);
                Alpha2(*t2, 0.8f, 0);
                Life(*t2, R(v.l2b / f), R(v.l2b / f));
                Particles_CreateColour(sys, x, y, id2, 0, 1);
            }
            break;
        }
        case 1:
        case 2: {
            int id = g_types[(kind == 1 ? T_RING : T_ELLIPSE) + si];
            ParticleType* t = ParticleType_Get(id);
            if (!t) break;
            Shape(*t, 6);
            Alpha2(*t, 1, 0);
            // Starts at nothing and only grows: a small ring gains 0.15 a step for 10 to 12 steps
            // and ends at a size of 1.5 to 1.8.
            Size(*t, 0, 0, (kind == 1 ? v.ring : v.ellipse) * f, 0);
            if (kind == 2) t->xscale = 1, t->yscale = 0.5f;
            Life(*t, R(v.m1 / f), R(v.m2 / f));
            Particles_CreateColour(sys, x, y, id, colour, 1);
            break;
        }
        case 3: {
            int id = g_types[T_FIREWORK + 1];
            ParticleType* t = Type(T_FIREWORK + 1);
            if (!t) break;
            Shape(*t, 8);
            Size(*t, 0.1f, 0.2f, 0, 0);
            Speed(*t, 0.5f * f, v.w * f, 0, 0);
            Direction(*t, 0, 360, 0, 0);
            Alpha2(*t, 1, 0.4f);
            Life(*t, R(v.j1 / f), R(v.j2 / f));
            t->gravityAmount = v.g * f;
            // Directions run counter-clockwise from the right in degrees, so 270 pulls the sparks
            // down.
            t->gravityDirection = 270;
            Particles_CreateColour(sys, x, y, id, colour, v.fireworks);
            break;
        }
        case 4:
        case 5: {
            int id = g_types[(kind == 4 ? T_SMOKE : T_SMOKEUP) + si];
            ParticleType* t = ParticleType_Get(id);
            if (!t) break;
            Shape(*t, 10);
            Size(*t, v.s1, v.s2, -0.01f * f, 0);
            Alpha2(*t, 0.4f, 0);
            Life(*t, R(v.t / f), R(v.t / f));
            if (kind == 5) {
                Speed(*t, v.u1 * f, v.u2 * f, 0, 0);
                Direction(*t, 90, 90, 0, 0);
            }
            int h = (int)v.h;
            for (int i = 0; i < v.smokes; ++i) {
                // Each puff is shifted at random around the point, by h to either side. The y is
                // drawn before the x; swapping them would change the picture a given random seed
                // produces.
                float py = y - (float)h + (float)Random_IRandom(2 * h);
                float px = x - (float)h + (float)Random_IRandom(2 * h);
                Particles_CreateColour(sys, px, py, id, colour, 1);
            }
            break;
        }
        case 6:
        case 7:
        case 8: {
            int slot = kind == 6 ? T_STAR : kind == 7 ? T_SPARK : T_FLARE;
            int id = g_types[slot + si];
            ParticleType* t = ParticleType_Get(id);
            if (!t) break;
            Shape(*t, kind == 6 ? 4 : kind == 7 ? 9 : 8);
            // The shrinking uses up the size just as the life ends: 0.4 - 0.02 * 20, 0.75 - 0.03 *
            // 25 and 1.2 - 0.04 * 30 are all 0.
            Size(*t, v.z, v.z, -v.k * f, 0);
            Orientation(*t, 0, 360, false);
            Life(*t, R(v.q / f), R(v.q / f));
            Particles_CreateColour(sys, x, y, id, colour, 1);
            break;
        }
        case 9: {
            int id = g_types[T_CLOUD + si];
            ParticleType* t = ParticleType_Get(id);
            if (!t) break;
            Shape(*t, 10);
            Size(*t, v.c, v.c, 0, 0);
            t->xscale = 1, t->yscale = 0.5f;
            t->alpha1 = 0, t->alpha2 = 0.3f, t->alpha3 = 0;
            Life(*t, R(100 / f), R(100 / f));
            Particles_CreateColour(sys, x, y, id, colour, 1);
            break;
        }
        case 10: {
            int id = g_types[T_RAIN];
            ParticleType* t = Type(T_RAIN);
            if (!t) break;
            Shape(*t, 3);
            Size(*t, 0.2f, 0.3f, 0, 0);
            Orientation(*t, 0, 0, true);
            Speed(*t, 7 * f, 7 * f, 0, 0);
            Direction(*t, 260, 260, 0, 0);
            t->alpha1 = t->alpha2 = t->alpha3 = 0.4f;
            // Long enough to cross the room at any factor: at 7 pixels a step for a fifth of the
            // room height in steps, a drop covers 1.4 room heights. In a room 480 high that is 96
            // steps and 672 pixels.
            Life(*t, R(roomHeight * 0.2 / f), R(roomHeight * 0.2 / f));
            for (int i = 0; i < v.rains; ++i) {
                float py = (float)Random_Real(20) - 30.0f;
                // Rain ignores x and y and starts just above the room. Direction 260 leans to the
                // left, so drops also start up to a fifth of the width beyond the right edge to
                // reach that side lower down.
                float px = (float)Random_Real(1) * 1.2f * roomWidth;
                Particles_CreateColour(sys, px, py, id, colour, 1);
            }
            break;
        }
        case 11: {
            int id = g_types[T_SNOW];
            ParticleType* t = Type(T_SNOW);
            if (!t) break;
            Shape(*t, 13);
            Size(*t, 0.1f, 0.25f, 0, 0);
            t->alpha1 = t->alpha2 = t->alpha3 = 0.6f;
            Orientation(*t, 0, 360, false);
            Speed(*t, 2.5f * f, 3 * f, 0, 0);
            Direction(*t, 240, 300, 0, 20);
            // Half the room height in steps, at 2.5 to 3 pixels each, covers 1.25 to 1.5 room
            // heights, which leaves room for slanted paths between 240 and 300 degrees.
            Life(*t, R(roomHeight * 0.5 / f), R(roomHeight * 0.5 / f));
            for (int i = 0; i < v.snows; ++i) {
                float py = (float)Random_Real(20) - 30.0f;
                // Flakes drift both ways, so the starting span is moved 60 pixels left to begin
                // outside the left edge as well.
                float px = (float)Random_Real(1) * 1.2f * roomWidth - 60.0f;
                Particles_CreateColour(sys, px, py, id, colour, 1);
            }
            break;
        }
        default: break;
    }
}

// Leaves the systems and types in place for the next effect.
void Effect_ClearAll() {
    Particles_Clear(g_below);
    Particles_Clear(g_above);
}
