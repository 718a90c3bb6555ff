// The particle system as the room's world steps it: water settling in a box, solid groups, group
// readers following the particles, deletion at the next step, particles pushing bodies, and fast
// particles stopped by thin walls.
#include "particle_test_support.h"

using namespace part;

// Each flag value gets its own game, so no particles carry over. The column is created once, run
// for 600 steps without further input, and then judged by its end state: no particle lost, each
// one inside the walls, and the whole lying low and slow.
TEST(PhysicsParticles, ColumnSettlesInABoxWithoutLeaking) {
    // Water, powder (snow), tensile (oil and goo) and viscous particles.
    for (double flags : {0, 64, 128, 32}) {
        GameHarness h({});
        ASSERT_TRUE(h.Start(ParticleGame(h, 10))) << h.Error();
        const float left = 100, top = 100, right = 300, bottom = 400;
        Box(left, top, right, bottom);
        WaterSettings();
        Group(flags, 0, 200, 250, 20, 120);
        const int made = Count();
        // The count is also the divisor of the mean speed below, and with no particles the loop
        // over them would check nothing.
        ASSERT_GT(made, 100);
        h.Step(600);
        ASSERT_EQ(Count(), made);
        // Y grows downwards, so the deepest particle has the largest y and the search starts from
        // 0, while the highest has the smallest and starts from the floor.
        float deepest = 0, highest = bottom, speed = 0;
        for (int i = 0; i < made; ++i) {
            b2Vec2 p = Position(i);
            ASSERT_TRUE(p.x > left && p.x < right && p.y > top && p.y < bottom)
                << "flags " << flags << ": particle " << i << " at " << p.x << ", " << p.y;
            deepest = std::max(deepest, p.y);
            highest = std::min(highest, p.y);
            // Lengths are summed, not vectors, so particles swaying in opposite directions do not
            // cancel out to a false rest.
            speed += Velocity(i).Length();
        }
        EXPECT_GT(deepest, bottom - 12) << "flags " << flags << ": the particles lie on the floor";
        // The column was created around y 250, so even its topmost particle must end below that
        // height.
        EXPECT_GT(highest, 250) << "flags " << flags << ": the column has spread over the floor";
        // The fall reaches about 100 pixels per second on average; what is left is a slow sway.
        EXPECT_LT(speed / (float)made, 20) << "flags " << flags << ": and has come nearly to rest";
    }
}

TEST(PhysicsParticles, SolidGroupKeepsLooseParticlesOut) {
    struct Case {
        uint32_t groupFlags;
        bool keptOut;
    };
    // Without the solid flag loose particles mix into the blob; with it none gets far inside.
    const Case cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        GameHarness h({});
        ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
        WaterSettings(3);
        // The loose particles are made before the group and so hold indices 0 to 39, which the
        // loop over positions below relies on. They start in a vertical line from y 270 to 328.5,
        // heading right towards the blob at x 400.
        for (int i = 0; i < 40; ++i)
            Call("physics_particle_create", nullptr, {0, 250, 270 + 1.5 * i, 400, 0, 0xFFFFFF, 1, 5});
        double slot = Group(0, c.groupFlags, 400, 300, 40, 40);
        // An emptied group reads its centre as 0, which would put the loose particles far from it
        // and let the solid case pass for nothing.
        ASSERT_GT(Call("physics_particle_group_count", nullptr, {slot}), 250);
        // Counts sightings, not particles: one that stays inside for ten frames adds ten.
        int inside = 0;
        for (int frame = 0; frame < 90; ++frame) {
            h.Step(1);
            // The centre is read again after each step because the stream can shift the blob.
            const double cx = Call("physics_particle_group_get_centre_x", nullptr, {slot});
            const double cy = Call("physics_particle_group_get_centre_y", nullptr, {slot});
            for (int i = 0; i < 40; ++i) {
                b2Vec2 p = Position(i);
                if (std::hypot(p.x - cx, p.y - cy) < 25) ++inside;
            }
        }
        if (c.keptOut) EXPECT_EQ(inside, 0) << "group flags " << c.groupFlags;
        else EXPECT_GT(inside, 0) << "group flags " << c.groupFlags;
    }
}

TEST(PhysicsParticles, GroupReadersFollowTheBlobAsItSpreads) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 10))) << h.Error();
    Box(100, 100, 500, 400);
    WaterSettings();
    Call("physics_particle_create", nullptr, {0, 150, 380, 0, 0, 0xFFFFFF, 1, 0});   // not of the group
    const double slot = Group(0, 0, 300, 200, 40, 60);
    // The stray particle took index 0, so the group runs from 1 up to, but not including, the
    // count. Making the stray after the group would break this range.
    const int first = 1, end = Count();
    double lastY = 0;
    for (int round = 0; round < 5; ++round) {
        // The expected centre is the plain mean of the group's positions. A reader that also took
        // in the stray at (150, 380) would be pulled away from it.
        b2Vec2 sum(0, 0);
        for (int i = first; i < end; ++i) sum += Position(i);
        const float n = (float)(end - first);
        EXPECT_NEAR(Call("physics_particle_group_get_centre_x", nullptr, {slot}), sum.x / n, 1e-2) << "round " << round;
        const double y = Call("physics_particle_group_get_centre_y", nullptr, {slot});
        EXPECT_NEAR(y, sum.y / n, 1e-2) << "round " << round;
        // Round 0 reads the blob before any step, so there is no earlier height to compare with.
        if (round > 0) {
            EXPECT_GT(y, lastY) << "the blob sinks as it spreads, round " << round;
        }
        lastY = y;
        h.Step(20);
    }
    EXPECT_EQ(Call("physics_particle_group_count", nullptr, {slot}), end - first);
}

TEST(PhysicsParticles, DeletionTakesEffectAtTheNextStepAndLaterIndicesMoveDown) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing; the slot is passed in because
        // it is known only once the case's group exists.
        void (*remove)(double slot);
        std::vector<float> remainingX;   // of the single particles at 100, 200, 300, in index order
        int remainingInGroup;
    };
    // The twelve particles have indices 0 to 11, so 12 is the first one past the end. The box
    // takes half sizes: 250 with 60 covers x 190 to 310, which removes the singles at 200 and 300
    // but leaves 100.
    const Case cases[] = {
        {"one particle", [](double) { Call("physics_particle_delete", nullptr, {1}); }, {100, 300}, 9},
        {"index past the end", [](double) { Call("physics_particle_delete", nullptr, {12}); }, {100, 200, 300}, 9},
        {"circle", [](double) { Call("physics_particle_delete_region_circle", nullptr, {200, 100, 10}); }, {100, 300}, 9},
        {"box", [](double) { Call("physics_particle_delete_region_box", nullptr, {250, 100, 60, 10}); }, {100}, 9},
        {"group", [](double slot) { Call("physics_particle_group_delete", nullptr, {slot}); }, {100, 200, 300}, 0},
        // The group is emptied but keeps its slot.
        {"region over the group", [](double) { Call("physics_particle_delete_region_circle", nullptr, {500, 500, 30}); },
         {100, 200, 300}, 0},
    };
    for (const Case& c : cases) {
        GameHarness h({});
        ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
        WaterSettings(3);
        for (float x : {100.0f, 200.0f, 300.0f})
            Call("physics_particle_create", nullptr, {0, x, 100, 0, 0, 0xFFFFFF, 1, 0});
        const double slot = Group(0, 0, 500, 500, 7, 7);   // nine particles, after the singles
        ASSERT_EQ(Count(), 12);
        c.remove(slot);
        EXPECT_EQ(Call("physics_particle_count", nullptr, {}), 12) << c.name << ": nothing goes before the step";
        h.Step(1);
        const int singles = (int)c.remainingX.size();
        // Stops the test on a wrong count, since the indices used below are worked out from it.
        ASSERT_EQ(Count(), singles + c.remainingInGroup) << c.name;
        for (int i = 0; i < singles; ++i) EXPECT_NEAR(Position(i).x, c.remainingX[(size_t)i], 1e-3) << c.name;
        if (c.remainingInGroup > 0) {
            // The group should fill the indices right after the singles. With one single deleted,
            // its nine particles lie at 2 to 10, so both ends of that range must name the same
            // group.
            EXPECT_EQ(System().groupOf[(size_t)singles], System().groupOf[(size_t)Count() - 1]) << c.name;
            EXPECT_NE(System().groupOf[(size_t)singles], nullptr) << c.name << ": the group's particles moved down";
        }
        EXPECT_EQ(Call("physics_particle_group_count", nullptr, {slot}), c.remainingInGroup) << c.name;
        // Whatever emptied the group, its slot can still be read and deleted.
        EXPECT_EQ(Call("physics_particle_group_get_centre_x", nullptr, {slot}), c.remainingInGroup ? 500 : 0) << c.name;
        Call("physics_particle_group_delete", nullptr, {slot});
        h.Step(1);
        // Where the group still had its nine particles this delete removes them; where it was
        // already empty the count must stay as it was.
        EXPECT_EQ(Count(), singles) << c.name;
    }
}

// Particles at the same point have zero distance and so no direction to separate along. Dividing
// by that distance would give NaN or infinity, so the positions are checked to be finite before
// the gaps are measured.
TEST(PhysicsParticles, ParticlesMadeAtOnePointMoveApart) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    WaterSettings(3);
    for (int i = 0; i < 3; ++i) Call("physics_particle_create", nullptr, {0, 200, 200, 0, 0, 0xFFFFFF, 1, 0});
    h.Step(30);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(std::isfinite(Position(i).x) && std::isfinite(Position(i).y)) << i;
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GT(b2Distance(Position(i), Position(j)), 1) << i << " and " << j;
    }
}

TEST(PhysicsParticles, ParticlesStreamingIntoABodyPushIt) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
    CInstance* body = Run_Room->CreateInstance(400, 300, 0);
    // The density must not be 0, as that would make the body static and the water could not move
    // it. The half size of 15 puts the face that is hit at x 385.
    BindBox(body, 15, 15, 0.5);
    WaterSettings(3);
    Group(0, 0, 300, 300, 20, 20, 400, 0);
    h.Step(60);
    EXPECT_GT(Read(PhysicsVar_Get_phy_linear_velocity_x, body), 5) << "the body moves off with the water";
    EXPECT_GT(body->x, 410);
    // The water is centred on the body's own y, so the push should be almost purely sideways.
    EXPECT_NEAR(body->y, 300, 5);
}

TEST(PhysicsParticles, FastParticlesStopAtAThinWall) {
    struct Case {
        float radius;
        // Decides where the steps land relative to the wall, which covers x 298 to 302. With
        // radius 6 and 12 pixels a step, 200 would go from 296 to 308 and 207 from 291 to 303,
        // both clear over it, while 203 would land inside at 299.
        float startX;
        float speed;   // pixels per second, to the right
    };
    // The wall's left face is at 298; the velocity limit is one diameter a step, so every case
    // moves several times the wall's width in one step.
    const Case cases[] = {
        {6, 200, 2000}, {6, 203, 2000}, {6, 207, 2000}, {20, 200, 2000}, {20, 211, 2000}, {20, 223, 5000},
        {3, 250, 2000},
    };
    for (const Case& c : cases) {
        GameHarness h({});
        ASSERT_TRUE(h.Start(ParticleGame(h, 0))) << h.Error();
        Wall(300, 300, 2, 100);
        WaterSettings(c.radius);
        Call("physics_particle_create", nullptr, {0, c.startX, 300, c.speed, 0, 0xFFFFFF, 1, 2});
        // The largest x over all frames is kept, because the last position alone would not show a
        // particle that went through and came back.
        float furthest = 0;
        for (int frame = 0; frame < 120; ++frame) {
            h.Step(1);
            furthest = std::max(furthest, Position(0).x);
        }
        EXPECT_LT(furthest, 298) << "radius " << c.radius << " from " << c.startX;
        // At the end the particle must also keep half a radius from the face: x below 295 for
        // radius 6, below 288 for radius 20.
        EXPECT_LT(Position(0).x, 298 - c.radius * 0.5f) << "radius " << c.radius << " from " << c.startX;
    }
}
