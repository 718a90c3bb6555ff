// The OpenGL 3.3 core device.
#pragma once

class GraphicsDevice;

// Makes a context on the window (an SDL_Window*); null when none can be made.
GraphicsDevice* GLDevice_Create(void* window);
