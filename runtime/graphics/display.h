// The bottom of the graphics back end: the device, the window's back buffer, the
// screen texture blit, presentation and frame pacing, and the display queries behind
// the display_* builtins.
#pragma once
#include <cstdint>

class GraphicsDevice;

// Window flag bits read by the display.
enum WindowFlags : uint32_t {
    WINDOW_FLAG_FULLSCREEN = 0x1,
    WINDOW_FLAG_VSYNC = 0x2,
    WINDOW_FLAG_INTERPOLATE = 0x8,
    WINDOW_FLAG_KEEP_ASPECT = 0x10,
    WINDOW_FLAG_SHOW_CURSOR = 0x20,
    WINDOW_FLAG_RESIZABLE = 0x40,
    WINDOW_FLAG_BORDERLESS = 0x4000,
};

// Starts the back end on the given device (the display takes ownership).
bool GR_D3D_Init(GraphicsDevice* device, int width, int height, uint32_t flags);
void GR_D3D_SetupSwapChain(int width, int height, uint32_t flags);
bool GR_D3D_ResetDisplay();
void Window_ApplyPendingSize();
void GR_D3D_BeginScene();
void GR_D3D_EndScene();
bool GR_D3D_PresentFrame();
void GR_D3D_Present();
bool GR_D3D_FramePacing();
// Makes everything device-bound again on a new device after the old one was lost; surfaces do not
// come back. The maker gives the new device (null when none can be made).
void GR_D3D_RecreateDevice();
void GR_D3D_SetDeviceMaker(GraphicsDevice* (*make)());
void GR_D3D_Shutdown();
void GR_D3D_SetAALevel(int level);
int GR_D3D_GetAALevel();
void GR_D3D_SetVsync(bool on);
bool GR_D3D_ShadersSupported();
bool Display_ShowWindowOnce();
void GR_D3D_BlitScreenToBackBuffer();
// Reports a failed device call once per device; text names the call.
void GR_D3D_CheckError(int error, const char* call, const char* file, int line);

int Display_GetWidth();
int Display_GetHeight();
int Display_GetWindowWidth();
// The size the window takes when it is not full screen.
int Window_GetWindowedWidth();
int Window_GetWindowedHeight();
void Window_SetWindowedSize(int width, int height);
int Display_GetWindowHeight();
void Display_SetWindowSize(int width, int height);
int Display_GetBackBufferWidth();
int Display_GetBackBufferHeight();
int Display_GetColourDepth();
int Display_GetFrequency();
int Display_GetMouseX();
int Display_GetMouseY();
bool Display_SetAll(int width, int height, int frequency, int bits);
bool Display_SetSize(int width, int height);
bool Display_SetFrequency(int frequency);
bool Display_SetColourDepth(int bits);
bool Display_TestAll(int width, int height, int frequency, int bits);
void Display_SetMousePosition(int x, int y);
void Display_PrepareForDialog();
void Display_ShutdownHook();
void GR_D3D_PostInitHook();
void GR_D3D_ResetHook();

bool Display_KeepAspectRatio();
bool Display_InterpolationDefault();
uint32_t Display_WindowFlags();

// Frame timing the main step sets before each frame.
void Display_SetTargetFrameRate(int framesPerSecond);
int Display_GetTargetFrameRate();
void Display_SetVBlanksPerFrame(int count);
float Display_GetRefreshRate();
bool Display_SleepFallback();
bool Display_VsyncRequested();
// A present's wait for the vertical blank, in microseconds: the last 59 are kept, and when 10 of
// them took over 1.1 refresh periods the frames go back to sleep-based timing.
void Display_NoteVBlankWait(int64_t wait);
int Display_LateVBlankWaits();
// 0 sleep-based timing, 1 vertical-blank timing.
int Display_GetTimingMethod();
void Display_SetTimingMethod(int method);
int64_t Display_PacingTime();
// Back to the start values (after shut-down, before a new start).
void Display_ResetState();
