// Particle types, systems, emitters and effects: the simulation step by step, the random order
// that lets a seeded run repeat, the drawing orders, and systems drawn by the room at their layer
// or between legacy instances.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/layers.h"
#include "assets/particles.h"
#include "core/random.h"
#include "core/room.h"
#include "core/run.h"
#include "drawing/drawing_test_support.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "harness/game_harness.h"
#include "script_code/code_fixture.h"

namespace {
// A fresh particle world: no types, no systems, legacy rooms.
struct Fresh {
    explicit Fresh(bool version2 = false) {
        Particles_FreeAll();
        g_Version2 = version2;
        Random_SetSeed(1234);
    }
    ~Fresh() {
        Particles_FreeAll();
        g_Version2 = false;
    }
};

// The benchmark's type: speed, direction with turning, gravity, three colours and alphas, wiggles.
int BusyType() {
    int t = ParticleType_Create();
    ParticleType* p = ParticleType_Get(t);
    p->speedMin = 1, p->speedMax = 3, p->speedWiggle = 0.5f;
    p->directionMin = 0, p->directionMax = 360, p->directionIncrement = 1, p->directionWiggle = 10;
    p->gravityAmount = 0.1f, p->gravityDirection = 270;
    p->colourMode = 2, p->colour[0] = 0xFF, p->colour[1] = 0xFF00, p->colour[2] = 0xFF0000;
    p->alpha1 = 1, p->alpha2 = 0.5f, p->alpha3 = 0;
    p->lifeMin = 30, p->lifeMax = 60;
    return t;
}

std::vector<Particle> Snapshot(int system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    return std::vector<Particle>(s->particles, s->particles + s->count);
}

// What a system shows: each drawn particle as its quad's centre and colour, in drawing order.
std::vector<std::string> Shown(DrawingDisplay& display, int system) {
    display.Clear();
    ParticleSystem_Draw(system);
    std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
    std::vector<std::string> out;
    for (size_t i = 0; i + 6 <= v.size(); i += 6) {
        float x0 = v[i].x, x1 = v[i].x, y0 = v[i].y, y1 = v[i].y;
        for (size_t k = i; k < i + 6; ++k) {
            x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x);
            y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
        }
        char line[64];
        snprintf(line, sizeof line, "%.2f,%.2f #%08x", (x0 + x1) / 2, (y0 + y1) / 2, v[i].colour);
        out.push_back(line);
    }
    return out;
}

// The benchmark's busy type streamed from a region for 500 steps, its dead spawning a death type.
std::vector<std::string> SeededRun(DrawingDisplay& display, uint32_t seed) {
    Random_SetSeed(seed);
    int t = BusyType();
    int death = ParticleType_Create();
    ParticleType_Get(t)->deathType = death, ParticleType_Get(t)->deathNumber = -3;
    int s = ParticleSystem_Create();
    int e = ParticleEmitter_Create(s);
    ParticleEmitter_Region(s, e, -50, 50, -20, 20, 1, 1);
    ParticleEmitter_Stream(s, e, t, 5);
    for (int i = 0; i < 500; ++i) ParticleSystem_Update(s);
    std::vector<std::string> shown = Shown(display, s);
    EXPECT_EQ((int)shown.size(), Particles_Count(s)) << "every particle is drawn";
    Particles_FreeAll();
    return shown;
}
}  // namespace

TEST(Particles, TwoSeededRunsAgreeAfter500Steps) {
    Fresh fresh;
    DrawingDisplay display;
    Particles_CreateTextures();
    std::vector<std::string> a = SeededRun(display, 77), b = SeededRun(display, 77);
    EXPECT_EQ(a, b);
    // What this seed shows: the oldest drawn first (death particles, white), the newest last (the
    // busy type's first colour, red), and where all of them lie together.
    ASSERT_EQ(a.size(), 405u);
    EXPECT_EQ(a.front(), "16.00,219.00 #ffffffff");
    EXPECT_EQ(a[a.size() / 2], "-43.00,121.00 #ffffffff");
    EXPECT_EQ(a.back(), "2.00,-7.00 #ff0000ff");
    double sumX = 0, sumY = 0;
    int white = 0;
    for (const std::string& line : a) {
        float x = 0, y = 0;
        unsigned colour = 0;
        ASSERT_EQ(sscanf(line.c_str(), "%f,%f #%x", &x, &y, &colour), 3) << line;
        sumX += x, sumY += y, white += colour == 0xFFFFFFFFu;
    }
    EXPECT_EQ(sumX, 6215);
    EXPECT_EQ(sumY, 26881);
    EXPECT_EQ(white, 187);
    EXPECT_NE(SeededRun(display, 78), a) << "another seed, another run";
    Particles_FreeTextures();
}

TEST(Particles, TypesStartFromTheDefaultsAndClearKeepsBlendAndLaterColours) {
    Fresh fresh;
    int t = ParticleType_Create();
    ParticleType* p = ParticleType_Get(t);
    EXPECT_EQ(p->sprite, -1);
    EXPECT_TRUE(p->animate);
    EXPECT_EQ(p->lifeMin, 100);
    EXPECT_EQ(p->gravityDirection, 270.0f);
    EXPECT_EQ((uint32_t)p->colour[2], 0xFFFFFFu);
    EXPECT_FALSE(p->additive);
    p->additive = true, p->colour[4] = 9, p->lifeMin = 3;
    ParticleType_Reset(p);
    EXPECT_TRUE(p->additive);
    EXPECT_EQ(p->colour[4], 9);
    EXPECT_EQ(p->lifeMin, 100);
    ParticleType_Destroy(t);
    EXPECT_FALSE(ParticleType_Exists(t));
    EXPECT_EQ(ParticleType_Create(), t) << "the freed slot is reused";
}

TEST(Particles, DeathAndStepSpawning) {
    Fresh fresh;
    int s = ParticleSystem_Create();
    int child = ParticleType_Create();
    ParticleType_Get(child)->lifeMin = ParticleType_Get(child)->lifeMax = 1000;

    // A life of 0 dies at the first step and spawns its death particles then.
    int brief = ParticleType_Create();
    ParticleType_Get(brief)->lifeMin = ParticleType_Get(brief)->lifeMax = 0;
    ParticleType_Get(brief)->deathType = child, ParticleType_Get(brief)->deathNumber = 2;
    Particles_Create(s, 5, 6, brief, 3);
    ParticleSystem_Update(s);
    ASSERT_EQ(Particles_Count(s), 6);
    for (const Particle& p : Snapshot(s)) {
        EXPECT_EQ(p.type, child);
        EXPECT_EQ(p.age, 1) << "particles made in the age pass are aged by it";
        EXPECT_EQ(p.x, 5.0f);
    }

    // A death number of -4 spawns for about a quarter of the dying.
    Particles_Clear(s);
    ParticleType_Get(brief)->deathNumber = -4;
    Particles_Create(s, 0, 0, brief, 2000);
    ParticleSystem_Update(s);
    EXPECT_GT(Particles_Count(s), 400);
    EXPECT_LT(Particles_Count(s), 600);

    // Step spawning: one child per step per particle, counted in the same step.
    Particles_Clear(s);
    int parent = ParticleType_Create();
    ParticleType_Get(parent)->stepType = child, ParticleType_Get(parent)->stepNumber = 1;
    Particles_Create(s, 0, 0, parent, 4);
    ParticleSystem_Update(s);
    EXPECT_EQ(Particles_Count(s), 8);

    // A type that steps itself reports an error and spawns nothing.
    Particles_Clear(s);
    ParticleType_Get(parent)->stepType = parent;
    Particles_Create(s, 0, 0, parent, 3);
    Error_ResetState();
    ParticleSystem_Update(s);
    EXPECT_EQ(Particles_Count(s), 3);
    EXPECT_TRUE(Error_Occurred);
    Error_ResetState();
}

// Seeded systems of runs of types that spawn at death, spawn on every step, do neither, or are
// gone, with lives from 0 up: one step ages every particle once (and those it spawns), spawns at
// each death and each step in the particles' order, and leaves the living in their order, as
// taking the particles one at a time does.
TEST(Particles, OneStepAgesEachOnceAndSpawnsInOrder) {
    Fresh fresh;
    const int child = ParticleType_Create();
    ParticleType_Get(child)->lifeMin = ParticleType_Get(child)->lifeMax = 1000;
    const int dying = ParticleType_Create(), plain = ParticleType_Create(), stepping = ParticleType_Create();
    ParticleType_Get(dying)->deathType = child, ParticleType_Get(dying)->deathNumber = 2;
    ParticleType_Get(stepping)->stepType = child, ParticleType_Get(stepping)->stepNumber = 1;
    uint32_t seed = 77;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int round = 0; round < 40; ++round) {
        const int gone = ParticleType_Create();
        const int types[] = {dying, plain, stepping, gone, child};
        const int s = ParticleSystem_Create();
        // A third of the rounds: long runs of long lives, where few die.
        const bool longLives = round % 3 == 0;
        for (int runs = 1 + (int)(next() % 10); runs > 0; --runs)
            Particles_Create(s, 0, 0, types[next() % 5], 1 + (int)(next() % (longLives ? 40 : 15)));
        ParticleSystem* system = ParticleSystem_Get(s);
        int32_t* lives = system->particles.Column<int32_t>(PC_LIFE);
        int32_t* ages = system->particles.Column<int32_t>(PC_AGE);
        for (int i = 0; i < system->count; ++i) {
            lives[i] = (int)(next() % (longLives ? 200 : 6));
            ages[i] = lives[i] > 0 ? (int)(next() % (uint32_t)lives[i]) : 0;
        }
        ParticleType_Destroy(gone);
        // The rule, one particle at a time: survivors keep their order, spawns follow them.
        struct Kept {
            int type, age;
        };
        std::vector<Kept> expected;
        int spawned = 0;
        for (const Particle& p : Snapshot(s)) {
            const int age = p.age + 1;
            const bool dies = age >= p.life;
            if (!dies) expected.push_back({p.type, age});
            if (p.type == gone) continue;
            if (dies && p.type == dying) spawned += 2;
            else if (!dies && p.type == stepping) spawned += 1;
        }
        ParticleSystem_Update(s);
        std::vector<Particle> after = Snapshot(s);
        ASSERT_EQ(after.size(), expected.size() + (size_t)spawned) << "round " << round;
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(after[k].type, expected[k].type) << "round " << round << " particle " << k;
            EXPECT_EQ(after[k].age, expected[k].age) << "round " << round << " particle " << k;
        }
        for (size_t k = expected.size(); k < after.size(); ++k) {
            EXPECT_EQ(after[k].type, child) << "round " << round;
            EXPECT_EQ(after[k].age, 1) << "round " << round << ": spawned in the pass and aged by it";
        }
        ParticleSystem_Destroy(s);
    }
}

TEST(Particles, MotionGravityAndAppearance) {
    Fresh fresh;
    int s = ParticleSystem_Create();
    int t = ParticleType_Create();
    ParticleType* p = ParticleType_Get(t);
    // Speed 2 upwards against gravity 2 downwards: at rest, direction kept.
    p->speedMin = p->speedMax = 2, p->directionMin = p->directionMax = 90;
    p->gravityAmount = 2, p->gravityDirection = 270;
    Particles_Create(s, 0, 0, t, 1);
    ParticleSystem_Update(s);
    Particle q = Snapshot(s)[0];
    EXPECT_NEAR(q.speed, 0.0f, 1e-4f);
    EXPECT_EQ(q.direction, 90.0f);

    // Straight right at 3 a step, colours over life, alphas over life.
    Particles_Clear(s);
    p->gravityAmount = 0, p->speedMin = p->speedMax = 3, p->directionMin = p->directionMax = 0;
    p->lifeMin = p->lifeMax = 4;
    p->colourMode = 1, p->colour[0] = 0x000000, p->colour[1] = 0x0000FF;
    p->alpha1 = 1, p->alpha2 = 0.5f, p->alpha3 = 0;
    Particles_Create(s, 10, 20, t, 1);
    ParticleSystem_Update(s);
    q = Snapshot(s)[0];
    EXPECT_FLOAT_EQ(q.x, 13.0f);
    EXPECT_FLOAT_EQ(q.y, 20.0f);
    EXPECT_EQ(q.colour, Colour_Merge(0, 0xFF, 0.25f));
    EXPECT_FLOAT_EQ(q.alpha, 0.75f);
    ParticleSystem_Update(s);
    ParticleSystem_Update(s);
    q = Snapshot(s)[0];
    EXPECT_FLOAT_EQ(q.alpha, 0.25f);
    ParticleSystem_Update(s);
    EXPECT_EQ(Particles_Count(s), 0) << "dies at its life";
}

// Types alternating three particles at a time, as an engine's red and yellow flames come, moved in
// one system must end bit for bit where each particle ends alone in a system of its own: five
// falling types in three colours (more than one pass takes), two turning ones in two, two straight
// ones in one (one turning by a zero of minus sign), a particle turned past the series' reach among
// the falling and one of direction -0 among the straight.
TEST(Particles, InterleavedTypesMoveAsEachAlone) {
    Fresh fresh;
    std::vector<int> types;
    for (int k = 0; k < 9; ++k) {
        int t = ParticleType_Create();
        ParticleType* p = ParticleType_Get(t);
        p->lifeMin = p->lifeMax = 1000;
        p->speedMin = 1 + k, p->speedMax = 4 + k, p->speedIncrement = -0.05f * (float)(k % 3), p->speedWiggle = 0.3f;
        p->directionMin = 20.0f * (float)k, p->directionMax = 200, p->sizeIncrement = 0.01f * (float)k;
        p->alpha1 = 1, p->alpha2 = 0.1f * (float)k, p->alpha3 = 0;
        p->colourMode = k < 5 ? 2 : k < 7 ? 1 : 0, p->colour[0] = 0xFF << k, p->colour[1] = 0x00FF00, p->colour[2] = 0x123456;
        if (k < 5) p->gravityAmount = 0.1f + 0.05f * (float)k, p->gravityDirection = 250.0f + 10.0f * (float)k;
        else if (k < 7) p->directionIncrement = 1.5f * (float)k, p->directionWiggle = 3;
        p->orientationIncrement = 0.1f * (float)k;
        if (k == 8) p->directionIncrement = -0.0f;   // still straight, yet -0 + -0 stays -0
        types.push_back(t);
    }
    int mixed = ParticleSystem_Create();
    for (int pass = 0; pass < 4; ++pass)
        for (int k = 0; k < 9; ++k)
            if (k != 5 + pass % 4) Particles_Create(mixed, 10.0f * (float)k, 5.0f * (float)pass, types[(size_t)k], 3);
    ParticleSystem* m = ParticleSystem_Get(mixed);
    m->particles.Column(PC_DIRECTION)[7] = 3e8f;
    m->particles.Column(PC_DIRECTION)[21] = -0.0f;   // of the last type
    // Each particle copied, column by column with its trig entries, into a system of its own.
    std::vector<int> alone;
    for (int i = 0; i < m->count; ++i) {
        int s = ParticleSystem_Create();
        Particles_Create(s, 0, 0, m->particles.Column<int32_t>(PC_TYPE)[i], 1);
        ParticleSystem* a = ParticleSystem_Get(s);
        for (int c = 0; c < PC_COUNT; ++c)
            a->particles.Column<uint32_t>((ParticleColumn)c)[0] = m->particles.Column<uint32_t>((ParticleColumn)c)[i];
        a->trig[0] = m->trig[i], a->trig[a->particles.capacity] = m->trig[m->particles.capacity + i];
        alone.push_back(s);
    }
    for (int step = 0; step < 40; ++step) {
        ParticleSystem_Update(mixed);
        for (int s : alone) ParticleSystem_Update(s);
    }
    ASSERT_EQ(m->count, (int)alone.size());
    for (int i = 0; i < m->count; ++i) {
        ParticleSystem* a = ParticleSystem_Get(alone[(size_t)i]);
        ASSERT_EQ(a->count, 1);
        for (int c = 0; c < PC_COUNT; ++c)
            EXPECT_EQ(a->particles.Column<uint32_t>((ParticleColumn)c)[0],
                      m->particles.Column<uint32_t>((ParticleColumn)c)[i])
                << "particle " << i << " column " << c;
    }
    EXPECT_NE(m->particles.Column(PC_X)[0], 0.0f) << "they moved";
}

TEST(Particles, CreateColourKeepsTheColourUnlessItInterpolates) {
    Fresh fresh;
    int s = ParticleSystem_Create();
    int t = ParticleType_Create();
    Particles_CreateColour(s, 0, 0, t, 0x123456, 1);
    ParticleType_Get(t)->colourMode = 1;
    ParticleType_Get(t)->colour[0] = ParticleType_Get(t)->colour[1] = 0xFF;
    Particles_CreateColour(s, 0, 0, t, 0x123456, 1);
    ParticleType_Get(t)->colourMode = 0;
    ParticleSystem_Update(s);
    EXPECT_EQ(Snapshot(s)[0].colour, 0x123456u);
    ParticleType_Get(t)->colourMode = 1;
    ParticleSystem_Update(s);
    EXPECT_EQ(Snapshot(s)[1].colour, 0xFFu);
}

TEST(Particles, EmitterShapesKeepToTheirRegion) {
    Fresh fresh;
    int s = ParticleSystem_Create();
    int t = ParticleType_Create();
    int e = ParticleEmitter_Create(s);
    struct Case { int shape, distribution; };
    for (Case c : {Case{1, 0}, Case{1, 1}, Case{1, 2}, Case{3, 0}, Case{2, 2}}) {
        Particles_Clear(s);
        ParticleEmitter_Region(s, e, 0, 100, 0, 50, c.shape, c.distribution);
        ParticleEmitter_Burst(s, e, t, 2000);
        ASSERT_EQ(Particles_Count(s), 2000);
        for (const Particle& p : Snapshot(s)) {
            float dx = p.x / 100 - 0.5f, dy = p.y / 50 - 0.5f;
            if (c.shape == 1) {
                ASSERT_LE(dx * dx + dy * dy, 0.2501f) << "ellipse corner " << p.x << "," << p.y;
            } else if (c.shape == 2) {
                ASSERT_LE(std::fabs(dx) + std::fabs(dy), 0.5001f);
            } else {
                ASSERT_NEAR(p.y, p.x / 2, 1e-3) << "line on the diagonal";
            }
        }
    }
    // Streams burst every step; a destroyed emitter stops.
    Particles_Clear(s);
    ParticleEmitter_Stream(s, e, t, 3);
    ParticleSystem_Update(s);
    ParticleSystem_Update(s);
    EXPECT_EQ(Particles_Count(s), 6);
    ParticleEmitter_Destroy(s, e);
    EXPECT_FALSE(ParticleEmitter_Exists(s, e));
    ParticleSystem_Update(s);
    EXPECT_EQ(Particles_Count(s), 6);
    EXPECT_EQ(ParticleEmitter_Create(s), e) << "a free slot is reused";
}

TEST(Particles, DrawOrderOldestOrNewestFirst) {
    Fresh fresh;
    DrawingDisplay display;
    Particles_CreateTextures();
    int s = ParticleSystem_Create();
    int t = ParticleType_Create();
    ParticleType_Get(t)->shape = 1;
    Particles_Create(s, 10, 10, t, 1);
    Particles_Create(s, 40, 40, t, 1);
    for (bool oldest : {true, false}) {
        display.Clear();
        ParticleSystem_Get(s)->oldestFirst = oldest;
        ParticleSystem_Draw(s);
        std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
        ASSERT_EQ(v.size(), 12u);
        float firstCentre = (v[0].x + v[2].x) / 2;
        EXPECT_EQ(firstCentre, oldest ? 10.0f : 40.0f);
        EXPECT_EQ(v[2].x - v[0].x, 64.0f) << "a 64 x 64 quad at size 1";
        EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    }
    Particles_FreeTextures();
}

TEST(Particles, ShapePicturesHaveTheirShapeInAlpha) {
    const uint8_t* table = Particles_ShapeImageTable();
    uint32_t count, size, offset;
    memcpy(&count, table, 4);
    ASSERT_EQ(count, 15u);
    auto alphaAt = [&](int shape, int x, int y) {
        memcpy(&size, table + 4 + (shape + 1) * 8, 4);
        memcpy(&offset, table + 8 + (shape + 1) * 8, 4);
        EXPECT_EQ(size, 16u + 64 * 64 * 4);
        return table[offset + 16 + (y * 64 + x) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(1, 32, 32), 255);   // disk: full centre, empty corner
    EXPECT_EQ(alphaAt(1, 1, 1), 0);
    EXPECT_EQ(alphaAt(0, 32, 32), 255);   // pixel: a dot
    EXPECT_EQ(alphaAt(0, 20, 32), 0);
    EXPECT_EQ(alphaAt(6, 32, 32), 0);     // ring: hollow
}

TEST(Effects, SmallExplosionMakesTwentyAndOneBlack) {
    Fresh fresh;
    CRoom room;
    Run_Room = &room;
    Effect_Create(true, 0, 100, 100, 0, 0x00FF00);
    int above = -1;
    for (int i = 0; i < ParticleSystem_Count(); ++i)
        if (Particles_Count(i) > 0) above = i;
    ASSERT_GE(above, 0);
    EXPECT_EQ(Particles_Count(above), 21);
    EXPECT_EQ(ParticleSystem_Get(above)->depth, -100000.0f);
    std::vector<Particle> ps = Snapshot(above);
    int black = 0;
    for (const Particle& p : ps) {
        if (p.colour == 0) {
            ++black;
            EXPECT_EQ(p.speed, 0.0f);
        } else {
            EXPECT_EQ(p.colour, 0x00FF00u);
            EXPECT_EQ(p.speed, 2.0f);
        }
    }
    EXPECT_EQ(black, 1);
    // Kind 12 does nothing; size 5 is medium (the medium explosion's speed is 4).
    Effect_ClearAll();
    Effect_Create(true, 12, 0, 0, 1, 0);
    EXPECT_EQ(Particles_Count(above), 0);
    Effect_Create(true, 0, 0, 0, 5, 0xFF);
    EXPECT_EQ(Snapshot(above)[0].speed, 4.0f);
    Run_Room = nullptr;
}

TEST(Effects, RoomSpeedSixtyDoublesLivesAndHalvesSpeeds) {
    Fresh fresh;
    CRoom room;
    Run_Room = &room;
    int savedFps = g_FPS;
    struct Case { int roomSpeed, measured; float speed; int life; };
    for (Case c : {Case{30, 30, 2, 10}, Case{60, 60, 1, 20}, Case{60, 20, 2, 10}}) {
        room.speed = c.roomSpeed;
        g_FPS = c.measured;
        Effect_ClearAll();
        Effect_Create(false, 1, 0, 0, 0, 0xFF);   // small ring: life 10 to 12 at 30
        Effect_Create(false, 0, 0, 0, 0, 0xFF);   // small explosion: speed 2 at 30
        int below = -1;
        for (int i = 0; i < ParticleSystem_Count(); ++i)
            if (Particles_Count(i) > 0) below = i;
        ASSERT_GE(below, 0);
        std::vector<Particle> ps = Snapshot(below);
        EXPECT_GE(ps[0].life, c.life) << c.roomSpeed << " at " << c.measured;
        EXPECT_LE(ps[0].life, c.life * 12 / 10);
        EXPECT_EQ(ps[1].speed, c.speed);
    }
    g_FPS = savedFps;
    Run_Room = nullptr;
}

TEST(Effects, RainAndSnowStartAcrossTheTopWhateverThePoint) {
    Fresh fresh;
    CRoom room;
    room.width = 500;
    Run_Room = &room;
    Effect_Create(true, 10, 9999, 9999, 2, 0xFFFFFF);
    Effect_Create(true, 11, 9999, 9999, 2, 0xFFFFFF);
    int above = -1;
    for (int i = 0; i < ParticleSystem_Count(); ++i)
        if (Particles_Count(i) > 0) above = i;
    ASSERT_EQ(Particles_Count(above), 9 + 7);
    for (const Particle& p : Snapshot(above)) {
        EXPECT_GE(p.y, -30.0f);
        EXPECT_LT(p.y, -10.0f);
        EXPECT_GE(p.x, -60.0f);
        EXPECT_LT(p.x, 600.0f);
    }
    Run_Room = nullptr;
}

// ---- In a running game ----

namespace {
int g_system = -1;
int g_type = -1;
void MakeSystem(CInstance*, CInstance*) {
    g_system = ParticleSystem_Create();
    ParticleSystem_SetDepth(g_system, 0);
    g_type = ParticleType_Create();
    ParticleType_Get(g_type)->lifeMin = ParticleType_Get(g_type)->lifeMax = 1000;
    Particles_Create(g_system, 5, 5, g_type, 1);
}
void DrawBox(CInstance*, CInstance*) { Draw_Rectangle(0, 0, 4, 4, false); }

// The frame's quads in drawing order, runs of the same kind collapsed: 'p' for a particle (a
// 64-pixel quad centred on 5, 5), 'i' for anything else (the 4-pixel boxes of the instances).
std::string DrawnKinds() {
    std::string s;
    RecordingDevice* device = RecordingDevice_Get();
    for (const RecordedDraw& d : device->draws) {
        if (d.stride != sizeof(VertexTextured)) continue;
        const VertexTextured* v = (const VertexTextured*)device->DrawVertices(d);
        for (uint32_t i = 0; i + 6 <= d.vertexCount; i += 6) {
            char kind = v[i].x < -10 ? 'p' : 'i';
            if (s.empty() || s.back() != kind) s += kind;
        }
    }
    return s;
}

datafile::GameDesc TwoDepthGame(int majorVersion) {
    datafile::GameDesc game;
    game.majorVersion = majorVersion;
    game.windowWidth = 64, game.windowHeight = 64;
    datafile::ObjectDesc maker, back, front;
    maker.name = "maker";
    maker.visible = false;
    back.name = "back";
    back.depth = 10;
    front.name = "front";
    front.depth = -10;
    game.objects = {maker, back, front};
    datafile::RoomDesc room;
    room.name = "r";
    room.width = room.height = 64;
    datafile::InstanceDesc a, b, c;
    a.object = 0, b.object = 1, c.object = 2;
    room.instances = {a, b, c};
    game.rooms = {room};
    return game;
}
}  // namespace

TEST(ParticleRooms, SystemsDrawBetweenInstancesByDepth) {
    for (int major : {1, 2}) {
        GameHarness h({{"tsl_Object_maker_Create_0", nullptr, MakeSystem}, {"tsl_Object_back_Draw_0", nullptr, DrawBox},
                       {"tsl_Object_front_Draw_0", nullptr, DrawBox}});
        datafile::GameDesc game = TwoDepthGame(major);
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
        RecordingDevice_Get()->SetRecording(true);
        RecordingDevice_Get()->ClearRecords();
        h.Step(1);
        EXPECT_EQ(DrawnKinds().substr(0, 3), "ipi") << "major version " << major;
        if (major == 2) {
            int layer = ParticleSystem_GetLayer(g_system);
            CLayer* l = Room_FindLayerById(Run_Room, layer);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->depth, 0) << "moved to a layer at its depth";
        }
        RecordingDevice_Get()->SetRecording(false);
        h.Finish();
        EXPECT_FALSE(ParticleSystem_Exists(g_system)) << "a new run starts without systems";
    }
}

// ---- Missing systems, layers, allocation failures and the effect types ----

namespace {
// The next realloc of exactly this many bytes fails (0: none), so that a test sees what the engine
// does when its memory runs out at a chosen allocation.
std::atomic<size_t> g_failReallocOf{0};
}  // namespace

extern "C" void* realloc(void* block, size_t size) {
    static auto real = (void* (*)(void*, size_t))dlsym(RTLD_NEXT, "realloc");
    size_t failing = size;
    if (size != 0 && g_failReallocOf.compare_exchange_strong(failing, 0)) return nullptr;
    return real(block, size);
}

TEST(Particles, AnEmitterOfAMissingSystemIsZero) {
    Fresh fresh;
    EXPECT_EQ(ParticleEmitter_Create(-1), 0);
    EXPECT_EQ(ParticleEmitter_Create(7), 0);
    EXPECT_EQ(ParticleEmitter_CountInUse(), 0);
}

// An allocation that fails is reported; when the report returns (an error hook, catch mode) the
// system is left as it was instead of written through a null block.
TEST(Particles, AFailedAllocationLeavesTheSystemAsItWas) {
    Fresh fresh;
    ErrorCapture errors;
    int type = ParticleType_Create();
    int s = ParticleSystem_Create();
    g_failReallocOf = sizeof(Particle) * 100;
    Particles_Create(s, 0, 0, type, 5);
    g_failReallocOf = 0;
    ASSERT_EQ(errors.All().size(), 1u);
    EXPECT_EQ(errors.First(), "Out of memory creating particles");
    EXPECT_EQ(Particles_Count(s), 0);
    Particles_Create(s, 0, 0, type, 5);
    EXPECT_EQ(Particles_Count(s), 5) << "the next allocation works";

    errors.Clear();
    g_failReallocOf = sizeof(ParticleEmitter);
    EXPECT_EQ(ParticleEmitter_Create(s), -1);
    g_failReallocOf = 0;
    EXPECT_EQ(errors.First(), "Out of memory creating a particle emitter");
    EXPECT_EQ(ParticleEmitter_CountInUse(), 0);
    EXPECT_FALSE(ParticleEmitter_Exists(s, 0));
    EXPECT_EQ(ParticleEmitter_Create(s), 0);
    EXPECT_EQ(ParticleEmitter_CountInUse(), 1);
}

// The effect types are made once; one destroyed by the game takes only its own effect away.
TEST(Effects, DestroyingOneEffectTypeLeavesTheOtherThirtyFour) {
    Fresh fresh;
    CRoom room;
    room.width = room.height = 200;
    Run_Room = &room;
    Effect_Create(true, 1, 50, 50, 0, 0xFF);   // small ring: the types are made
    ASSERT_EQ(ParticleType_CountInUse(), 35);
    int above = -1;
    for (int i = 0; i < ParticleSystem_Count(); ++i)
        if (Particles_Count(i) > 0) above = i;
    ASSERT_GE(above, 0);
    const int ring = Snapshot(above)[0].type;
    ParticleType_Destroy(ring);
    for (int kind = 0; kind < 12; ++kind)
        for (int size : {0, 1, 2}) {
            Effect_ClearAll();
            Effect_Create(true, kind, 50, 50, size, 0xFF);
            EXPECT_EQ(ParticleType_CountInUse(), 34) << "kind " << kind << " size " << size;
            if (kind == 1 && size == 0) EXPECT_EQ(Particles_Count(above), 0) << "its type is gone";
            else EXPECT_GT(Particles_Count(above), 0) << "kind " << kind << " size " << size;
            for (const Particle& p : Snapshot(above)) EXPECT_NE(p.type, ring);
        }
    // All types destroyed: the next effect makes them again.
    ParticleType_DestroyAll();
    Effect_Create(true, 1, 50, 50, 0, 0xFF);
    EXPECT_EQ(ParticleType_CountInUse(), 35);
    Run_Room = nullptr;
}

TEST(ParticleRooms, EverySystemHasALayerOfItsOwn) {
    GameHarness h({});
    datafile::GameDesc game = TwoDepthGame(2);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    int a = ParticleSystem_Create(), b = ParticleSystem_Create();
    int la = ParticleSystem_GetLayer(a), lb = ParticleSystem_GetLayer(b);
    ASSERT_GE(la, 0);
    ASSERT_GE(lb, 0);
    EXPECT_NE(la, lb);
    EXPECT_EQ(Room_FindLayerById(Run_Room, la)->depth, 0);
    EXPECT_EQ(Room_FindLayerById(Run_Room, lb)->depth, 0);
    h.Finish();
}
