// Surfaces: render-target texture slots scripts draw into and with, named by ids from a counter,
// and the surface stack that saves the drawing set-up (viewport, view, targets) at each
// surface_set_target and restores it at each surface_reset_target. Surfaces are volatile: all go
// when the device is lost or graphics restart.
#pragma once
#include <cstdint>
#include <vector>

struct ChangedSpan;

class CBitmap32;

struct Surface {
    int32_t id;
    int32_t texture;   // -1 while released for a resize
    int32_t width, height;
};

constexpr int32_t SURFACE_NONE = (int32_t)0xFEEEDEADu;
constexpr int SURFACE_STACK_MAX = 17;

// A new surface (id -1) or a new texture for an existing id; the id, or -1 for a missing one.
int Surface_Create(int width, int height, int id);
// Kinds 1 and 2 ask for special formats; they are ordinary colour targets here.
int Surface_CreateSpecial(int width, int height, int id, int kind);
bool Surface_Exists(int id);
Surface* Surface_Get(int id);
// The application surface answers with its recorded size; -1 when missing.
int Surface_GetWidth(int id);
// The number of surfaces that exist.
int Surface_Count();
int Surface_GetHeight(int id);
int Surface_GetTexture(int id);
// True when the id is a current target or a saved target of a stack entry.
bool Surface_IsInStack(int id);
Surface* Surface_ReleaseTexture(int id);
// The application surface is kept unless force is set.
void Surface_Free(int id, bool force);
void Surface_FreeAll();
// Refused with its error while the surface is in the stack.
bool Surface_Resize(int id, int width, int height);

// Slot 0..3; slot 0 saves a stack entry and points the viewport and view at the surface.
bool Surface_PushTarget(int slot, int id);
bool Surface_PopTarget();
bool Direct_surface_set_target(int id);
int Surface_CurrentTarget(int slot);
int Surface_StackDepth();

// A 32-bit bitmap of the rectangle (parts outside the surface transparent black), or null.
CBitmap32* Surface_GrabBitmap(int id, int x, int y, int width, int height);
// w x h pixels (0xAABBGGRR, rows from the top) of the rectangle, malloc'd; null when the surface
// is missing or nothing can be read.
uint32_t* Surface_ReadPixels(int id, int x, int y, int width, int height);
// For a reader that keeps a copy of the surface's whole picture: its size, and the rows that may
// have changed since `mark` (a mark this call gave, 0 for none; all of every row then), the
// columns of each that may have; *next is the mark to pass next time. False when that cannot be
// told.
bool Surface_ChangedRows(int id, uint64_t mark, int* width, int* height, std::vector<ChangedSpan>* rows,
                         uint64_t* next);
// The device's own copy of the surface's whole picture (rows of Surface_ChangedRows's width), to be
// read before anything else draws or reads; null when it holds none (read with Surface_ReadPixels).
const uint32_t* Surface_HeldPixels(int id);

// Drawing with a surface's texture; false for a missing id. Angles in degrees.
bool Surface_DrawSimple(int id, float x, float y);
bool Surface_Draw(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
// Reports "Trying to use non-existing surface." itself for a missing id.
bool Surface_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha);
bool Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool tileHorizontal, bool tileVertical,
                       float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                       float alpha);

// The application surface: its id (SURFACE_NONE for none) and the size recorded for it.
void Surface_SetApplicationSurface(int id);
int Surface_GetApplicationSurface();
// The size scripts ask for with surface_resize on the application surface, applied by the room
// drawing before its next frame.
bool Surface_TakeApplicationResize(int* width, int* height);
void Surface_RequestApplicationResize(int width, int height);

// Depth buffers for surfaces made afterwards (surface_depth_disable).
void Surface_SetDepthDisabled(bool disabled);
bool Surface_DepthDisabled();

// Back to no surfaces, an empty stack and the id counter at 0 (graphics start and tests).
void Surface_Reset();
