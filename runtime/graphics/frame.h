// The device-independent graphics core: display start, the frame bracket, render
// size, viewport, the legacy view set-up and its projection, view bounds and the
// culling rectangle, drawing depth and 3D mode, the legacy state setters and the
// pixel paths.
#pragma once
#include <cstdint>

class GraphicsDevice;

// Starts the display on the device (which it takes over); false when the display
// cannot be used.
bool GR_InitDisplay(GraphicsDevice* device, int width, int height, uint32_t flags);
bool GR_BeginFrame();
bool GR_EndFrame(bool present);
bool GR_ResetDisplay();
void GR_ApplyPendingSize();
void GR_Shutdown();
int GR_ApplyDefaultStates();
// Back to the start values of the legacy flags (part of the GPU state reset).
void GR_ResetLegacyState();

void GR_SetRenderSize(int width, int height);
void GR_GetRenderSize(int* width, int* height);
void GR_SetViewport(int x, int y, int w, int h);
void GR_D3D_SetViewport(int x, int y, int w, int h);
// The device viewport: x, y, w, h.
void GR_GetDeviceViewport(int* out4);
void GR_SetViewArea(float x, float y, float w, float h, float angle);
// The legacy view area last set: x, y, w, h, angle.
void GR_GetViewArea(float* out5);
void View_SetOrthoProjection(float x, float y, float w, float h, float angle);
void View_SetPerspectiveProjection(float x, float y, float w, float h, float angle);
// The legacy look-at view, and with it a perspective projection of that field of view (radians).
void Projection_SetLookAt(const float* eye, const float* target, const float* up);
void Projection_SetLookAtPerspective(const float* eye, const float* target, const float* up, float fovRadians,
                                     float aspect, float zNear, float zFar);
void GR_SetViewBounds(float x, float y, float w, float h, float angle);
// left, top, right, bottom.
void GR_GetViewBounds(int* out4);
void ViewBounds_Invalidate();
void GR_UpdateCullRect();
// min x, min y, max x, max y.
void GR_GetCullRect(int* out4);
// The cull rectangle where it is kept, brought up to date: what GR_UpdateCullRect and then
// GR_GetCullRect give, for the sprite draws that ask for it once each.
extern const bool* const g_FrameCullDirty;
extern const int* const g_FrameCullRect;
inline const int* GR_CurrentCullRect() {
    if (*g_FrameCullDirty) GR_UpdateCullRect();
    return g_FrameCullRect;
}
bool GR_Is2DProjection();
bool GR_ProjectionIsOrthographic();

void Graphics_SetDepth(float depth);
float Graphics_GetDepth();
bool Graphics_Set3DMode(bool on);
bool Graphics_Is3DMode();
// The flag alone, with no state change: for readers of the mode while the room draws in 2D.
void Graphics_Set3DModeFlag(bool on);
bool GR_GetPerspective();
void GR_SetPerspective(bool on);
void GR_SetHiddenSurfaceRemoval(bool on);

void GR_SetAlphaTest(bool on);
void GR_SetAlphaTestRef(int value);
void GR_SetBlendMode(int mode);
void GR_SetBlendModeExt(int src, int dest);
void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a);
void GR_SetCulling(bool on);
void GR_SetFog(bool on, uint32_t colour, double start, double end);
void GR_SetLighting(bool on);
void GR_SetShading(bool smooth);
void GR_SetZWriteEnable(bool on);
void GR_FlushBatch();
void GR_SetTextureInterpolation(bool on);
void GR_SetTextureInterpolationExt(int stage, bool on);
void GR_SetTextureRepeat(bool on);
void GR_SetTextureRepeatExt(int stage, bool on);
bool GR_GetAlphaTest();
int GR_GetAlphaTestRef();
bool GR_GetTextureInterpolation();
bool GR_GetTextureRepeat();

// Pixels of the screen texture (the game's drawing); w and h are cut to what exists.
uint32_t* GR_ReadScreenPixels(int x, int y, int* w, int* h);
uint32_t GR_GetScreenPixel(int x, int y);
// The white 1 x 1 texture slot used for untextured drawing.
int GR_WhiteTextureId();
int64_t GR_PresentTime();
