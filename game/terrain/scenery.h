// What the destructible scenery objects share, each working on the instance running the event.
#pragma once

namespace terrain {

// The terrain laid out from the shown sprite in 24-pixel cells, every cell solid.
void SetUpTerrain();
// The overlay's frame counter: 0, 0.2, ... to about 3 and round again; a race clears the overlay.
void StepAnimation();
// What the terrain made that nothing else frees: its surface, its temporary mask sprite and a
// run-time sprite it shows.
void Release();

}  // namespace terrain
