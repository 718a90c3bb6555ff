// The recording device's rasteriser: draws of the built-in programs into an RGBA8 pixel block on
// the CPU, as the OpenGL device draws them on Mesa, so that what the game reads back from a
// surface (its pixels, a sprite made from it, a collision mask) is what the real device gives.
//
// Followed: the viewport and its scissor, the world-view-projection matrix, pixel centres and the
// rasteriser's tie rule on 1/256-pixel vertex positions, back- and front-face culling, colours and
// texture coordinates interpolated across the primitive, nearest and bilinear sampling with
// clamping or wrapping, the alpha test, separate colour and alpha blend factors with 8-bit
// arithmetic, and the colour write mask. Left out, as nothing drawn into a surface uses them:
// depth and stencil tests (every fragment passes), fog, lighting, mip levels below the first and
// programs of the game's own. Lines and points light the pixels the segment's columns or rows
// cross, which is close to but not always the real device's choice.
#pragma once
#include <cstdint>

#include "graphics/device.h"

struct RasterImage {
    uint32_t* pixels;   // 0xAABBGGRR words, rows top first
    int width, height;
};

struct RasterTexture {
    const uint32_t* pixels;   // null samples as opaque black
    int width, height;
    bool uniform = false;     // every texel is `uniformWord` (the white texture that shapes use)
    uint32_t uniformWord = 0;
};

struct RasterVertex {
    float x, y, z;     // before the transform
    uint32_t colour;   // 0xAABBGGRR
    float u, v;
};

struct RasterState {
    int viewport[4];        // x, y, width, height in target pixels
    float matrix[16];       // world-view-projection, row vectors times the matrix
    BlendDesc blend;
    RasterizerDesc rasterizer;
    SamplerDesc sampler;
    bool alphaTest;
    float alphaRef;         // a fragment whose alpha is at or below it is dropped
};

// Topology 1 points, 2 lines, 3 line strip, 4 triangles, 5 triangle strip. With `rows` (one for
// each row of the target), each row's span is widened by the columns whose pixels the draw changed
// (a pixel written with the value it had is left out).
void Raster_Draw(const RasterImage& target, const RasterState& state, const RasterTexture* texture, int topology,
                 const RasterVertex* vertices, int count, ChangedSpan* rows = nullptr);
