// The process-wide draw state every drawing routine reads: the draw colour and alpha, the circle
// precision, the corner-id marks and the flags other drawing reads; and the untextured 2D shapes,
// user primitives, clears and pixel reads drawn with it. Shapes go through the vertex batcher at
// the current drawing depth with the graphics core's white texture; their coordinates are used as
// given (no pixel-centre offset).
#pragma once
#include <cstdint>

// ---- State ----

// The state the process starts with: opaque white, alpha 255, precision 24, no corner ids.
void Draw_ResetState();
// Colour word = alpha byte << 24 | colour & 0xFFFFFF.
void Draw_SetColour(uint32_t colour);
// The whole word, as the game options' start colour gives it; the alpha byte stays as it was.
void Draw_SetColourWord(uint32_t word);
uint32_t Draw_GetColour();
// Clamped to 0..1, times 255, truncated.
void Draw_SetAlpha(float alpha);
float Draw_GetAlpha();
uint32_t Draw_GetAlphaByte();
// Clamped to 4..64 and rounded down to a multiple of 4.
void Draw_SetCirclePrecision(int precision);
int Draw_GetCirclePrecision();
// Point i of the unit circle at the current precision, for i = 0..precision.
float Draw_CircleCos(int i);
float Draw_CircleSin(int i);

// colour & 0xFFFFFF with the alpha byte (int)(alpha x 255) on top: 256 or more gives 0xFF, below 0
// (and NaN) gives 0.
inline uint32_t Colour_WithAlpha(uint32_t colour, float alpha) {
    float a = alpha * 255.0f;
    uint32_t byte = a >= 256.0f ? 255u : a > 0.0f ? (uint32_t)a : 0u;
    if (byte > 255) byte = 255;
    return byte << 24 | (colour & 0xffffffu);
}
// The alpha byte of alpha x 255 clamped to 0..255 and rounded to the nearest (ties to even).
uint32_t Colour_AlphaRounded(float alpha);
// Corner colours of a quad: top-left, top-right, bottom-right, bottom-left. With corner ids on,
// the lowest bits of red and blue count the corners 0 to 3 in that order.
void Draw_GetCornerColours(uint32_t colour, float alpha, uint32_t out[4]);
// Marks four given words with their corner numbers (no-op while corner ids are off).
void Draw_MarkCorners(uint32_t words[4]);
// Draw_GetCornerColours inline, for the sprite draws: Colour_WithAlpha's word in the four
// corners, marked when corner ids are on.
extern const bool& g_DrawCornerIds;
inline void Draw_CornerColoursOf(uint32_t colour, float alpha, uint32_t out[4]) {
    const uint32_t w = Colour_WithAlpha(colour, alpha);
    out[0] = out[1] = out[2] = out[3] = w;
    if (g_DrawCornerIds) Draw_MarkCorners(out);
}
void Draw_EnableCornerIds(bool on);
bool Draw_CornerIdsEnabled();

// Flags read by vector and skeletal sprite drawing.
void Draw_EnableSwfAA(bool on);
bool Draw_SwfAAEnabled();
// Clamped to 0..1.
void Draw_SetSwfAALevel(float level);
float Draw_GetSwfAALevel();
void Draw_EnableSkeletonBlendModes(bool on);
bool Draw_SkeletonBlendModesEnabled();

// ---- Shapes ----
// Colours given to a shape are 24-bit; they take the current alpha byte. Forms without colours
// use the draw colour word.

void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t colour);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
// A zero length draws nothing.
void Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
// Colours of the corners top-left, top-right, bottom-right, bottom-left of the sorted box.
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float radiusX, float radiusY, uint32_t centre,
                          uint32_t edge, bool outline);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline);
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int direction, bool showBack, bool showBorder);

// Clears colour, depth and stencil of the current targets; the word carries its alpha.
void Draw_Clear(uint32_t colourWord);
void Draw_ClearAlpha(uint32_t colour, float alpha);

// ---- User primitives ----

constexpr int DRAW_PRIMITIVE_MAX_VERTICES = 1001;
// A texture value of a script: a texture id, -1 for none, or a texture-page entry handle. A small
// number that is no texture id (and anything else that is no handle) is refused with the fatal
// "Illegal texture supplied." and the primitive has no texture.
void Draw_PrimitiveBegin(int type, intptr_t texture);
void Draw_Vertex(float x, float y);
void Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void Draw_VertexTexture(float x, float y, float u, float v);
void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
// Draws when the type is 1..6 and the vertices make at least one primitive; the list stays until
// the next begin.
void Draw_PrimitiveEnd();
int Draw_PrimitiveVertexCount();

// Pixel of the screen target at (x, y) as 0xAABBGGRR, 0 when it cannot be read.
uint32_t Draw_GetPixel(int x, int y);
