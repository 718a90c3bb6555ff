// What the build phase's placer and the level editor's placer share, on the placer running the
// event: its tint by whether the held part may go down, and the wand's target under it.
#pragma once

namespace build {

// Sets `free` and the ghost's colour: the free colour, or the blocked one.
void PlacerTint(bool free);
// The wand over a placed part marks it (blocked colour on the part, the placer tinted free) and
// lets the last marked part go; over nothing it tints the placer blocked and lets it go.
void PlacerWandTest();

}  // namespace build
