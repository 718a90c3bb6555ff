// Drawing in window pixels over the finished frame (the virtual keys, the in-window dialogs): the
// game's matrices and the states that could hide the drawing are set aside and given back after.
#include "input/input_private.h"

#include "graphics/batch.h"
#include "graphics/display.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/texture.h"

namespace {
// Switches the renderer to a projection in which one unit is one window pixel, and back again.
// Callers draw between WindowPixels_Begin and WindowPixels_End, usually quads over the white
// texture. There is one set of saved matrices and viewport, guarded by g_open, so the pairs do not
// nest.
float g_savedView[16], g_savedProjection[16];
int g_savedViewport[4];
bool g_open = false;
}  // namespace

void WindowPixels_Begin() {
    if (g_open) return;
    g_open = true;
    // What the game has batched must be drawn with its own matrices and states before they change.
    GR_Batch_Flush();
    GR_GetMatrix(MATRIX_VIEW, g_savedView);
    GR_GetMatrix(MATRIX_PROJECTION, g_savedProjection);
    GR_GetDeviceViewport(g_savedViewport);
    GPUState_Push();
    GPUState_SetRenderState(RS_ZENABLE, 0);
    GPUState_SetRenderState(RS_CULLMODE, 0);
    GPUState_SetRenderState(RS_LIGHTING, 0);
    GPUState_SetRenderState(RS_FOGENABLE, 0);
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
    float w = (float)Display_GetBackBufferWidth(), h = (float)Display_GetBackBufferHeight();
    GR_SetViewport(0, 0, (int)w, (int)h);
    float projection[16], view[16];
    Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
    Matrix_SetIdentity(view);
    // Moves the window's centre to the origin: in a 1280 by 720 window pixel (0, 0) goes to (-640,
    // -360), and the negative height above makes y grow downwards.
    view[12] = -w * 0.5f;
    view[13] = -h * 0.5f;
    view[14] = 16000.0f;
    GR_SetMatrix(MATRIX_PROJECTION, projection);
    GR_SetMatrix(MATRIX_VIEW, view);
}

void WindowPixels_End() {
    if (!g_open) return;
    g_open = false;
    // The pixel drawing has to go out before the game's states and matrices return.
    GR_Batch_Flush();
    GPUState_Pop();
    GR_SetViewport(g_savedViewport[0], g_savedViewport[1], g_savedViewport[2], g_savedViewport[3]);
    GR_SetMatrix(MATRIX_PROJECTION, g_savedProjection);
    GR_SetMatrix(MATRIX_VIEW, g_savedView);
}

DeviceTexture* WindowPixels_WhiteTexture() { return GR_Texture_GetHandle(GR_WhiteTextureId()); }

// Writes two triangles that share a diagonal, so v must have room for six vertices.
void WindowPixels_Quad(VertexTextured* v, float x1, float y1, float x2, float y2, uint32_t colour) {
    v[0] = VertexTextured{0, 0, colour, x1, y1, 0.5f};
    v[1] = VertexTextured{0, 0, colour, x2, y1, 0.5f};
    v[2] = VertexTextured{0, 0, colour, x2, y2, 0.5f};
    v[3] = VertexTextured{0, 0, colour, x2, y2, 0.5f};
    v[4] = VertexTextured{0, 0, colour, x1, y2, 0.5f};
    v[5] = VertexTextured{0, 0, colour, x1, y1, 0.5f};
}
