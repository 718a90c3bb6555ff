// Where the room lands in the window and back: the application surface's state and its place in the
// back buffer, the per-frame records of the views drawn, and the mapping of window points (mouse
// positions) into room points through the view under them, and of room points into window pixels.
#pragma once
#include <cstdint>

// ---- The application surface ----
struct AppSurfaceState {
    bool enabled = true;       // application_surface_enable
    bool drawEnabled = true;   // application_surface_draw_enable: copied to the window each frame
    bool inUse = true;         // enabled, as sampled at the start of the frame
    int32_t width = -1, height = -1;
    int32_t savedWidth = -1, savedHeight = -1;
};
extern AppSurfaceState g_AppSurface;
// Start-up and exit: none, size -1, drawn; reading the header then gives the size.
void AppSurface_Reset();
void AppSurface_SetSize(int width, int height);
// application_surface_enable: keeps the current size to restore when enabled again.
void AppSurface_Enable(bool on);

// The rectangle (left, top, right, bottom) a sw x sh surface takes in a W x H back buffer.
void AppSurface_PlaceRect(int backWidth, int backHeight, int surfaceWidth, int surfaceHeight, bool keepAspect,
                          bool inUse, int* out4);
// The same for the application surface in the current back buffer.
void GR_GetApplicationSurfaceRect(int* left, int* top, int* right, int* bottom);

// ---- View records ----
struct ViewPortRecord {
    bool inUse = false;
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float portX = 0, portY = 0, portWidth = 0, portHeight = 0;
    float angle = 0;
    int32_t surfaceId = -1;
    int32_t cameraId = -1;
};
constexpr int VIEWPORT_RECORDS = 32;
void ViewPort_Record(int index, float portX, float portY, float portWidth, float portHeight, float viewX, float viewY,
                     float viewWidth, float viewHeight, float angle, int surfaceId, int cameraId);
void ViewPort_Clear(int index);
const ViewPortRecord* ViewPort_Get(int index);
// View ports are multiplied by these to fit the application surface (1 outside the view loop).
void ViewPorts_SetScale(float sx, float sy);
void ViewPorts_GetScale(float* sx, float* sy);
// At builtin registration: the application surface on and in use, no view records.
void Window_InitState();

// What the mapping needs of the room and the cameras, filled in by the room drawing.
struct ViewMappingServices {
    bool (*roomExists)();
    void (*roomSize)(int* width, int* height);
    bool (*viewVisible)(int view);
    // The camera's inverse view-projection (rebuilt first when stale), or null for none.
    const float* (*cameraInverseViewProj)(int cameraId);
    // The camera's view-projection, or null for none.
    const float* (*cameraViewProj)(int cameraId);
    // The view being drawn (0 outside the view loop).
    int (*currentView)();
};
void ViewMapping_SetServices(const ViewMappingServices* services);

// ---- Mapping ----
// False (outputs untouched) for a record not in use or with an empty port.
bool View_WindowToRoom(int view, int windowX, int windowY, int* roomX, int* roomY);
void View_RoomToWindow(int view, float roomX, float roomY, int* windowX, int* windowY);
// The same through the view being drawn (view 0 outside the view loop).
void View_RoomToWindowCurrent(float roomX, float roomY, int* windowX, int* windowY);
int Window_FindView(int windowX, int windowY);
void Window_PointToRoom(int windowX, int windowY, int* roomX, int* roomY);
// Mouse devices 0..9; others give (0, 0).
void Mouse_GetRoomPosition(int device, int* x, int* y);
int Mouse_GetRoomX(int device);
int Mouse_GetRoomY(int device);
// Through one view; 0 when that view maps nothing.
int View_GetMouseX(int view);
int View_GetMouseY(int view);
