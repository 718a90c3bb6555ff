// The tank battle's clock: the controller's `turntime` runs down once a second from the battle
// time the rules give while no tank has a shot left of a weapon that does harm (the goo only
// glues), and starts again whenever one has. A battle in which no tank can fire for that long (the
// boxes out of reach, or left where they lie) could never be won: the referee ends it as a draw.
#pragma once
#include "game_code.h"

namespace tank {

// Whether the controller's turn clock ticks in a tank battle: the battle in its arena, no outcome
// of the round decided, no victory celebrated, and a battle time the rules give.
bool BattleClockRuns();

// The battle's time left after one more second with `left` seconds left.
tsl::Value BattleTimeAfterASecond(const tsl::Value& left);

}  // namespace tank
