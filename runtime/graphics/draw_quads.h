// The quad writers every picture is drawn through: a whole texture slot, or a texture-page entry
// (a rectangle of a page, possibly trimmed), placed by origin, scale and rotation, with corner
// colours. Angles are in radians here (builtins convert degrees); a positive angle turns
// counter-clockwise on screen. Each quad is six vertices of a triangle list in the order top-left,
// top-right, bottom-right, bottom-right, bottom-left, top-left, at the current drawing depth.
//
// Writers return false for a bad texture id, a null entry or an entry whose page is not a loaded
// slot (and the refusals named below), true otherwise. Entries with a target width or height of 0
// are changed to 1 in place by the writers that say so.
#pragma once
#include <cstdint>

struct TexturePageEntry;

bool GR_Texture_Draw(int texture, float originX, float originY, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);
bool GR_PageEntry_Draw(TexturePageEntry* entry, float originX, float originY, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, float alpha);
// The pixel rectangle (left, top, width, height) of the texture with its top-left corner at (x, y).
bool GR_Texture_DrawPart(int texture, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha);
// A rectangle of the untrimmed picture: only its overlap with the trimmed part is drawn, where it
// would lie in the untrimmed picture. Nothing left to draw still returns true.
bool GR_PageEntry_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y,
                           float xscale, float yscale, float angle, uint32_t colour, float alpha);
// Colours top-left, top-right, bottom-right, bottom-left, all with the same alpha.
bool GR_Texture_DrawGeneral(int texture, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha);
bool GR_PageEntry_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                              float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                              uint32_t c4, float alpha);
// Unscaled, unrotated, white at the current draw alpha.
bool GR_Texture_DrawSimple(int texture, float x, float y);
bool GR_PageEntry_DrawSimple(TexturePageEntry* entry, float x, float y);
// The source rectangle mapped onto four points (top-left, top-right, bottom-right, bottom-left).
bool GR_PageEntry_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                          float x4, float y4, uint32_t colour, float alpha);
// Tiles laid out over the region only; a tile narrower or lower than one pixel (negative scales
// included) draws nothing and returns false. Each tile is its own four-vertex fan.
bool GR_Texture_DrawTiled(int texture, float originX, float originY, float x, float y, float xscale, float yscale,
                          bool tileHorizontal, bool tileVertical, float regionLeft, float regionTop, float regionWidth,
                          float regionHeight, uint32_t colour, float alpha);
// Tiles of the untrimmed size covering the current view bounds; scales below 0.0001 return false.
bool GR_PageEntry_DrawTiled(TexturePageEntry* entry, float originX, float originY, float x, float y, float xscale,
                            float yscale, bool tileHorizontal, bool tileVertical, uint32_t colour, float alpha);

// Whether the tiled entry writer must draw a single quad because the active view is rotated.
// Cameras fill this in; without it views are taken as axis-aligned.
extern bool (*PageEntry_ViewIsRotated)();

// Texture values in scripts are texture ids or page-entry handles (the entry's address). Entries of
// the game data are known by themselves; entries made at run time (sprites and backgrounds created
// by scripts, fonts) are registered while they live, so that a handle can be checked before use.
void PageEntry_Register(const TexturePageEntry* entry);
void PageEntry_Unregister(const TexturePageEntry* entry);
// The entry a handle names, or null when it names none.
const TexturePageEntry* PageEntry_FromHandle(intptr_t handle);
