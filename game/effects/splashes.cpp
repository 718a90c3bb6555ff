// The splashes where something drops into water or leaves it: the wave, four bursts of drops over
// eight quick ticks; the smaller wave, three of them; and the plunge splash, one random burst made
// and done in its Create. All spray from 24 px above their origin and end themselves.
#include "game_code.h"

using namespace tsl;

namespace {

// One drop at a time, so each takes its own start values from its type.
void Drops(Inst& self, GlobalId type, int count) {
    for (int k = 0; k < count; ++k)
        b::part_particles_create(global[g::ps], self[v::x], self[v::y] - 24, global[type], 1);
}

struct Burst {
    double timer;
    GlobalId first;
    int firstCount;
    GlobalId second;
    int secondCount;
};

void WaveCreate(Inst& self) {
    self[v::timer] = 8;
    self[v::alarm][0] = 1;
}

// The tick chooses its burst by the ticks left; the tick that leaves none ends the wave.
template <size_t N>
void WaveTick(Inst& self, const Burst (&bursts)[N]) {
    for (const Burst& burst : bursts) {
        if (self[v::timer] != burst.timer) continue;
        Drops(self, burst.first, burst.firstCount);
        Drops(self, burst.second, burst.secondCount);
        break;
    }
    self[v::timer] -= 1;
    if (self[v::timer] > 0) self[v::alarm][0] = global[g::room_speed] / 30;
    else b::instance_destroy();
}

const Burst kWave[] = {
    {8, g::wavepart3, 40, g::wavepart2, 20},
    {7, g::wavepart2, 50, g::wavepart2, 0},
    {6, g::wavepart1, 50, g::wavepart1, 0},
    {1, g::wavepart5, 80, g::wavepart5, 0},
};
const Burst kWaveExit[] = {
    {8, g::wavepart3, 20, g::wavepart2, 10},
    {7, g::wavepart2, 30, g::wavepart2, 0},
    {6, g::wavepart1, 30, g::wavepart1, 0},
};

}  // namespace

TSL_EVENT(obj_wave, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_wave, Create, 0) { WaveCreate(self); }
TSL_EVENT(obj_wave, Alarm, 0) { WaveTick(self, kWave); }

TSL_EVENT(obj_wave_exit, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_wave_exit, Create, 0) { WaveCreate(self); }
TSL_EVENT(obj_wave_exit, Alarm, 0) { WaveTick(self, kWaveExit); }

TSL_EVENT(obj_plunch, PreCreate, 0) { b::event_inherited(); }

// Up to ten drops of each of two kinds, drawn after a fresh seed.
TSL_EVENT(obj_plunch, Create, 0) {
    b::randomize();
    Drops(self, g::wavepart3, b::irandom(10).Int());
    Drops(self, g::wavepart2, b::irandom(10).Int());
    b::instance_destroy();
}
