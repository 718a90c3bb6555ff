// What the turnable parts share in the build phase: the "adjust angle" prompt over whoever may
// turn the part running the draw (its `adjuster`), or in the level editor over the pointer.
#pragma once

namespace build {

// Draws the prompt: on the desktop the text in the shop colour beside the stick and key, on the
// console the "-" and "+" buttons before it. In the editor (not while testing) it shows only
// while the pointer is within 180 px of the part, 80 px above it, with player 0's glyphs;
// otherwise 96 px above the adjuster, nothing while there is none.
void DrawAdjustPrompt();

}  // namespace build
