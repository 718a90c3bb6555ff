// What the build phase's placer and the level editor's placer share about the held part's ghost,
// on the placer running the event: which ghost it shows, the aeroplane's two forms, the free test
// of everything but the hand, and the drawing. Each placer keeps its own tables, its own hand and
// its own way of following and turning.
#pragma once

#include "game_code.h"

namespace build {

// The ghost of a part the tables have none for.
constexpr int kEmptyGhost = 415;

inline bool IsPart(const tsl::Value& cat, const tsl::Value& part, int c, int p) { return cat == c && part == p; }

// The parts the flip action mirrors.
bool Mirrorable(const tsl::Value& cat, const tsl::Value& part);

// Whether the placer's tables hold a ghost for the part: a pick-up may hand over a position the
// tables do not have.
bool KnownGhost(const tsl::Value& cat, const tsl::Value& part);

// The held part's ghost sprite and mask, or the empty ghost when no part is held or the tables
// have none for it.
void ShowHeldGhost(const tsl::Value& cat, const tsl::Value& part);

// The aeroplane lies flat as a plane and stands on end as a rocket: the placer's tables and the
// catalogue entry follow its rotation.
void ShapeAeroplane(const tsl::Value& cat, const tsl::Value& part);

// Sets `free` and the tint for the held part. The hand goes by `hand`; a part with no ghost
// never goes down; a plain part goes down where no part or no-build area is in the way and
// `mayGo` (when given) allows it.
void PlacerFreeTest(void (*hand)(), bool (*mayGo)(const tsl::Value& cat, const tsl::Value& part));

// Draws the ghost at 0.7 opacity in the placer's tint. The aeroplane is never drawn turned (at 180
// it is mirrored instead), the hand is drawn in its own colours, the saw (with `drawSaw`) faded by
// the player's saw time, and the wand sends up stars.
void DrawPlacerGhost(bool drawSaw);

}  // namespace build
