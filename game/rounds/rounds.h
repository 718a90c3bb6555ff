// The round cycle as the game-room controller runs it.
#pragma once

#include "game_code.h"

namespace rounds {

// The controller's per-frame work after its device and window checks: the physics pause, the
// turn clock after a pause, the match clock and its display, the round logic of the game modes,
// the tank game's victory check and the parallax layers. `self` is the controller.
void ControllerStep(tsl::Inst& self);

// The turn-based race round is over after its last turn: the game ends when somebody reached the
// finish (the summary sent to every peer when `sendSummary`) or the last round was played;
// otherwise the parked cars go back to their starts and the vote or the next build round follows.
// `self` is the controller.
void EndTurnBasedRaceRound(tsl::Inst& self, bool sendSummary);

// A race turn or round starts its clock: the turn's time is the race time, no pause counted, the
// clock's alarm a second away, no retry or build vote, nobody lost yet, and the race start's sound
// (unless it is playing already). `self` is the controller.
void StartRaceClock(tsl::Inst& self);

// A race turn or round is set up: the race phase begins held at the start (the start signal
// releases it), with the race clock at zero, and the build phase's crates, toolboxes and
// shopping bags go. `self` is the controller.
void HoldRaceAtStart(tsl::Inst& self);

// The height at which the all-together race makes a car at (x, y), its place along its start: y,
// or, where a part lies there (a level's slope in the corner by a wall, a part a build round
// laid), the nearest height up to two units above it at which the car is clear of every part, for
// a car made inside a part is pushed out of it sideways or wedges under it. Every peer finds the
// same height from the same parts.
tsl::Value StartClearOfParts(const tsl::Value& x, const tsl::Value& y);

// A user has left the session: when this peer still awaits start calls and his was not among
// those counted, he is counted out, and the last one awaited takes this peer into the party set-up
// room as the start call would.
void StartCountUserLeft(const tsl::Value& uid);

// The server's summary that came before this peer's own last race had made its summary, shown on
// `summary` (a client's, just made) and forgotten; false when none came.
bool ShowEarlySummary(tsl::Inst& summary);

// The server's winner of a tank match that came before this peer's result page, shown on `page`
// (a client's, just made) and forgotten; false when none came.
bool ShowEarlyTankWinner(tsl::Inst& page);

// The server's summary or tank winner of a match that ended here before this peer made its own
// is forgotten: a restarted or next level, "One more time", or the way back to the menus, begins
// without it.
void ForgetEarlySummary();

}  // namespace rounds
