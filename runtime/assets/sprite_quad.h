// The textured quad of sprites and glyphs written straight into the batch (private to assets/):
// the same six vertices as GR_Texture_WriteQuad, inline, so that the corners stay in registers on
// the paths that draw the most pictures.
#pragma once
#include <cstdint>

#include "graphics/batch.h"
#include "graphics/frame.h"

// Degrees to radians, in the float steps every sprite draw takes.
inline float Sprite_Radians(float degrees) { return degrees * 3.1415927f / 180.0f; }

// Corners top-left, top-right, bottom-right, bottom-left; UVs from (u0, v0) at the top-left to
// (u1, v1) at the bottom-right; colours in the corners' order.
// Into six vertices the caller reserved.
inline void Sprite_WriteQuadInto(VertexTextured* v, float depth, float x0, float y0, float x1, float y1, float x2,
                                 float y2, float x3, float y3, float u0, float v0, float u1, float v1,
                                 const uint32_t* colours) {
    v[0] = {u0, v0, colours[0], x0, y0, depth};
    v[1] = {u1, v0, colours[1], x1, y1, depth};
    v[2] = {u1, v1, colours[2], x2, y2, depth};
    v[3] = {u1, v1, colours[2], x2, y2, depth};
    v[4] = {u0, v1, colours[3], x3, y3, depth};
    v[5] = {u0, v0, colours[0], x0, y0, depth};
}

// At the given depth.
inline void Sprite_WriteQuadAt(float depth, DeviceTexture* texture, float x0, float y0, float x1, float y1, float x2,
                               float y2, float x3, float y3, float u0, float v0, float u1, float v1,
                               const uint32_t* colours) {
    VertexTextured* v = (VertexTextured*)GR_Batch_Reserve(PRIMITIVE_TRIANGLELIST, texture, VERTEX_FORMAT_TEXTURED, 6);
    Sprite_WriteQuadInto(v, depth, x0, y0, x1, y1, x2, y2, x3, y3, u0, v0, u1, v1, colours);
}

// At the current depth.
inline void Sprite_WriteQuad(DeviceTexture* texture, float x0, float y0, float x1, float y1, float x2, float y2,
                             float x3, float y3, float u0, float v0, float u1, float v1, const uint32_t* colours) {
    Sprite_WriteQuadAt(Graphics_GetDepth(), texture, x0, y0, x1, y1, x2, y2, x3, y3, u0, v0, u1, v1, colours);
}
