// A bin of settled boxes stepped by the room's world (the whole step: bodies prepared, two
// sub-steps, forces cleared, instances written back, collision events dispatched) against the
// same scene stepped by the rigid-body library alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "core/room.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/instance.h"

namespace {

// Scale 0.1: boxes of 1 metre in a bin 32 metres wide, dropped in a grid and left to settle.
constexpr float kScale = 0.1f;
constexpr int kColumns = 25;
constexpr float kBoxHalf = 5;                 // pixels
constexpr float kFloorX = 200, kFloorY = 1000, kFloorHalfW = 160, kWallHalfH = 400, kThickness = 10;
// The settling is simulated time that stays out of the figures: 600 frames are 20 s in the two box
// benchmarks at 30 frames a second, and 10 s in the water one at 60.
constexpr int kSettleFrames = 600;
constexpr int kSubSteps = 2;
constexpr int kIterations = 10;

// Centre and half extents in room pixels. Whoever builds a fixture or library body from it
// multiplies by kScale, so a half extent of 5 becomes 0.5 m and a box 1 metre wide.
struct Placement {
    float x, y, halfW, halfH;
};

// The floor's top is at y 990 and the walls' inner faces are at x 40 and 360, which leaves 320
// pixels, or 32 metres, between them. The floor spans x 30 to 370 and the walls reach down to y
// 1000, so the pieces overlap at the corners and leave no gap.
std::vector<Placement> Statics() {
    return {
        {kFloorX, kFloorY, kFloorHalfW + kThickness, kThickness},
        {kFloorX - kFloorHalfW - kThickness, kFloorY - kWallHalfH, kThickness, kWallHalfH},
        {kFloorX + kFloorHalfW + kThickness, kFloorY - kWallHalfH, kThickness, kWallHalfH},
    };
}

std::vector<Placement> Boxes(int count) {
    std::vector<Placement> out;
    for (int i = 0; i < count; ++i) {
        // Boxes are 10 pixels wide on a pitch of 12.5, and odd rows shift by 3 so that they do not
        // stack in straight columns. Box 30 is row 1, column 5: 48 + 62.5 + 3 = 113.5. The last
        // column of an odd row ends at 356, still inside the wall at 360.
        float x = kFloorX - kFloorHalfW + 8 + (float)(i % kColumns) * 12.5f + (float)((i / kColumns) % 2) * 3;
        // Y grows downwards, so later rows lie higher. Row 0 is centred at 980 with its lower edge
        // 5 pixels above the floor, and row 1 at 968.
        float y = kFloorY - kThickness - 10 - (float)(i / kColumns) * 12;
        out.push_back({x, y, kBoxHalf, kBoxHalf});
    }
    return out;
}

void EmptyCollision(CInstance*, CInstance*) {}

// Each instance gets a fixture of its own, deleted by id once it is bound, so f must not be used
// after that. Density 0 is passed for the bin and walls, 1 for the boxes.
void BindBoxFixture(CPhysicsWorld* world, CInstance* inst, const Placement& p, float density) {
    CPhysicsFixture* f = PhysicsFixture_Create();
    f->SetBoxShape(p.halfW * kScale, p.halfH * kScale);
    f->SetDensity(density);
    f->SetFriction(0.5f);
    world->BindFixture(f, inst, 0, 0);
    PhysicsFixture_Delete(f->id);
}

void BM_WorldStep(benchmark::State& state) {
    const int count = (int)state.range(0);
    GameHarness harness({
        {"tsl_Object_box_Collision_0", nullptr, EmptyCollision},
        {"tsl_Object_box_Collision_1", nullptr, EmptyCollision},
    });
    datafile::GameDesc game;
    // The order matters: index 0 is the box and 1 the floor, which the collision script names and
    // the last argument of CreateInstance below both rely on.
    game.objects.resize(2);
    game.objects[0].name = "box";
    game.objects[1].name = "floor";
    harness.BindEvents(game);
    datafile::RoomDesc room;
    room.name = "rm_bin";
    room.physics = true;
    room.gravityY = 10;
    room.pixelsToMetres = kScale;
    game.rooms = {room};
    if (!harness.Start(game)) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    CPhysicsWorld* world = Physics_CurrentWorld();
    // At 60 updates a second and 30 frames a second, each Step makes 60 / 30 = 2 sub-steps of 1/60
    // s, the same as the raw benchmark's dt.
    world->updateSpeed = 30 * kSubSteps;
    world->iterations = kIterations;
    // Boxes at rest would otherwise fall asleep and drop out of the solver, and the timed steps
    // would measure an almost idle world.
    world->world->SetAllowSleeping(false);
    for (const Placement& p : Statics()) BindBoxFixture(world, Run_Room->CreateInstance(p.x, p.y, 1), p, 0);
    for (const Placement& p : Boxes(count)) BindBoxFixture(world, Run_Room->CreateInstance(p.x, p.y, 0), p, 1);
    for (int i = 0; i < kSettleFrames; ++i) world->Step(30, false);

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world->Step(30, false);
    // Nanoseconds divided by 1000 give microseconds, so 3,000,000 ns over 10 iterations is
    // reported as 300 us_per_frame.
    double us = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count() / 1000;
    state.counters["us_per_frame"] = us / (double)state.iterations();
    harness.Finish();
}

// Size, placement, friction, gravity, iterations, sub-steps and settling must stay equal to
// BM_WorldStep's, because the difference between the two figures is read as the cost of the room's
// own work.
void BM_RawBox2DStep(benchmark::State& state) {
    const int count = (int)state.range(0);
    b2World world(b2Vec2(0, 10));
    world.SetAllowSleeping(false);
    auto add = [&](const Placement& p, float density) {
        b2BodyDef bd;
        // Density also picks the body type: 0 makes the immovable bin, 1 the falling boxes.
        bd.type = density > 0 ? b2_dynamicBody : b2_staticBody;
        bd.position.Set(p.x * kScale, p.y * kScale);
        b2Body* body = world.CreateBody(&bd);
        b2PolygonShape shape;
        shape.SetAsBox(p.halfW * kScale, p.halfH * kScale);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = density;
        fd.friction = 0.5f;
        // The library clones the shape and reads the definition during this call, so both may live
        // on the stack.
        body->CreateFixture(&fd);
    };
    for (const Placement& p : Statics()) add(p, 0);
    for (const Placement& p : Boxes(count)) add(p, 1);
    const float dt = 1.0f / (30 * kSubSteps);
    auto frame = [&] {
        for (int s = 0; s < kSubSteps; ++s) world.Step(dt, kIterations, kIterations);
    };
    for (int i = 0; i < kSettleFrames; ++i) frame();

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    double us = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count() / 1000;
    state.counters["us_per_frame"] = us / (double)state.iterations();
}

// Water at rest in a box of four static fixtures: radius 6 pixels, density 0.6 and damping 0.2 (the
// game's liquid settings), the count held exactly by the maximum count. The room runs at 60 frames
// a second with an update speed of 60, so one Step is one library step of 1/60 s.
void BM_PhysicsParticleStep(benchmark::State& state) {
    const int count = (int)state.range(0);
    GameHarness harness({});
    datafile::GameDesc game;
    game.gameSpeed = 60;
    game.objects.resize(1);
    game.objects[0].name = "wall";
    datafile::RoomDesc room;
    room.name = "rm_water";
    room.speed = 60;
    room.physics = true;
    room.gravityY = 10;
    room.pixelsToMetres = kScale;
    game.rooms = {room};
    if (!harness.Start(game)) {
        state.SkipWithError(harness.Error().c_str());
        return;
    }
    CPhysicsWorld* world = Physics_CurrentWorld();
    world->updateSpeed = 60;
    world->SetParticleRadius(6);
    world->SetParticleDensity(0.6f);
    world->SetParticleDamping(0.2f);
    // Set before the group is created, so that the limit already applies while the block is being
    // filled.
    world->SetParticleMaxCount(count);

    // The water starts as a block one lattice stride (9 pixels) apart, twice as wide as high.
    const float stride = 9;
    // For 5000 particles this gives 100 columns and 50 rows, a block of 900 by 450 pixels. For 500
    // it gives 32 columns and 16 rows, 512 places, and the maximum count cuts off the surplus.
    const int columns = (int)std::ceil(std::sqrt(2.0 * count));
    const int rows = (count + columns - 1) / columns;
    const float width = (float)columns * stride, height = (float)rows * stride;
    const float left = 100, floorY = 1000, wallHalfH = height + 50;
    // Floor, two walls and a lid close the box. With 5000 particles the inside runs from x 100 to
    // 1000 and y 0 to 1000, and the floor and lid extend 20 pixels past each side to cover the
    // walls' thickness.
    const std::vector<Placement> walls = {
        {left + width / 2, floorY + kThickness, width / 2 + 2 * kThickness, kThickness},
        {left - kThickness, floorY - wallHalfH, kThickness, wallHalfH},
        {left + width + kThickness, floorY - wallHalfH, kThickness, wallHalfH},
        {left + width / 2, floorY - 2 * wallHalfH - kThickness, width / 2 + 2 * kThickness, kThickness},
    };
    for (const Placement& p : walls) BindBoxFixture(world, Run_Room->CreateInstance(p.x, p.y, 0), p, 0);
    // The block starts 2 pixels clear of the floor and of both side walls, so no particle begins
    // inside a fixture.
    world->BeginParticleGroup(0, 0, left + width / 2, floorY - height / 2 - 2, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0);
    world->SetParticleGroupBox(width / 2 - 2, height / 2);
    world->EndParticleGroup();
    for (int i = 0; i < kSettleFrames; ++i) world->Step(60, false);
    // The figure stands for an exact number of particles; a block that came out smaller or lost
    // some while settling would look faster than it is.
    if (world->ParticleCount() != count) {
        state.SkipWithError("the block did not hold the particle count");
        return;
    }

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world->Step(60, false);
    double us = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count() / 1000;
    state.counters["us_per_step"] = us / (double)state.iterations();
    harness.Finish();
}

}  // namespace

// Both box benchmarks take the same count, 500 boxes in 20 rows of 25, so their figures can be
// compared directly.
BENCHMARK(BM_WorldStep)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBox2DStep)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsParticleStep)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);
