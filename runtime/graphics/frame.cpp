/*
 * Keeps the frame-wide graphics settings in g_Frame and passes them on to the device and the
 * render-state layer. After GR_InitDisplay, a frame runs from GR_BeginFrame to GR_EndFrame.
 * Setting a view area builds the view and projection matrices and the view bounds, and marks the
 * cull rectangle stale; GR_UpdateCullRect works it out again when asked. Where the viewport or the
 * 3D mode changes, the batch is flushed first, so that waiting vertices are drawn under the
 * settings they were made for.
 */
#include "graphics/frame.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/game_data.h"
#include "core/timing.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/display.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "graphics/matrix.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "net/debug_overlay.h"
#include "net/profiler.h"

namespace {
constexpr float DEG_TO_RAD = 0.017453292f;

// The start values stand until GR_InitDisplay or a setter replaces them. Several are only a record
// of what was asked for, and reach the device when the matching state is applied.
struct FrameCore {
    int renderWidth = 0, renderHeight = 0;
    int viewport[4] = {};
    // What the device was last given, which also covers direct calls to GR_D3D_SetViewport; the
    // viewport above records only the requests made at the upper level.
    int deviceViewport[4] = {};
    float viewArea[5] = {-1, -1, -1, -1, -1};
    int viewBounds[4] = {};
    // Starts true so that the first update computes the rectangle.
    bool cullDirty = true;
    int cullRect[4] = {};
    bool orthographic = true;
    float projNear = 1.0f, projFar = 32000.0f;
    // Follows the View_ and look-at perspective calls; GR_SetViewArea leaves it alone.
    bool projection2D = false;
    float depth = 0.0f;
    bool mode3D = false;
    bool perspective = true;
    bool hiddenSurface = true;
    bool interpolation[8] = {true, true, true, true, true, true, true, true};
    bool repeat[8] = {};
    bool fogOn = false;
    uint32_t fogColour = 0;
    double fogStart = 0.0, fogEnd = 1.0;
    // -1 until GR_InitDisplay makes the texture, and again after shutdown.
    int whiteTexture = -1;
    int64_t presentTime = 0;
};
FrameCore g_Frame;

// Look-at from (c.x, c.y, eyeZ) towards the plane z = 0, up turned by the angle.
void BuildViewMatrix(float* out, float x, float y, float w, float h, float angle, float eyeZ, float radiansFactor) {
    // Eye and target share the centre of the area, so the view looks straight at the plane and the
    // angle turns it about that centre.
    float cx = x + w * 0.5f, cy = y + h * 0.5f;
    float a = angle * radiansFactor;
    const float eye[3] = {cx, cy, eyeZ};
    const float target[3] = {cx, cy, 0.0f};
    // Angle 0 gives up as (0, 1, 0). With the negative factor the callers pass, 90 degrees gives
    // (-1, 0, 0).
    const float up[3] = {(float)std::sin((double)a), (float)std::cos((double)a), 0.0f};
    Matrix_BuildLookAt(out, eye, target, up);
}
}  // namespace

// Changes only the kept values. Nothing is sent to the device here; GR_ApplyDefaultStates passes
// the fog and repeat settings on.
void GR_ResetLegacyState() {
    g_Frame.perspective = true;
    g_Frame.hiddenSurface = true;
    for (int i = 0; i < 8; ++i) {
        g_Frame.interpolation[i] = true;
        g_Frame.repeat[i] = false;
    }
    g_Frame.fogOn = false;
    g_Frame.fogColour = 0;
    g_Frame.fogStart = 0.0;
    g_Frame.fogEnd = 1.0;
}

bool GR_InitDisplay(GraphicsDevice* device, int width, int height, uint32_t flags) {
    int ww = Display_GetWindowWidth(), wh = Display_GetWindowHeight();
    // The render size never exceeds the window in either direction.
    g_Frame.renderWidth = width < ww ? width : ww;
    g_Frame.renderHeight = height < wh ? height : wh;
    // Without a display (the recording device) there is no colour depth to check.
    if (device->HasDisplay()) {
        int bits = Display_GetColourDepth();
        if (bits != 16 && bits != 32) {
            Graphics_ShowMessage(
                "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your "
                "display properties and run again.");
            // The device is gone after this, so the caller must not use its pointer once this path
            // has returned false.
            delete device;
            return false;
        }
    }
    // The result is held back and returned at the end, after the remaining set-up has run.
    bool r = GR_D3D_Init(device, g_Frame.renderWidth, g_Frame.renderHeight, flags);
    float identity[16];
    Matrix_SetIdentity(identity);
    GR_SetMatrix(MATRIX_WORLD, identity);
    TextureTable_Reset();
    GPUState_Reset();
    GR_ApplyDefaultStates();
    GR_D3D_ClearTargets(0, 1.0f, 0, 7);
    if (GR_Device()) {
        GR_Batch_Flush();
        g_Frame.viewport[0] = g_Frame.viewport[1] = 0;
        g_Frame.viewport[2] = g_Frame.renderWidth;
        g_Frame.viewport[3] = g_Frame.renderHeight;
        GR_D3D_SetViewport(0, 0, g_Frame.renderWidth, g_Frame.renderHeight);
    }
    GR_SetViewArea(0, 0, (float)g_Frame.renderWidth, (float)g_Frame.renderHeight, 0);
    GR_D3D_ResetHook();
    // Checked after the texture table was reset, so an id left from an earlier start is replaced
    // if it no longer exists. The untextured shapes draw with this single opaque white pixel.
    if (!GR_Texture_Exists(g_Frame.whiteTexture)) {
        const uint32_t white = 0xffffffffu;
        g_Frame.whiteTexture = GR_Texture_Create(1, 1, &white, 4);
    }
    DebugOverlay_Init();
    return r;
}

bool GR_BeginFrame() {
    if (!GR_Device()) return false;
    ProfilerScope sample(PROFILE_MARKER, PROFILE_START_FRAME);
    // The marker frame may have begun already with the step's first marker (its frame wait).
    if (!TimingMarker_FrameBegun()) TimingMarker_BeginFrame();
    GR_D3D_BeginScene();
    return true;
}

bool GR_EndFrame(bool present) {
    if (!GR_Device()) return false;
    ProfilerScope sample(PROFILE_MARKER, PROFILE_END_FRAME);
    // Drawn before the scene ends, so the overlay belongs to this frame and lies over what the
    // game drew.
    DebugOverlay_Draw();
    GR_D3D_EndScene();
    if (present) {
        int64_t t0 = Timing_Time();
        GR_D3D_PresentFrame();
        // Time spent on pacing is taken out, so that waiting does not count as presenting: 16000
        // elapsed with 10000 of pacing leaves 6000.
        g_Frame.presentTime = Timing_Time() - t0 - Display_PacingTime();
    } else {
        // A frame that is not shown is still paced, and the time is zeroed so that no earlier
        // figure is reported for it.
        GR_D3D_FramePacing();
        g_Frame.presentTime = 0;
    }
    return true;
}

bool GR_ResetDisplay() {
    // Surfaces do not survive a display reset: each reports as missing, and the game makes its
    // own again (the application surface is made again by the room drawing).
    Surface_FreeAll();
    // The surfaces are already freed by now, so they are gone even when the reset fails.
    if (!GR_D3D_ResetDisplay()) return false;
    GR_D3D_ClearTargets(0, 1.0f, 0, 7);
    // One case only marks the kept states for sending again, and the other puts the defaults back.
    if (g_Version2)
        GPUState_DirtyAll();
    else
        GR_ApplyDefaultStates();
    return true;
}

void GR_ApplyPendingSize() { Window_ApplyPendingSize(); }

void GR_Shutdown() {
    if (GR_Texture_Exists(g_Frame.whiteTexture)) GR_Texture_Free(g_Frame.whiteTexture);
    // Forgetting the id lets a later GR_InitDisplay make a new texture.
    g_Frame.whiteTexture = -1;
    Surface_FreeAll();
    GR_D3D_Shutdown();
}

int GR_ApplyDefaultStates() {
    if (!GR_Device()) return 0;
    // The reset has to come first, since it would undo the settings made below.
    StateManager_ResetDefaults();
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
    // Depth testing needs both 3D mode and hidden surface removal; either one alone leaves it off.
    GPUState_SetRenderState(RS_ZENABLE, (g_Frame.mode3D && g_Frame.hiddenSurface) ? 1 : 0);
    GR_SetFog(g_Frame.fogOn, g_Frame.fogColour, g_Frame.fogStart, g_Frame.fogEnd);
    GR_SetTexture(0, nullptr);
    // Takes the display's default and overwrites the kept interpolation flags of all eight stages.
    GR_SetTextureInterpolation(Display_InterpolationDefault());
    GR_Batch_Flush();
    // Stage 0's setting goes to all eight stages, so differences made through
    // GR_SetTextureRepeatExt end here.
    GR_SetTextureRepeat(g_Frame.repeat[0]);
    GPUState_DirtyAll();
    return 1;
}

// Asking for 1920 x 1080 in a window of 1280 x 720 gives 1280 x 720.
void GR_SetRenderSize(int width, int height) {
    int ww = Display_GetWindowWidth(), wh = Display_GetWindowHeight();
    if (width > ww) width = ww;
    if (height > wh) height = wh;
    // An unchanged size returns early, which also leaves the current view area as it is.
    if (width == g_Frame.renderWidth && height == g_Frame.renderHeight) return;
    g_Frame.renderWidth = width;
    g_Frame.renderHeight = height;
    if (GR_Device()) {
        // Waiting vertices belong to the old viewport and must be drawn before it changes.
        GR_Batch_Flush();
        g_Frame.viewport[0] = g_Frame.viewport[1] = 0;
        g_Frame.viewport[2] = width;
        g_Frame.viewport[3] = height;
        GR_D3D_SetViewport(0, 0, width, height);
    }
    // The view goes back to the whole render area without rotation, even when there is no device.
    GR_SetViewArea(0, 0, (float)width, (float)height, 0);
}

void GR_GetRenderSize(int* width, int* height) {
    *width = g_Frame.renderWidth;
    *height = g_Frame.renderHeight;
}

// Without a device the request is dropped and not recorded, unlike in GR_D3D_SetViewport.
void GR_SetViewport(int x, int y, int w, int h) {
    if (!GR_Device()) return;
    GR_Batch_Flush();
    g_Frame.viewport[0] = x;
    g_Frame.viewport[1] = y;
    g_Frame.viewport[2] = w;
    g_Frame.viewport[3] = h;
    GR_D3D_SetViewport(x, y, w, h);
}

// Does not flush: a caller with vertices waiting has to do that first.
void GR_D3D_SetViewport(int x, int y, int w, int h) {
    g_Frame.deviceViewport[0] = x;
    g_Frame.deviceViewport[1] = y;
    g_Frame.deviceViewport[2] = w;
    g_Frame.deviceViewport[3] = h;
    if (GraphicsDevice* device = GR_Device()) device->SetViewport(x, y, w, h);
}

void GR_GetDeviceViewport(int* out4) { memcpy(out4, g_Frame.deviceViewport, sizeof g_Frame.deviceViewport); }

// Records the area, then its bounds, then the matrices. The 3D and perspective flags are read
// here, so a change to them shows only when the area is next set.
void GR_SetViewArea(float x, float y, float w, float h, float angle) {
    g_Frame.viewArea[0] = x;
    g_Frame.viewArea[1] = y;
    g_Frame.viewArea[2] = w;
    g_Frame.viewArea[3] = h;
    g_Frame.viewArea[4] = angle;
    GR_SetViewBounds(x, y, w, h, angle);
    float view[16], projection[16];
    if (g_Frame.mode3D && g_Frame.perspective) {
        // The eye stands w away from the plane z = 0. For 640 x 360 the view is 1 x 0.5625 at
        // distance 1, and so 640 x 360 at distance 640.
        BuildViewMatrix(view, x, y, w, h, angle, -w, -DEG_TO_RAD);
        g_Frame.orthographic = false;
        g_Frame.projNear = 1.0f;
        g_Frame.projFar = 32000.0f;
        // Width w / w and height h / w at distance w: exactly w x h shows at z = 0.
        Matrix_BuildPerspective(projection, w / w, h / w, 1.0f, 32000.0f);
    } else {
        // From -16000, the near and far planes at 1 and 32000 bring z from -15999 to 16000 into
        // view, about the range that Graphics_SetDepth allows.
        BuildViewMatrix(view, x, y, w, h, angle, -16000.0f, -DEG_TO_RAD);
        g_Frame.orthographic = true;
        g_Frame.projNear = 1.0f;
        g_Frame.projFar = 32000.0f;
        // The negative height turns the picture over so that y grows downwards; 3D mode keeps y
        // growing upwards.
        Matrix_BuildOrtho(projection, w, g_Frame.mode3D ? h : -h, 1.0f, 32000.0f);
    }
    GR_SetMatrices(nullptr, view, projection);
}

void GR_GetViewArea(float* out5) { memcpy(out5, g_Frame.viewArea, sizeof g_Frame.viewArea); }

// Replaces the matrices only. The stored view area and bounds stay those of the last
// GR_SetViewArea, and the cull rectangle is still worked out from them.
void View_SetOrthoProjection(float x, float y, float w, float h, float angle) {
    float view[16], projection[16];
    BuildViewMatrix(view, x, y, w, h, angle, -16000.0f, -3.14159265358979f / 180.0f);
    GR_SetMatrix(MATRIX_VIEW, view);
    ViewBounds_Invalidate();
    g_Frame.orthographic = true;
    g_Frame.projNear = 1.0f;
    g_Frame.projFar = 32000.0f;
    Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
    GR_SetMatrix(MATRIX_PROJECTION, projection);
    ViewBounds_Invalidate();
    g_Frame.projection2D = true;
}

// Uses perspective whatever the 3D mode is, and like the orthographic form leaves the stored area
// and bounds alone.
void View_SetPerspectiveProjection(float x, float y, float w, float h, float angle) {
    float view[16], projection[16];
    BuildViewMatrix(view, x, y, w, h, angle, -w, -3.14159265358979f / 180.0f);
    GR_SetMatrix(MATRIX_VIEW, view);
    ViewBounds_Invalidate();
    g_Frame.orthographic = false;
    g_Frame.projNear = 1.0f;
    g_Frame.projFar = 32000.0f;
    Matrix_BuildPerspective(projection, w / w, h / w, 1.0f, 32000.0f);
    GR_SetMatrix(MATRIX_PROJECTION, projection);
    ViewBounds_Invalidate();
    g_Frame.projection2D = false;
}

// Sets the view matrix alone; the projection and the flags that describe it stay as they were.
void Projection_SetLookAt(const float* eye, const float* target, const float* up) {
    float view[16];
    Matrix_BuildLookAt(view, eye, target, up);
    GR_SetMatrix(MATRIX_VIEW, view);
    ViewBounds_Invalidate();
}

void Projection_SetLookAtPerspective(const float* eye, const float* target, const float* up, float fovRadians,
                                     float aspect, float zNear, float zFar) {
    Projection_SetLookAt(eye, target, up);
    // The near and far distances are recorded as given, so that they describe the projection built
    // below.
    g_Frame.orthographic = false;
    g_Frame.projNear = zNear;
    g_Frame.projFar = zFar;
    // The device keeps render targets top row first itself, so no target flips the projection here.
    float projection[16];
    Matrix_BuildPerspectiveFov(projection, fovRadians, aspect, zNear, zFar);
    GR_SetMatrix(MATRIX_PROJECTION, projection);
    ViewBounds_Invalidate();
    g_Frame.projection2D = false;
}

// A view area far outside any room (a camera moved there, or a damaged save) keeps its bounds
// within a billion pixels, so that neither the conversion nor a width taken from them overflows.
static int PixelBound(float v) {
    // Bounds of -1e9 and 1e9 lie 2e9 apart, which still fits a 32-bit int with its limit of
    // 2147483647.
    constexpr float kLimit = 1e9f;
    // The negated test lets NaN in as well; it is told apart here and becomes 0.
    if (!(v > -kLimit)) return v != v ? 0 : -(int)kLimit;
    return v < kLimit ? (int)v : (int)kLimit;
}

void GR_SetViewBounds(float x, float y, float w, float h, float angle) {
    float left, top, right, bottom;
    if (std::fabs(angle) < 0.001f) {
        // The margin of almost one pixel makes up for the truncation to whole numbers. With x at
        // 10.5 and w at 100, the edges 9.501 and 111.499 become 9 and 111, which covers the partly
        // visible pixels.
        left = x - 0.999f;
        top = y - 0.999f;
        right = x + w + 0.999f;
        bottom = y + h + 0.999f;
    } else {
        float r = angle * DEG_TO_RAD;
        float s = std::fabs((float)std::sin((double)r)), c = std::fabs((float)std::cos((double)r));
        // This is the size of the upright box round the turned area. For 200 x 100 at 90 degrees
        // it is 100 x 200, which about the same centre runs from x + 50 to x + 150 and from y - 50
        // to y + 150. The absolute values make a turn either way give the same box.
        float bw = c * w + s * h, bh = s * w + c * h;
        left = (w - bw) * 0.5f + x;
        right = (bw + w) * 0.5f + x;
        top = (h - bh) * 0.5f + y;
        bottom = (bh + h) * 0.5f + y;
    }
    g_Frame.viewBounds[0] = PixelBound(left);
    g_Frame.viewBounds[1] = PixelBound(top);
    g_Frame.viewBounds[2] = PixelBound(right);
    g_Frame.viewBounds[3] = PixelBound(bottom);
    g_Frame.cullDirty = true;
}

void GR_GetViewBounds(int* out4) { memcpy(out4, g_Frame.viewBounds, sizeof g_Frame.viewBounds); }
void ViewBounds_Invalidate() { g_Frame.cullDirty = true; }

// Works only when something was marked as changed, so repeated calls are cheap. The result also
// depends on the world matrix, so a change to that has to set the flag too.
void GR_UpdateCullRect() {
    if (!g_Frame.cullDirty) return;
    float m[16];
    GR_GetMatrix(MATRIX_WORLD, m);
    // The inverse takes the bounds back into the coordinates that vertices are given in. Under a
    // world scale of 2, bounds from 0 to 640 become 0 to 320, and positions can be tested
    // untransformed.
    Matrix_Inverse(m);
    const int* b = g_Frame.viewBounds;
    // All four corners are needed, since under a rotation two opposite ones need not hold the
    // extremes.
    const int corners[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    // The limits start reversed, so the first corner replaces all four.
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (const auto& c : corners) {
        float x = (float)c[0], y = (float)c[1];
        // The point is taken at z = 0, with the translation in elements 12 and 13. The result is
        // clamped, as a very small world scale makes the inverse very large.
        int tx = PixelBound(x * m[0] + y * m[4] + m[12]);
        int ty = PixelBound(x * m[1] + y * m[5] + m[13]);
        if (tx < minX) minX = tx;
        if (ty < minY) minY = ty;
        if (tx > maxX) maxX = tx;
        if (ty > maxY) maxY = ty;
    }
    g_Frame.cullRect[0] = minX;
    g_Frame.cullRect[1] = minY;
    g_Frame.cullRect[2] = maxX;
    g_Frame.cullRect[3] = maxY;
    g_Frame.cullDirty = false;
}

void GR_GetCullRect(int* out4) { memcpy(out4, g_Frame.cullRect, sizeof g_Frame.cullRect); }
// These let other code read the flag and the rectangle without a call. The rectangle is current
// only while the flag is false, so the flag has to be looked at first.
const bool* const g_FrameCullDirty = &g_Frame.cullDirty;
const int* const g_FrameCullRect = g_Frame.cullRect;
bool GR_Is2DProjection() { return g_Frame.projection2D; }
bool GR_ProjectionIsOrthographic() { return g_Frame.orthographic; }

// With neither g_Version2 nor 3D mode the depth is forced to 0. Otherwise it is clamped, so 20000
// becomes 16000.
void Graphics_SetDepth(float depth) {
    if (!g_Version2 && !g_Frame.mode3D) {
        g_Frame.depth = 0.0f;
        return;
    }
    g_Frame.depth = depth < -16000.0f ? -16000.0f : depth > 16000.0f ? 16000.0f : depth;
}

float Graphics_GetDepth() { return g_Frame.depth; }

bool Graphics_Set3DMode(bool on) {
    if (on != g_Frame.mode3D) {
        // The flush must come before the flags change, so that waiting vertices are still drawn in
        // the old mode.
        GR_Batch_Flush();
        g_Frame.mode3D = on;
        g_Frame.perspective = on;
        // Reads mode3D, so the flag has to be set before this call. The matrices are not rebuilt;
        // that waits for the next view area.
        GR_SetHiddenSurfaceRemoval(on);
    }
    return true;
}

bool Graphics_Is3DMode() { return g_Frame.mode3D; }
// Sets the bare flag, without the flush, the perspective flag or the depth state that
// Graphics_Set3DMode handles.
void Graphics_Set3DModeFlag(bool on) { g_Frame.mode3D = on; }
bool GR_GetPerspective() { return g_Frame.perspective; }
void GR_SetPerspective(bool on) { g_Frame.perspective = on; }

void GR_SetHiddenSurfaceRemoval(bool on) {
    // The wish is kept even outside 3D mode, where depth testing stays off, and is used again when
    // the default states are applied.
    g_Frame.hiddenSurface = on;
    GPUState_SetRenderState(RS_ZENABLE, (g_Frame.mode3D && on) ? 1 : 0);
}

void GR_SetAlphaTest(bool on) {
    if (GR_Device()) GPUState_SetRenderState(RS_ALPHATESTENABLE, on ? 1 : 0);
}
void GR_SetAlphaTestRef(int value) { GPUState_SetRenderState(RS_ALPHAREF, (uint32_t)value); }

// A mode outside 1 to 3, including 0, takes the starting pair 5 and 6.
void GR_SetBlendMode(int mode) {
    int src = 5, dest = 6;
    switch (mode) {
        case 1: src = 5; dest = 2; break;
        case 2: src = 5; dest = 4; break;
        case 3: src = 1; dest = 4; break;
        default: break;
    }
    GR_SetBlendModeExt(src, dest);
}

void GR_SetBlendModeExt(int src, int dest) {
    GPUState_SetRenderState(RS_SRCBLEND, (uint32_t)src);
    GPUState_SetRenderState(RS_DESTBLEND, (uint32_t)dest);
    // The alpha channel gets the same factors as the colour, so a separate alpha blend set earlier
    // does not survive this call.
    GPUState_SetRenderState(RS_SRCBLENDALPHA, (uint32_t)src);
    GPUState_SetRenderState(RS_DESTBLENDALPHA, (uint32_t)dest);
}

void GR_SetColourWriteEnable(bool r, bool g, bool b, bool a) {
    // One bit per channel: red, green and blue without alpha give 1 + 2 + 4 = 7.
    GPUState_SetRenderState(RS_COLORWRITEENABLE, (r ? 1u : 0u) | (g ? 2u : 0u) | (b ? 4u : 0u) | (a ? 8u : 0u));
}

void GR_SetCulling(bool on) { GPUState_SetRenderState(RS_CULLMODE, on ? 2 : 0); }

void GR_SetFog(bool on, uint32_t colour, double start, double end) {
    g_Frame.fogOn = on;
    // The top byte is forced to opaque, whatever the caller passed in it.
    g_Frame.fogColour = (colour & 0xffffffu) | 0xff000000u;
    // Start and end are kept as 16-bit signed numbers, as they always were.
    g_Frame.fogStart = (double)(int16_t)(int32_t)start;
    // Values outside the 16-bit range wrap round: 40000 is kept as -25536.
    g_Frame.fogEnd = (double)(int16_t)(int32_t)end;
    // Colour and distances are kept even when fog is off, but only the switch is sent.
    if (on) {
        GPUState_SetRenderState(RS_FOGENABLE, 1);
        GPUState_SetRenderState(RS_FOGMODE, 3);
        GPUState_SetRenderState(RS_FOGCOLOR, g_Frame.fogColour);
        GPUState_SetRenderStateFloat(RS_FOGSTART, (float)g_Frame.fogStart);
        GPUState_SetRenderStateFloat(RS_FOGEND, (float)g_Frame.fogEnd);
    } else {
        GPUState_SetRenderState(RS_FOGENABLE, 0);
    }
}

void GR_SetLighting(bool on) { GPUState_SetRenderState(RS_LIGHTING, on ? 1 : 0); }
void GR_SetShading(bool smooth) { GPUState_SetRenderState(RS_SHADEMODE, smooth ? 2 : 1); }
void GR_SetZWriteEnable(bool on) { GPUState_SetRenderState(RS_ZWRITEENABLE, on ? 1 : 0); }
void GR_FlushBatch() { GR_Batch_Flush(); }

// Overwrites any setting made for a single stage through GR_SetTextureInterpolationExt.
void GR_SetTextureInterpolation(bool on) {
    for (int stage = 0; stage < 8; ++stage) {
        g_Frame.interpolation[stage] = on;
        GPUState_SetSamplerState(stage, SS_MAGFILTER, on ? 1 : 0);
        GPUState_SetSamplerState(stage, SS_MINFILTER, on ? 1 : 0);
    }
}

void GR_SetTextureInterpolationExt(int stage, bool on) {
    // The stage indexes an array of eight, so anything outside it is ignored.
    if (stage < 0 || stage > 7) return;
    g_Frame.interpolation[stage] = on;
    GPUState_SetSamplerState(stage, SS_MAGFILTER, on ? 1 : 0);
    GPUState_SetSamplerState(stage, SS_MINFILTER, on ? 1 : 0);
}

void GR_SetTextureRepeat(bool on) {
    for (int stage = 0; stage < 8; ++stage) {
        g_Frame.repeat[stage] = on;
        // The sense is reversed here: repeat on writes 0, off writes 1.
        GPUState_SetSamplerState(stage, SS_ADDRESSU, on ? 0 : 1);
        GPUState_SetSamplerState(stage, SS_ADDRESSV, on ? 0 : 1);
    }
}

void GR_SetTextureRepeatExt(int stage, bool on) {
    if (stage < 0 || stage > 7) return;
    g_Frame.repeat[stage] = on;
    GPUState_SetSamplerState(stage, SS_ADDRESSU, on ? 0 : 1);
    GPUState_SetSamplerState(stage, SS_ADDRESSV, on ? 0 : 1);
}

bool GR_GetAlphaTest() { return GPUState_GetRenderState(RS_ALPHATESTENABLE) != 0; }
int GR_GetAlphaTestRef() { return (int)GPUState_GetRenderState(RS_ALPHAREF); }
// Reports stage 0 only; another stage may differ after a call of the per-stage setter.
bool GR_GetTextureInterpolation() { return g_Frame.interpolation[0]; }
bool GR_GetTextureRepeat() { return g_Frame.repeat[0]; }

uint32_t* GR_ReadScreenPixels(int x, int y, int* w, int* h) {
    // Shapes still in the batch have not reached the target yet, and the pixels read would lack
    // them.
    GR_Batch_Flush();
    return GR_D3D_ReadTexturePixels(GR_D3D_ScreenTexture(), x, y, *w, *h);
}

// Reads a block of one pixel. A failed read gives 0, which a caller cannot tell from a pixel whose
// value is 0.
uint32_t GR_GetScreenPixel(int x, int y) {
    int w = 1, h = 1;
    uint32_t* p = GR_ReadScreenPixels(x, y, &w, &h);
    if (!p) return 0;
    uint32_t v = p[0];
    // The buffer belongs to whoever asked for the read and is released with free, so the value is
    // copied out first.
    free(p);
    return v;
}

int GR_WhiteTextureId() { return g_Frame.whiteTexture; }
int64_t GR_PresentTime() { return g_Frame.presentTime; }
