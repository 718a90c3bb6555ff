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
struct DeviceTexture;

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
// The quad of a general writer less its place: what a picture drawn again elsewhere keeps. Its
// corners at a place (GR_GeneralQuad_Corners) are the very floats the writer computes there: a
// trimmed entry first moves the place by whole pixels for its left edge and for its top edge
// (`moved`), then each corner is the place plus its term, plus a second term when turned.
struct GeneralQuad {
    DeviceTexture* texture;
    float u0, v0, u1, v1;
    uint32_t colours[4];
    bool moved[2];
    float moveX[2], moveY[2];
    bool turned;
    float cornerX[4], cornerY[4], turnX[4], turnY[4];
};
// False where the writer with the same arguments draws nothing and returns false.
bool GR_Texture_PlanGeneral(int texture, float left, float top, float width, float height, float xscale, float yscale,
                            float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha,
                            GeneralQuad* quad);
bool GR_PageEntry_PlanGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float xscale,
                              float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha, GeneralQuad* quad);
// Top-left, top-right, bottom-right, bottom-left, x and y of each.
inline void GR_GeneralQuad_Corners(const GeneralQuad& q, float x, float y, float corners[8]) {
    for (int k = 0; k < 2; ++k)
        if (q.moved[k]) {
            x += q.moveX[k];
            y += q.moveY[k];
        }
    if (!q.turned) {
        for (int i = 0; i < 4; ++i) {
            corners[i * 2] = x + q.cornerX[i];
            corners[i * 2 + 1] = y + q.cornerY[i];
        }
        return;
    }
    for (int i = 0; i < 4; ++i) {
        corners[i * 2] = x + q.cornerX[i] + q.turnX[i];
        corners[i * 2 + 1] = y + q.cornerY[i] + q.turnY[i];
    }
}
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
