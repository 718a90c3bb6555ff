// Start, frame and shut-down of the graphics layer as the main loop sees them.
#include <cstdio>

#include "core/console.h"
#include "core/runtime_error.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/display.h"
#include "graphics/frame.h"
#include "graphics/gl/gl_device.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics.h"
#include "core/timing.h"
#include "graphics/graphics_internal.h"
#include "graphics/null/recording_device.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"
#include "net/debug_overlay.h"
#include "platform/window.h"

namespace {
// True only between a completed start and the next shut-down. While it is false both frame calls
// return at once.
bool g_Started = false;
}  // namespace

void Graphics_ShowMessage(const char* text) {
    fprintf(stderr, "%s\n", text);
    Console_Debug("%s\n", text);
}

void Graphics_ReportError(const char* text) { RuntimeError_Report(text, false); }

// Starting twice is a restart: the running layer is shut down first. False means nothing is left
// started, and g_Started is set only after GR_InitDisplay has succeeded.
bool Graphics_Init(int width, int height, uint32_t headerFlags, bool headless, const int* displayMode) {
    if (g_Started) Graphics_Shutdown();
    GraphicsDevice* device = nullptr;
    if (headless) {
        Display_SetWindowSize(width, height);
        GR_D3D_SetDeviceMaker([]() -> GraphicsDevice* { return new RecordingDevice(); });
        device = new RecordingDevice();
    } else {
        // The maker asks for the window's handle when it is called, not here, since the window is
        // made only on the next line.
        GR_D3D_SetDeviceMaker([] { return GLDevice_Create(Window_GetNativeHandle()); });
        if (!Window_Create(width, height, headerFlags)) return false;
        // A mode the display does not have leaves the display as it is; the start goes on.
        if (displayMode) Display_SetAll(displayMode[0], displayMode[1], displayMode[2], displayMode[3]);
        // The client size is read back after the window and the display mode are set, so the
        // display gets the size really obtained, not the one asked for.
        Display_SetWindowSize(Window_GetClientWidth(), Window_GetClientHeight());
        device = GLDevice_Create(Window_GetNativeHandle());
        if (!device) {
            fprintf(stderr, "No OpenGL 3.3 core device could be made for the window\n");
            Window_Destroy();
            return false;
        }
    }
    Console_Verbose("GR_D3D_Init()\n");
    if (!GR_InitDisplay(device, width, height, headerFlags)) {
        GR_Shutdown();
        Window_Destroy();
        return false;
    }
    g_Started = true;
    // The frame's fine wait keeps the window answering.
    Timing_SetMessagePump(Platform_ProcessMessages);
    return true;
}

// The reset counter spreads a size change over frames. From 3, two frames apply the pending size
// (3 to 2, 2 to 1) and the third resets the display and stores 0.
void Graphics_BeginFrame() {
    if (!g_Started) return;
    Platform_ProcessMessages();
    MainWindowState& w = g_MainWindow;
    if (w.displayResetCounter > 1) {
        GR_ApplyPendingSize();
        --w.displayResetCounter;
    } else if (w.displayResetCounter == 1) {
        GR_ResetDisplay();
        w.displayResetCounter = 0;
    }
    GR_BeginFrame();
    GPUState_DirtyAll();
}

void Graphics_EndFrame(bool present) {
    if (!g_Started) return;
    GR_EndFrame(present);
}

// The message pump goes first, because the window it serves is destroyed below. The texture table
// is shut down while the device still exists. The other steps run even when no device was made.
void Graphics_Shutdown() {
    Timing_SetMessagePump(nullptr);
    DebugOverlay_Shutdown();
    if (GR_Device()) {
        TextureTable_Shutdown();
        GR_Shutdown();
    }
    TextureChunks_Reset();
    DeviceTextures_FreeAll();
    TextureTable_Reset();
    Window_Destroy();
    Window_ResetState();
    Display_ResetState();
    g_Started = false;
}

void Graphics_SetFrameTiming(int framesPerSecond, int vblanksPerFrame) {
    Display_SetTargetFrameRate(framesPerSecond);
    Display_SetVBlanksPerFrame(vblanksPerFrame);
}

bool Graphics_QuitRequested() { return Window_QuitRequested(); }
