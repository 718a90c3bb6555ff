// The tank's five weapons, which the cannon fires and reloads by and the shot body makes the
// projectiles of: 0 bomb, 1 gun, 2 fire, 3 goo, 4 laser.
#pragma once
#include "game_code.h"

namespace tank {

constexpr int kWeapons = 5;
// The weapon that glues and does no harm; its barrel has a mount of its own.
constexpr int kGoo = 3;

// A weapon type the tables below hold (a whole number 0 to 4), else -1.
int WeaponIndex(const tsl::Value& type);

// The shots player `p` has left of weapon `w`. The battle start fills only some rows of the table;
// a row or column nothing has written holds none, rather than stopping the game on a read past the
// table's end.
tsl::Value Ammo(const tsl::Value& w, const tsl::Value& p);

// The reload after a shot, in steps, at the room's speed: half a second for the charged weapons,
// an eighth for the gun, a fifteenth for the fire, a whole second for the laser.
tsl::Value ReloadSteps(int weapon);

}  // namespace tank
