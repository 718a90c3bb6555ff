// One particle system step with about 10,000 live particles: one type (speed 1 to 3, any direction
// turning 1 a step, gravity 0.1 downwards, three colours and alphas over life, speed and direction
// wiggle, life 100) streamed at 100 a step. Counter ns_per_particle: step time over the particles
// alive after each timed step; cpu_ns_per_particle the same from the thread's CPU time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "assets/particles.h"
#include "core/random.h"

namespace {
void BM_ParticleStep(benchmark::State& state) {
    Particles_FreeAll();
    Random_SetSeed(1);
    int type = ParticleType_Create();
    ParticleType* t = ParticleType_Get(type);
    t->speedMin = 1, t->speedMax = 3, t->speedWiggle = 0.5f;
    t->directionMin = 0, t->directionMax = 360, t->directionIncrement = 1, t->directionWiggle = 10;
    t->gravityAmount = 0.1f, t->gravityDirection = 270;
    t->colourMode = 2, t->colour[0] = 0x0000FF, t->colour[1] = 0x00FF00, t->colour[2] = 0xFF0000;
    t->alpha1 = 1, t->alpha2 = 0.6f, t->alpha3 = 0;
    t->lifeMin = t->lifeMax = 100;
    int system = ParticleSystem_Create();
    int emitter = ParticleEmitter_Create(system);
    ParticleEmitter_Region(system, emitter, 0, 100, 0, 100, 0, 0);
    ParticleEmitter_Stream(system, emitter, type, (int)state.range(0) / 100);
    for (int i = 0; i < 200; ++i) ParticleSystem_Update(system);

    double ns = 0, cpuNs = 0, particles = 0;
    for (auto _ : state) {
        timespec cpuStart{}, cpuEnd{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        auto start = std::chrono::steady_clock::now();
        ParticleSystem_Update(system);
        auto end = std::chrono::steady_clock::now();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        cpuNs += (cpuEnd.tv_sec - cpuStart.tv_sec) * 1e9 + (cpuEnd.tv_nsec - cpuStart.tv_nsec);
        ns += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
        particles += Particles_Count(system);
    }
    state.counters["ns_per_particle"] = particles > 0 ? ns / particles : 0;
    // The thread's CPU time per particle: the figure that holds on a loaded machine.
    state.counters["cpu_ns_per_particle"] = particles > 0 ? cpuNs / particles : 0;
    state.counters["particles"] = (double)Particles_Count(system);
    Particles_FreeAll();
}
BENCHMARK(BM_ParticleStep)->Arg(10000);
}  // namespace
