#include "graphics/window_mapping.h"

#include <cmath>

#include "core/game_data.h"
#include "graphics/display.h"
#include "input/input.h"
#include "platform/window.h"

AppSurfaceState g_AppSurface;

namespace {
ViewPortRecord g_records[VIEWPORT_RECORDS];
int g_recordCount = 0;
float g_scaleX = 1, g_scaleY = 1;
ViewMappingServices g_services{};

bool RoomExists() { return g_services.roomExists && g_services.roomExists(); }

// Round to nearest with ties to even, as the mapping's results are rounded.
int RoundEven(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return (int)std::nearbyint(v);
}

int Trunc(float v) { return std::isfinite(v) && std::fabs(v) < 2147483647.0f ? (int)v : 0; }

bool Qualifies(int view) {
    const ViewPortRecord& r = g_records[view];
    return r.inUse && r.surfaceId == -1 && (!g_services.viewVisible || g_services.viewVisible(view));
}

// Window point to application-surface units.
void WindowToSurface(int wx, int wy, float* px, float* py) {
    int rect[4];
    GR_GetApplicationSurfaceRect(&rect[0], &rect[1], &rect[2], &rect[3]);
    float ww = (float)Display_GetBackBufferWidth(), wh = (float)Display_GetBackBufferHeight();
    float sw = (float)g_AppSurface.width, sh = (float)g_AppSurface.height;
    float dw = ww - 2.0f * (float)rect[0], dh = wh - 2.0f * (float)rect[1];
    *px = (float)Trunc(dw != 0 ? sw / dw / g_scaleX * (float)(wx - rect[0]) : 0.0f);
    *py = (float)Trunc(dh != 0 ? sh / dh / g_scaleY * (float)(wy - rect[1]) : 0.0f);
}

// The step's device positions: the frame's latched mouse, never the window's newer one.
int MouseWindowX(int device) { return IO_GetDeviceMouseX(device); }
int MouseWindowY(int device) { return IO_GetDeviceMouseY(device); }
}  // namespace

void AppSurface_Reset() { g_AppSurface = AppSurfaceState{}; }

void AppSurface_SetSize(int width, int height) {
    g_AppSurface.width = width;
    g_AppSurface.height = height;
}

void AppSurface_Enable(bool on) {
    if (g_AppSurface.enabled) {
        g_AppSurface.savedWidth = g_AppSurface.width;
        g_AppSurface.savedHeight = g_AppSurface.height;
    }
    g_AppSurface.enabled = on;
}

void AppSurface_PlaceRect(int backWidth, int backHeight, int surfaceWidth, int surfaceHeight, bool keepAspect,
                          bool inUse, int* out) {
    out[0] = out[1] = 0;
    if (!keepAspect || !inUse || surfaceWidth <= 0 || surfaceHeight <= 0) {
        out[2] = backWidth;
        out[3] = backHeight;
        return;
    }
    float a = (float)surfaceWidth / (float)surfaceHeight;
    float W = (float)backWidth, H = (float)backHeight;
    if (H > W / a) {
        float drawn = (float)surfaceHeight / (float)surfaceWidth * W;
        out[1] = Trunc((H - drawn) * 0.5f);
        out[2] = Trunc(W);
        out[3] = Trunc((float)out[1] + drawn);
    } else {
        float drawn = H * a;
        out[0] = Trunc((W - drawn) * 0.5f);
        out[2] = Trunc((float)out[0] + drawn);
        out[3] = Trunc(H);
    }
}

void GR_GetApplicationSurfaceRect(int* left, int* top, int* right, int* bottom) {
    int r[4];
    AppSurface_PlaceRect(Display_GetBackBufferWidth(), Display_GetBackBufferHeight(), g_AppSurface.width,
                         g_AppSurface.height, Display_KeepAspectRatio(), g_AppSurface.inUse, r);
    *left = r[0];
    *top = r[1];
    *right = r[2];
    *bottom = r[3];
}

void ViewPort_Record(int index, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
                     float viewWidth, float viewHeight, float angle, int surfaceId, int cameraId) {
    if (index < 0 || index >= VIEWPORT_RECORDS) return;
    ViewPortRecord& r = g_records[index];
    if (!r.inUse) ++g_recordCount;
    r = ViewPortRecord{true, viewX, viewY, viewWidth, viewHeight, portX, portY, portWidth, portHeight, angle,
                       surfaceId, cameraId};
}

void ViewPort_Clear(int index) {
    if (index < 0 || index >= VIEWPORT_RECORDS) return;
    if (g_records[index].inUse) --g_recordCount;
    g_records[index].inUse = false;
}

const ViewPortRecord* ViewPort_Get(int index) {
    return index >= 0 && index < VIEWPORT_RECORDS ? &g_records[index] : nullptr;
}

void ViewPorts_SetScale(float sx, float sy) {
    g_scaleX = sx;
    g_scaleY = sy;
}

void ViewPorts_GetScale(float* sx, float* sy) {
    *sx = g_scaleX;
    *sy = g_scaleY;
}

void Window_InitState() {
    g_AppSurface.enabled = true;
    g_AppSurface.inUse = true;
    for (ViewPortRecord& r : g_records) r = ViewPortRecord{};
    g_recordCount = 0;
    g_scaleX = g_scaleY = 1;
}

void ViewMapping_SetServices(const ViewMappingServices* services) {
    g_services = services ? *services : ViewMappingServices{};
}

bool View_WindowToRoom(int view, int wx, int wy, int* roomX, int* roomY) {
    if (view < 0 || view >= VIEWPORT_RECORDS) return false;
    const ViewPortRecord& r = g_records[view];
    if (!r.inUse || r.portWidth == 0 || r.portHeight == 0) return false;
    float px, py;
    WindowToSurface(wx, wy, &px, &py);
    float x = px - (float)Trunc(r.portX), y = py - (float)Trunc(r.portY);
    *roomX = Trunc(x);
    *roomY = Trunc(y);
    if (g_Version2) {
        const float* M = g_services.cameraInverseViewProj ? g_services.cameraInverseViewProj(r.cameraId) : nullptr;
        if (!M) return true;
        float nx = x / r.portWidth * 2.0f - 1.0f, ny = y / r.portHeight * 2.0f - 1.0f;
        *roomX = Trunc(M[4] * ny + M[0] * nx + M[12] + 0.5f);
        *roomY = Trunc(M[5] * ny + M[1] * nx + M[13] + 0.5f);
        return true;
    }
    float fx = x * r.viewWidth / r.portWidth, fy = y * r.viewHeight / r.portHeight;
    if (std::fabs(r.angle) < 0.0001f) {
        *roomX = RoundEven((double)(r.viewX + fx));
        *roomY = RoundEven((double)(r.viewY + fy));
        return true;
    }
    double t = (double)r.angle * -3.14159265358979 / 180.0;
    double hw = r.viewWidth * 0.5, hh = r.viewHeight * 0.5, u = fx - hw, v = fy - hh;
    *roomX = RoundEven(std::cos(t) * u + (r.viewX + hw) + std::sin(t) * v);
    *roomY = RoundEven((r.viewY + hh) - std::sin(t) * u + std::cos(t) * v);
    return true;
}

void View_RoomToWindow(int view, float rx, float ry, int* wx, int* wy) {
    *wx = RoundEven(rx);
    *wy = RoundEven(ry);
    if (view < 0 || view >= VIEWPORT_RECORDS) return;
    const ViewPortRecord& r = g_records[view];
    if (!r.inUse || r.viewWidth == 0 || r.viewHeight == 0) return;
    if (g_Version2) {
        const float* M = g_services.cameraViewProj ? g_services.cameraViewProj(r.cameraId) : nullptr;
        if (!M) return;
        float X = M[0] * rx + M[4] * ry + M[12], Y = M[1] * rx + M[5] * ry + M[13], W = M[3] * rx + M[7] * ry + M[15];
        if (W == 0) return;
        *wx = Trunc((X / W * 0.5f + 0.5f) * r.portWidth + r.portX);
        *wy = Trunc((Y / W * 0.5f + 0.5f) * r.portHeight + r.portY);
        return;
    }
    double u = (rx - r.viewX) * r.portWidth / r.viewWidth, v = (ry - r.viewY) * r.portHeight / r.viewHeight;
    if (std::fabs(r.angle) < 0.01f) {
        *wx = RoundEven(r.portX + u);
        *wy = RoundEven(r.portY + v);
        return;
    }
    double t = (double)r.angle * 3.14159265358979 / 180.0;
    double hw = r.portWidth * 0.5, hh = r.portHeight * 0.5, u2 = u - hw, v2 = v - hh;
    *wx = RoundEven(std::cos(t) * u2 + (r.portX + hw) + std::sin(t) * v2);
    *wy = RoundEven((r.portY + hh) - std::sin(t) * u2 + std::cos(t) * v2);
}

void View_RoomToWindowCurrent(float rx, float ry, int* wx, int* wy) {
    View_RoomToWindow(g_services.currentView ? g_services.currentView() : 0, rx, ry, wx, wy);
}

namespace {
// Whether the point lies in the view: its port (version 2) or its view area (legacy).
bool PointInView(int view, int wx, int wy, int rx, int ry) {
    const ViewPortRecord& r = g_records[view];
    if (g_Version2) {
        float px, py;
        WindowToSurface(wx, wy, &px, &py);
        return r.portX <= px && px < r.portX + r.portWidth && r.portY <= py && py < r.portY + r.portHeight;
    }
    return r.viewX <= (float)rx && (float)rx < r.viewX + r.viewWidth && r.viewY <= (float)ry &&
           (float)ry < r.viewY + r.viewHeight;
}
}  // namespace

int Window_FindView(int wx, int wy) {
    if (!RoomExists()) return -1;
    for (int v = VIEWPORT_RECORDS - 1; v >= 0; --v) {
        if (!Qualifies(v)) continue;
        int rx = 0, ry = 0;
        View_WindowToRoom(v, wx, wy, &rx, &ry);
        if (PointInView(v, wx, wy, rx, ry)) return v;
    }
    return -1;
}

void Window_PointToRoom(int wx, int wy, int* roomX, int* roomY) {
    bool any = false;
    if (RoomExists()) {
        // The higher view wins where views overlap; outside every view the lowest one tried maps.
        for (int v = VIEWPORT_RECORDS - 1; v >= 0; --v) {
            if (!Qualifies(v)) continue;
            any = true;
            View_WindowToRoom(v, wx, wy, roomX, roomY);
            if (PointInView(v, wx, wy, *roomX, *roomY)) return;
        }
    }
    if (any) return;
    int rect[4];
    GR_GetApplicationSurfaceRect(&rect[0], &rect[1], &rect[2], &rect[3]);
    float fx = 1, fy = 1;
    if (RoomExists() && g_services.roomSize) {
        int w = 0, h = 0;
        g_services.roomSize(&w, &h);
        float dw = (float)(Display_GetBackBufferWidth() - 2 * rect[0]), dh = (float)(Display_GetBackBufferHeight() - 2 * rect[1]);
        fx = dw != 0 ? (float)w / dw : 1;
        fy = dh != 0 ? (float)h / dh : 1;
    }
    *roomX = Trunc((float)(wx - rect[0]) * fx);
    *roomY = Trunc((float)(wy - rect[1]) * fy);
}

void Mouse_GetRoomPosition(int device, int* x, int* y) {
    if (device < 0 || device > 9) {
        *x = *y = 0;
        return;
    }
    int wx = MouseWindowX(device), wy = MouseWindowY(device);
    if (RoomExists()) {
        *x = 0;
        *y = 0;
        Window_PointToRoom(wx, wy, x, y);
    } else {
        *x = wx;
        *y = wy;
    }
}

int Mouse_GetRoomX(int device) {
    int x, y;
    Mouse_GetRoomPosition(device, &x, &y);
    return x;
}

int Mouse_GetRoomY(int device) {
    int x, y;
    Mouse_GetRoomPosition(device, &x, &y);
    return y;
}

int View_GetMouseX(int view) {
    int x = 0, y = 0;
    View_WindowToRoom(view, MouseWindowX(0), MouseWindowY(0), &x, &y);
    return x;
}

int View_GetMouseY(int view) {
    int x = 0, y = 0;
    View_WindowToRoom(view, MouseWindowX(0), MouseWindowY(0), &x, &y);
    return y;
}
