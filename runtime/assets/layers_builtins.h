// Registration of the builtins of room layers, tilemaps, legacy tiles, backgrounds and cameras.
#pragma once

// The layer group ("Wexo.." in the registration order); also takes over the places the graphics
// lists hold for the background and legacy tile builtins.
void InitLayerFunctions();
// The camera and view builtins, registered before every other group.
void InitCameraFunctions();
