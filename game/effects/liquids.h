// What the liquids share. A liquid pours single particles and circle groups into the physics
// world's particle system at its own position and, six times a second, follows each group's
// centre and acts on what lies at that one point: water and rain put out what burns there, burning
// things set oil alight. The particles themselves are simulated by the world and drawn by the
// particle controller; a liquid only makes, follows and removes them.
#pragma once

#include "game_code.h"

namespace liquids {

constexpr double kWhite = 16777215;

inline bool Found(const tsl::Value& inst) { return inst > 0.5; }

// A group whose particles are all gone, most often taken by the controller's sweep below the
// room, has no centre: it reads (0, 0), which is no place the liquid went. Its liquid counts it
// as lost, as it counts one whose centre fell below the room.
inline bool Emptied(const tsl::Value& group) { return b::physics_particle_group_count(group) == 0; }

// The tick's period, six times a second.
inline tsl::Value TickSteps() { return tsl::global[g::room_speed] / 6; }

// Refreshes the instance's listener (`lx`, `ly`) and distance gain `g`; this also moves its
// `emitter` to the instance.
void Listen(tsl::Inst& self);

// Starts the instance's splash on its `emitter` at `g` x `factor`, unless its last one
// (`sndsplash`) still plays.
void SplashOnEmitter(tsl::Inst& self, double factor);

// What a water or rain drop puts out at (x, y), tested in this order: a burning car there (only a
// car, `playerstate` 1, when `carsOnly`) and a burning car one of whose wheels is there, each
// splashing through `splash` with its factor when it moves faster than 2; a burning loose wheel;
// burning debris; a fire spot, which is also put out on the other peers through `body`.
using SplashFn = void (*)(tsl::Inst& self, double factor);
void Quench(tsl::Inst& self, const tsl::Value& x, const tsl::Value& y, bool carsOnly, SplashFn splash, int32_t body);

// The fire-reset call body of water, temporary water and rain: every fire spot that started at
// (x, y) is put out at its next burst.
tsl::Value FireReset(const tsl::Args& args, const char* body);

}  // namespace liquids
