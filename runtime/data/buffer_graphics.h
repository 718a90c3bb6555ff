// What the surface and vertex-buffer builtins of buffers need of the graphics layer, which fills
// these in when it starts. Until then no surface or vertex buffer exists.
#pragma once
#include <cstdint>

struct BufferGraphicsServices {
    // The surface's size; false when it does not exist.
    bool (*surfaceSize)(int32_t surface, int32_t* width, int32_t* height);
    // width x height x 4 bytes of pixels, rows from the top.
    bool (*readSurface)(int32_t surface, uint8_t* pixels);
    bool (*writeSurface)(int32_t surface, const uint8_t* pixels);
    // A vertex buffer's bytes; false when it does not exist.
    bool (*vertexBuffer)(int32_t vertexBuffer, const uint8_t** data, int32_t* vertexCount, int32_t* vertexSize,
                         bool* frozen, bool* formatValid);
};
extern BufferGraphicsServices Buffer_GraphicsServices;
