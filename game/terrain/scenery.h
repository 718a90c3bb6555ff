// What the destructible scenery objects share, each working on the instance running the event.
#pragma once

namespace terrain {

// The terrain laid out from the shown sprite in 24-pixel cells, every cell solid.
void SetUpTerrain();
// The overlay's frame counter: 0, 0.2, ... to about 3 and round again; a race clears the overlay.
void StepAnimation();
// What the terrain made that nothing else frees; with `withTempSprite` its temporary sprite too.
void Release(bool withTempSprite);

}  // namespace terrain
