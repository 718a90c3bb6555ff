/*
 * Runs the window's output on one graphics device, with all sizes, flags and timing held in a
 * single record. A frame opens by binding the screen texture as target and closes by flushing the
 * batch; presenting then draws that texture over the back buffer, paces the frame and swaps. A
 * size or mode change is left as a request in the main window's state, and the display reset turns
 * it into a new back buffer and screen texture. A device reported lost after a swap is torn down
 * and replaced on the spot. The swap's measured wait decides whether vertical-blank timing goes on
 * or gives way to the step's sleeping.
 */
#include "graphics/display.h"

#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/timing.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_internal.h"
#include "graphics/matrix.h"
#include "graphics/shader.h"
#include "graphics/surface.h"
#include "graphics/vertex_format.h"
#include "input/input.h"
#include "platform/window.h"

namespace {
// Five sizes that can differ. display* is the system's mode as of the last back buffer setup,
// swap* the size the back buffer was last set up with, and backBuffer* the size asked for, which
// may run ahead of swap* until the next setup. window* is the window's present size and windowed*
// the one remembered for when it is not full screen.
struct DisplayState {
    GraphicsDevice* device = nullptr;
    int displayWidth = 640, displayHeight = 480;
    int backBufferWidth = 640, backBufferHeight = 480;
    int swapWidth = 0, swapHeight = 0;
    int windowWidth = 640, windowHeight = 480;
    int windowedWidth = 640, windowedHeight = 480;
    bool fullscreenApplied = false;   // what the window currently is
    uint32_t flags = 0;
    bool vsync = true;
    int aaLevel = 0;
    uint32_t supportedSamples = 0;
    bool interpolationDefault = false;
    bool keepAspect = false;
    bool errorReported = false;
    bool firstShowPending = true;
    int sceneOpen = 0;
    bool sleepTiming = false;   // timing method 0
    bool sleepFallback = false;
    int targetFrameRate = 60;
    int vblanksPerFrame = 0;
    float refreshRate = 60.0f;
    int monitor = -1;
    // Time at which the last pacing ended, in microseconds; -1 until a first frame has been paced.
    int64_t pacingClock = -1;
    // Running sum of target time less real frame time. Positive means frames have come too soon
    // and the next sleeps longer; negative means they lag. Held within one refresh period either
    // way.
    int64_t pacingError = 0;
    int64_t pacingTime = 0;
    // The last vertical-blank waits (the ring holds 59 of them) and how many of those were late.
    int64_t waitRing[60] = {};
    // Equal indices mean an empty ring, so one of the 60 slots stays unused to tell full from
    // empty.
    int ringWrite = 0, ringRead = 0;
    int lateCount = 0;
};
DisplayState g_Display;

// The old values stay in the ring; equal indices are what empty it. The late count must go to zero
// with them, as it counts entries of the ring.
void ForgetVBlankWaits() {
    g_Display.lateCount = 0;
    g_Display.ringWrite = g_Display.ringRead = 0;
}

// Frames go back to the step's own sleeping until the monitor changes or the window mode is applied.
void RevertToSleepTiming(const char* why) {
    Console_Debug("%s", why);
    g_Display.sleepFallback = true;
    ForgetVBlankWaits();
}

// 60 Hz is assumed where the system reports no rate.
float QueryRefreshRate() {
    PlatformDisplayMode mode;
    if (Platform_GetDisplayMode(&mode) && mode.refreshRate > 0) return (float)mode.refreshRate;
    return 60.0f;
}

void ClearBoundTargetsBlack() {
    const float black[4] = {0, 0, 0, 1};
    g_Display.device->ClearTargets(true, black, true);
}
}  // namespace

namespace {
GraphicsDevice* (*g_MakeDevice)() = nullptr;
}

GraphicsDevice* GR_Device() { return g_Display.device; }
void GR_D3D_SetDeviceMaker(GraphicsDevice* (*make)()) { g_MakeDevice = make; }
// Changes the pointer alone: the previous device is not deleted and no new device generation
// begins.
void GR_SetDevice(GraphicsDevice* device) { g_Display.device = device; }

// The device must not be null: its limits are read without a check. It is stored before the swap
// chain is set up, because that setup stops early when it finds no device, and the built-in
// textures and the batch come after it.
bool GR_D3D_Init(GraphicsDevice* device, int width, int height, uint32_t flags) {
    MainWindowState& w = g_MainWindow;
    if (flags & WINDOW_FLAG_FULLSCREEN) {
        // The size asked for is kept as the one to return to when full screen is left. A size
        // already stored there wins.
        if (w.startWidth < 0) {
            w.startWidth = width;
            w.startHeight = height;
        }
        w.fullscreenRequested = w.fullscreenActive = true;
        g_Display.fullscreenApplied = true;
        int sw = 0, sh = 0;
        Window_GetScreenSize(&sw, &sh);
        // Full screen takes the screen's size; if the system reports none, the caller's size
        // stands.
        if (sw > 0 && sh > 0) {
            width = sw;
            height = sh;
        }
        g_Display.windowWidth = width;
        g_Display.windowHeight = height;
    } else {
        w.fullscreenRequested = w.fullscreenActive = false;
    }
    g_Display.aaLevel = 0;
    g_Display.vsync = (flags & WINDOW_FLAG_VSYNC) != 0;
    g_Display.errorReported = false;
    g_Display.firstShowPending = true;
    g_Display.sceneOpen = 0;
    g_Display.device = device;
    GR_D3D_NewDeviceGeneration();
    GR_D3D_SetupSwapChain(width, height, flags);
    GR_SetMaxTextureSize(device->MaxTextureSide());
    GR_D3D_RecreateBuiltinTextures();
    GR_Batch_Init();
    StateManager_ReleaseAll();
    g_Display.interpolationDefault = (flags & WINDOW_FLAG_INTERPOLATE) != 0;
    g_Display.keepAspect = (flags & WINDOW_FLAG_KEEP_ASPECT) != 0;
    g_Display.supportedSamples = device->SupportedSampleMask();
    g_Display.refreshRate = QueryRefreshRate();
    return true;
}

// The sizes and flags are recorded even without a device. With one, the back buffer is made again,
// bound and cleared to black.
void GR_D3D_SetupSwapChain(int width, int height, uint32_t flags) {
    GraphicsDevice* device = g_Display.device;
    g_Display.flags = flags;
    g_Display.backBufferWidth = g_Display.swapWidth = width;
    g_Display.backBufferHeight = g_Display.swapHeight = height;
    PlatformDisplayMode mode;
    if (Platform_GetDisplayMode(&mode)) {
        g_Display.displayWidth = mode.width;
        g_Display.displayHeight = mode.height;
    }
    if (!device) return;
    g_MainWindow.swapChainResizing = true;
    device->SetupBackBuffer(width, height);
    g_MainWindow.swapChainResizing = false;
    // With no texture bound as target, the clear below reaches the new back buffer, so it starts
    // out black.
    const uint32_t none[4] = {};
    device->SetRenderTargets(none, 0);
    GR_D3D_SetViewport(0, 0, width, height);
    ClearBoundTargetsBlack();
    // The pending size is used up here, so that a later reset does not apply it again.
    g_MainWindow.pendingWidth = g_MainWindow.pendingHeight = -1;
}

// Brings the window, back buffer and screen texture into line with the requested mode and pending
// size. Example: full screen on 1920x1080 with a start size of 640x480 is left. The start size
// becomes the pending one, it differs from the back buffer's 1920x1080, and the window is placed
// at ((1920-640)/2, (1080-480)/2) = (640, 300).
bool GR_D3D_ResetDisplay() {
    MainWindowState& w = g_MainWindow;
    g_Display.sleepFallback = false;
    bool leavingFullscreen = !w.fullscreenRequested && g_Display.fullscreenApplied;
    // The first return to a window uses the size noted at start, unless a size is already pending.
    // Clearing it afterwards keeps later resets from going back to it.
    if (!w.fullscreenRequested && w.startWidth >= 0) {
        if (w.pendingWidth < 0) {
            w.pendingWidth = w.startWidth;
            w.pendingHeight = w.startHeight;
        }
        w.startWidth = w.startHeight = -1;
    }
    bool pending = w.pendingWidth >= 0 && w.pendingHeight >= 0;
    int targetW = pending ? w.pendingWidth : g_Display.backBufferWidth;
    int targetH = pending ? w.pendingHeight : g_Display.backBufferHeight;
    // Must be worked out before the back buffer fields are overwritten below: it compares with the
    // size from before this reset.
    bool sameSize = targetW == g_Display.backBufferWidth && targetH == g_Display.backBufferHeight;
    int sw = 0, sh = 0;
    Window_GetScreenSize(&sw, &sh);

    if (w.fullscreenRequested) {
        if (!g_Display.fullscreenApplied) Window_ApplyFullscreen(true);
        g_Display.fullscreenApplied = true;
        if (sw > 0 && sh > 0) {
            g_Display.backBufferWidth = g_Display.windowWidth = sw;
            g_Display.backBufferHeight = g_Display.windowHeight = sh;
        }
    } else {
        if (leavingFullscreen) Window_ApplyFullscreen(false);
        g_Display.fullscreenApplied = false;
        if (!pending && !sameSize) {
            g_Display.windowWidth = g_Display.windowedWidth;
            g_Display.windowHeight = g_Display.windowedHeight;
        }
    }
    // A size asked for during full screen is only remembered as the windowed size; the back buffer
    // does not take it.
    if (pending) {
        g_Display.windowedWidth = w.pendingWidth;
        g_Display.windowedHeight = w.pendingHeight;
        if (!w.fullscreenRequested) {
            g_Display.backBufferWidth = w.pendingWidth;
            g_Display.backBufferHeight = w.pendingHeight;
        }
    }
    if (w.fullscreenRequested) {
        if (!sameSize) Console_Debug("Resizing fullscreen window...");
        GR_D3D_SetupSwapChain(g_Display.backBufferWidth, g_Display.backBufferHeight, g_Display.flags);
    } else {
        if (!sameSize) {
            if (!pending) {
                targetW = g_Display.windowedWidth;
                targetH = g_Display.windowedHeight;
            }
            g_Display.backBufferWidth = g_Display.windowWidth = targetW;
            g_Display.backBufferHeight = g_Display.windowHeight = targetH;
        }
        GR_D3D_SetupSwapChain(g_Display.backBufferWidth, g_Display.backBufferHeight, g_Display.flags);
        if (!sameSize) {
            Console_Debug("Resizing window...");
            int bw = g_Display.backBufferWidth, bh = g_Display.backBufferHeight;
            // Centred on the screen. A window larger than the screen gets a negative position, so
            // that it overhangs evenly on both sides.
            Window_PlaceClient((sw - bw) / 2, (sh - bh) / 2, bw, bh);
        }
    }
    GR_D3D_CreateScreenTexture();
    GR_SetRenderSize(g_Display.windowWidth, g_Display.windowHeight);
    GR_D3D_ClearTargets(0, 1.0f, 0, 7);
    // The swap chain setup clears these too, but not when there is no device.
    w.pendingWidth = w.pendingHeight = -1;
    return true;
}

// Resizes the window itself to the pending size, outside full screen only. The request is left
// standing, so the back buffer still gets that size at the next display reset.
void Window_ApplyPendingSize() {
    MainWindowState& w = g_MainWindow;
    if (w.fullscreenRequested || w.pendingWidth < 0 || w.pendingHeight < 0 || !Window_Exists()) return;
    Window_ResizeClient(w.pendingWidth, w.pendingHeight);
    GR_SetRenderSize(w.pendingWidth, w.pendingHeight);
}

// Scenes do not nest: a second call while one is open does nothing, and a single end closes it.
void GR_D3D_BeginScene() {
    if (g_Display.sceneOpen || !g_Display.device) return;
    GR_D3D_ResetStages();
    GR_SetRenderTarget(0, GR_D3D_ScreenTexture());
    g_Display.sceneOpen = 1;
}

// What is still batched must be drawn before the batch starts its next frame. The scene is marked
// closed even if the device has gone meanwhile.
void GR_D3D_EndScene() {
    if (!g_Display.sceneOpen) return;
    if (g_Display.device) {
        GR_Batch_Flush();
        GR_Batch_BeginFrame();
    }
    g_Display.sceneOpen = 0;
}

// Returns true only for the call that showed the window; initialising the back end arms it again.
bool Display_ShowWindowOnce() {
    if (!g_Display.firstShowPending) return false;
    int n = (g_Display.flags & WINDOW_FLAG_BORDERLESS) ? 1 : 10;
    for (int i = 0; i < n; ++i) Window_Show();
    g_Display.firstShowPending = false;
    return true;
}

bool GR_D3D_PresentFrame() {
    Display_ShowWindowOnce();
    GR_D3D_BlitScreenToBackBuffer();
    GR_D3D_Present();
    int monitor = Window_GetDisplayIndex();
    // Waits measured on another monitor say nothing about this one, so vertical-blank timing gets
    // a fresh try.
    if (monitor != g_Display.monitor) {
        g_Display.monitor = monitor;
        g_Display.sleepFallback = false;
        ForgetVBlankWaits();
    }
    // A change of more than 1 % is taken; the lower of two nearly equal rates stays.
    float f = QueryRefreshRate();
    float r = g_Display.refreshRate;
    // The larger rate over the smaller, so a rise and a fall are judged alike. With 60 held, a
    // report of 59 gives 1.017 and is taken; with 144 held, 143 gives 1.007 and 144 stays.
    float ratio = f > r ? f / r : r / f;
    if (ratio > 1.01f) g_Display.refreshRate = f;
    return true;
}

// Draws the screen texture over the whole back buffer as one quad. Targets and matrices are put
// back afterwards, since this runs between the program's own drawing.
void GR_D3D_BlitScreenToBackBuffer() {
    DeviceTexture* screen = GR_D3D_ScreenTexture();
    if (!g_Display.device || !screen) return;
    GR_PushRenderTargets();
    // With all four slots empty, drawing goes to the back buffer.
    for (int slot = 0; slot < 4; ++slot) GR_SetRenderTarget(slot, nullptr);
    float saved[3][16], identity[16];
    GR_GetMatrix(MATRIX_WORLD, saved[0]);
    GR_GetMatrix(MATRIX_VIEW, saved[1]);
    GR_GetMatrix(MATRIX_PROJECTION, saved[2]);
    Matrix_SetIdentity(identity);
    GR_SetMatrices(identity, identity, identity);
    // Blending is switched off before the states are saved, so the restore below brings it back as
    // off and the line after it switches it on. Blending is therefore on after the blit, whatever
    // it was before.
    StateManager_SetState(RS_ALPHABLENDENABLE, 0);
    StateManager_SaveStates();
    StateManager_SetState(RS_COLORWRITEENABLE, 15);
    StateManager_SetState(RS_ALPHATESTENABLE, 0);
    StateManager_SetState(RS_CULLMODE, 0);
    StateManager_SetState(RS_ZENABLE, 0);
    // The swap size, not the requested back buffer size: the two can differ until the next swap
    // chain setup.
    GR_D3D_SetViewport(0, 0, g_Display.swapWidth, g_Display.swapHeight);
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, screen, VERTEX_FORMAT_TEXTURED, 4);
    // With identity matrices these positions are already clip space, and -1 to 1 fills the
    // viewport. The texture's top row (v = 0) goes to the top edge (y = 1).
    v[0] = {0, 1, 0xffffffffu, -1, -1, 0};
    v[1] = {0, 0, 0xffffffffu, -1, 1, 0};
    v[2] = {1, 1, 0xffffffffu, 1, -1, 0};
    v[3] = {1, 0, 0xffffffffu, 1, 1, 0};
    // The quad must be drawn while the identity matrices and the states above still hold.
    GR_Batch_Flush();
    GR_SetMatrices(saved[0], saved[1], saved[2]);
    StateManager_RestoreStates();
    StateManager_SetState(RS_ALPHABLENDENABLE, 1);
    GR_D3D_SetViewport(0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight);
    GR_PopRenderTargets();
}

// Under sleep timing the vsync setting picks the swap interval. Under vertical-blank timing
// FramePacing and the vblank count pick it, and the setting is not read.
void GR_D3D_Present() {
    g_Display.pacingTime = 0;
    if (g_MainWindow.displayResetCounter == 1) return;
    int interval;
    bool blankWait = false;
    if (g_Display.sleepTiming || g_Display.sleepFallback) {
        interval = g_Display.vsync ? 1 : 0;
    } else {
        int64_t t0 = Timing_Time();
        bool r = GR_D3D_FramePacing();
        g_Display.pacingTime = Timing_Time() - t0;
        // False from FramePacing means it slept to just ahead of the blank, so the swap waits for
        // it and that wait is measured. A frame already late also swaps at interval 1, but its
        // wait is not counted.
        interval = !r ? 1 : (g_Display.vblanksPerFrame == 0 ? 0 : 1);
        blankWait = !r;
    }
    if (!g_Display.device) return;
    // OpenGL waits for the vertical blank inside the swap of interval 1: that wait is the one the
    // pacing measures.
    int64_t t0 = Timing_Time();
    bool taken = g_Display.device->Present(interval);
    int64_t wait = Timing_Time() - t0;
    // Checked before the wait is noted: a swap on a lost device tells nothing about vertical-blank
    // timing.
    if (g_Display.device->Lost()) {
        GR_D3D_RecreateDevice();
        return;
    }
    if (!blankWait) return;
    g_Display.pacingTime += wait;
    if (!taken)
        RevertToSleepTiming(
            "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
    else
        Display_NoteVBlankWait(wait);
}

// Late means over 1.1 refresh periods: at 60 Hz, 1.1 * 16667, or about 18333 microseconds. A wait
// of 33333, two periods, counts as late. The tenth late one in the ring switches to sleep timing,
// which also empties the ring.
void Display_NoteVBlankWait(int64_t wait) {
    DisplayState& d = g_Display;
    float late = 1.1f * (1000000.0f / (d.refreshRate > 0 ? d.refreshRate : 60.0f));
    int next = (d.ringWrite + 1) % 60;
    // The ring is full: the oldest wait leaves, and its share of the late count with it, before
    // the new one is stored.
    if (next == d.ringRead) {
        if ((float)d.waitRing[d.ringRead] > late) --d.lateCount;
        d.ringRead = (d.ringRead + 1) % 60;
    }
    d.waitRing[d.ringWrite] = wait;
    if ((float)wait > late) ++d.lateCount;
    d.ringWrite = next;
    if (d.lateCount >= 10) RevertToSleepTiming("Vsync wait times out of bounds - reverting to sleep based timing\n");
}

int Display_LateVBlankWaits() { return g_Display.lateCount; }

// Sleeps until shortly before the vertical blank the frame should be shown at. Returns false when
// the following present should wait for that blank and have the wait measured, true when there is
// no blank to wait for or the frame is late. Times are in microseconds.
bool GR_D3D_FramePacing() {
    float rate = g_Display.refreshRate > 0 ? g_Display.refreshRate : 60.0f;
    float P = 1000000.0f / rate;
    int64_t T = (int64_t)(1000000.0f / (float)(g_Display.targetFrameRate > 0 ? g_Display.targetFrameRate : 60));
    int64_t prev = g_Display.pacingClock;
    int64_t now = Timing_Time();
    if (g_Display.pacingClock == -1) g_Display.pacingClock = now;
    bool r = false;
    if (g_MainWindow.displayResetCounter != 1) {
        if (g_Display.vblanksPerFrame <= 0) {
            r = true;
        } else {
            int64_t elapsed = now - g_Display.pacingClock;
            if (elapsed - g_Display.pacingError >= T) {
                r = true;   // already late: present at once
            } else {
                // Wakes 0.9 of a refresh period before the target time and leaves the rest to the
                // swap. Example: 30 frames a second at 60 Hz gives T = 33333 and 0.9 * P = 15000.
                // With 5000 elapsed and no error the sleep is 33333 - 15000 - 5000 = 13333.
                float s = (float)T - 0.9f * P - (float)elapsed + (float)g_Display.pacingError;
                int64_t sleep = (int64_t)s;
                if (sleep < 0) sleep = 0;
                if (sleep > 1000000) sleep = 1000000;
                Timing_Sleep(sleep);
                // The wait for the vertical blank itself is the present that follows.
            }
        }
    }
    int64_t end = Timing_Time();
    g_Display.pacingClock = end;
    // The first frame has no earlier one to be measured against, so it leaves the error alone.
    if (prev == -1) return r;
    // A frame of 20000 against a target of 16666 adds -3334, and the next frame then counts as
    // late that much earlier. The limit of one refresh period keeps a long stall from being
    // followed by a run of hurried frames.
    g_Display.pacingError += (prev - end) + T;
    int64_t limit = (int64_t)P;
    if (g_Display.pacingError >= limit) g_Display.pacingError = limit;
    if (g_Display.pacingError <= -limit) g_Display.pacingError = -limit;
    return r;
}

void GR_D3D_RecreateDevice() {
    GraphicsDevice* old = g_Display.device;
    if (!old) return;
    Console_Debug("Graphics device lost - making it again\n");
    const uint32_t none[4] = {};
    old->SetRenderTargets(none, 0);
    // Surfaces are gone for good; everything else is released while the old device can still take
    // its handles back, and is made again from what the CPU side keeps.
    Surface_FreeAll();
    GR_D3D_FreeBuiltinTextures();
    GR_Batch_FreeAll();
    NativeShader_ReleaseAll();
    VertexBuffer_ReleaseDeviceBuffers();
    GR_D3D_ReleaseAllTextureViews();
    StateManager_ReleaseAll();
    // Deleted only after everything above has handed back its handles. The pointer is then
    // cleared, so that nothing reaches the dead device if no new one can be made.
    delete old;
    g_Display.device = nullptr;
    GR_D3D_NewDeviceGeneration();
    // If this gives null, later calls return at the top, as there is no old device to replace.
    GraphicsDevice* device = g_MakeDevice ? g_MakeDevice() : nullptr;
    // Without a new device every drawing operation finds none and does nothing.
    if (!device) return;
    g_Display.device = device;
    g_Display.errorReported = false;
    g_Display.sceneOpen = 0;
    // The size the lost back buffer really had, not a newer requested one.
    GR_D3D_SetupSwapChain(g_Display.swapWidth, g_Display.swapHeight, g_Display.flags);
    GR_D3D_RecreateBuiltinTextures();
    GR_Batch_Init();
    NativeShader_RecreateAll();
    StateManager_ReleaseAll();
    GPUState_DirtyAll();
}

// Releases in the same spirit as for a lost device: resources first, then the device. A second
// call finds no device and does nothing. Sizes, flags and timing stay until Display_ResetState.
void GR_D3D_Shutdown() {
    if (!g_Display.device) return;
    NativeShader_ReleaseAll();
    VertexBuffer_ReleaseDeviceBuffers();
    GR_D3D_FreeBuiltinTextures();
    GR_Batch_FreeAll();
    StateManager_ReleaseAll();
    const uint32_t none[4] = {};
    g_Display.device->SetRenderTargets(none, 0);
    GR_D3D_ReleaseAllTextureViews();
    delete g_Display.device;
    g_Display.device = nullptr;
    GR_D3D_NewDeviceGeneration();
}

// The level is tested as a bit of the device's sample mask: with a mask of 14, level 4 is kept and
// 16 becomes 0. Before initialising the mask is 0, so any level becomes 0.
void GR_D3D_SetAALevel(int level) {
    g_Display.aaLevel = ((uint32_t)level & g_Display.supportedSamples) ? level : 0;
}
int GR_D3D_GetAALevel() { return g_Display.aaLevel; }
void GR_D3D_SetVsync(bool on) { g_Display.vsync = on; }
bool GR_D3D_ShadersSupported() { return true; }

void GR_D3D_CheckError(int error, const char* call, const char* file, int line) {
    if (error == 0 || g_Display.errorReported) return;
    const char* name = file;
    // Keeps the path from its last separator on, the separator included: "src/a.cpp" gives
    // "/a.cpp". A null path ends up as empty text.
    for (const char* p = file; p && *p; ++p)
        if (*p == '/' || *p == '\\') name = p;
    char text[1024];
    snprintf(text, sizeof text, "OpenGL call failed: error 0x%x\n\nCall: %s at line %d in file %s", (unsigned)error,
             call ? call : "", line, name ? name : "");
    Graphics_ShowMessage(text);
}

int Display_GetWidth() { return g_Display.displayWidth; }
int Display_GetHeight() { return g_Display.displayHeight; }
int Display_GetWindowWidth() { return g_Display.windowWidth; }
int Display_GetWindowHeight() { return g_Display.windowHeight; }

// Only records the sizes. The back buffer keeps its old size until the swap chain is next set up.
void Display_SetWindowSize(int width, int height) {
    g_Display.windowWidth = g_Display.windowedWidth = width;
    g_Display.windowHeight = g_Display.windowedHeight = height;
    g_Display.backBufferWidth = width;
    g_Display.backBufferHeight = height;
}

int Display_GetBackBufferWidth() { return g_Display.backBufferWidth; }
int Display_GetBackBufferHeight() { return g_Display.backBufferHeight; }

// Asked of the system at each call, unlike the width and height above, which date from the last
// swap chain setup. -1 when the mode cannot be had.
int Display_GetColourDepth() {
    PlatformDisplayMode mode;
    return Platform_GetDisplayMode(&mode) ? mode.bitsPerPixel : -1;
}

// The system's figure as it is, without the 60 Hz that pacing assumes when no rate is reported.
int Display_GetFrequency() {
    PlatformDisplayMode mode;
    return Platform_GetDisplayMode(&mode) ? mode.refreshRate : -1;
}

// A replayed frame has the desktop pointer of its recording, as it has the window's mouse.
int Display_GetMouseX() {
    if (IO_PlayingBack()) return IO_GetStepInput().cursorScreenX;
    int x, y;
    Platform_GetGlobalMouse(&x, &y);
    return x;
}

int Display_GetMouseY() {
    if (IO_PlayingBack()) return IO_GetStepInput().cursorScreenY;
    int x, y;
    Platform_GetGlobalMouse(&x, &y);
    return y;
}

bool Display_SetAll(int width, int height, int frequency, int bits) {
    return Platform_SetDisplayMode(width, height, frequency, bits);
}
// This and the other single-part setters pass 0 for the parts the caller did not name.
bool Display_SetSize(int width, int height) { return Platform_SetDisplayMode(width, height, 0, 0); }
bool Display_SetFrequency(int frequency) { return Platform_SetDisplayMode(0, 0, frequency, 0); }
bool Display_SetColourDepth(int bits) { return Platform_SetDisplayMode(0, 0, 0, bits); }
bool Display_TestAll(int width, int height, int frequency, int bits) {
    return Platform_HasDisplayMode(width, height, frequency, bits);
}

void Display_SetMousePosition(int x, int y) {
    // An inactive window leaves the pointer alone, so the program does not pull it away from
    // whatever the user is doing elsewhere.
    if (g_MainWindow.active) Platform_WarpMouseGlobal(x, y);
}

void Display_PrepareForDialog() {}
void Display_ShutdownHook() {}
void GR_D3D_PostInitHook() {}
void GR_D3D_ResetHook() {}

// Full screen shows the whole picture at its own shape on a display of any other: the option
// only decides how a window of another shape shows it.
bool Display_KeepAspectRatio() { return g_Display.keepAspect || g_Display.fullscreenApplied; }
bool Display_InterpolationDefault() { return g_Display.interpolationDefault; }
uint32_t Display_WindowFlags() { return g_Display.flags; }

void Display_SetTargetFrameRate(int framesPerSecond) { g_Display.targetFrameRate = framesPerSecond; }
int Display_GetTargetFrameRate() { return g_Display.targetFrameRate; }
// Zero turns off the wait for the blank under vertical-blank timing. A positive count turns it on,
// but its size does not alter the pacing here.
void Display_SetVBlanksPerFrame(int count) { g_Display.vblanksPerFrame = count; }
float Display_GetRefreshRate() { return g_Display.refreshRate; }
bool Display_SleepFallback() { return g_Display.sleepFallback; }
bool Display_VsyncRequested() { return g_Display.vsync; }
// The method chosen, even while the fallback has frames sleeping instead; Display_SleepFallback
// tells that.
int Display_GetTimingMethod() { return g_Display.sleepTiming ? 0 : 1; }

// Any value other than 0 or 1 leaves the method as it is.
void Display_SetTimingMethod(int method) {
    if (method == 0) g_Display.sleepTiming = true;
    else if (method == 1) g_Display.sleepTiming = false;
}

int64_t Display_PacingTime() { return g_Display.pacingTime; }

// Drops the device pointer without deleting the device, so GR_D3D_Shutdown has to come first. The
// device maker is held outside this record and stays set.
void Display_ResetState() { g_Display = DisplayState{}; }

int Window_GetWindowedWidth() { return g_Display.windowedWidth; }
int Window_GetWindowedHeight() { return g_Display.windowedHeight; }
void Window_SetWindowedSize(int width, int height) {
    g_Display.windowedWidth = width;
    g_Display.windowedHeight = height;
}
