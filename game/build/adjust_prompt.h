// What the turnable parts share in the build phase: the "adjust angle" prompt over whoever may
// turn the part running the draw (its `adjuster`), or in the level editor over the pointer.
#pragma once

namespace build {

// Sets `adjuster`, who may turn the part running the step: for a level's own part (no builder) the
// nearest vehicle whose mask is within 200 px, else the builder's vehicle while its origin is
// within 180; -4 for nobody.
void UpdateAdjuster();

// Draws the prompt: on the desktop the text in the shop colour beside the stick and key, on the
// console the "-" and "+" buttons before it. In the editor (not while testing) it shows only
// while the pointer is within 180 px of the part, 80 px above it, with player 0's glyphs;
// otherwise 96 px above the adjuster, nothing while there is none.
void DrawAdjustPrompt();

}  // namespace build
