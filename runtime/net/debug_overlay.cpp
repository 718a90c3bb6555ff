// The debug overlay pass and the timing markers.
#include "net/debug_overlay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "assets/font.h"
#include "audio/audio.h"
#include "core/game_data.h"
#include "core/options.h"
#include "core/room.h"
#include "core/runner.h"
#include "core/timing.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/display.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/texture.h"
#include "input/input.h"
#include "net/debug_link.h"

namespace {

// One timed span. The name is kept as a pointer, not copied, so it must outlive the frame. Times
// come from Now() and are treated as microseconds when the frame rate is worked out.
struct TimingMarker {
    uint64_t start, end;
    uint32_t colour;
    const char* name;
};

// A target cell on a 10 by 10 grid over the render area, with columns and rows 0 to 9. The
// tolerance is in cells and applies to each axis separately.
struct Tap {
    uint8_t column, row, tolerance, unused;
};
// The banner appears after the first sequence; its toggles after the second.
const Tap kBannerTaps[] = {{0, 0, 1, 0}, {9, 0, 1, 0}, {0, 9, 1, 0}, {9, 9, 1, 0},
                           {0, 0, 1, 0}, {9, 0, 1, 0}, {0, 9, 1, 0}};
const Tap kToggleTaps[] = {{0, 0, 1, 0}, {0, 0, 1, 0}, {9, 9, 1, 0}, {9, 9, 1, 0},
                           {0, 0, 1, 0}, {0, 0, 1, 0}, {9, 9, 1, 0}, {9, 9, 1, 0}};

// The stack holds indices into markers, not markers: popping closes a span but leaves it in the
// array to be drawn. The span at index 0 is the frame's "Total", pushed by
// TimingMarker_BeginFrame.
struct OverlayState {
    TimingMarker markers[TIMING_MARKER_MAX];
    int markerCount = 0;
    int stack[TIMING_MARKER_MAX];
    int top = 0;
    bool frameBegun = false;
    uint64_t frameStart = 0;
    CFontTZ* font = nullptr;
    float timeScale = TIMING_BAR_SPAN;
    int tapProgress = 0;
    float frameRate = 0;
    int presented = 0;
    int textureBinds = 0, batches = 0;
    // Saved by the window-pixel set-up.
    uint32_t savedStates[4] = {};
    float savedView[16] = {}, savedProjection[16] = {};
    int savedViewport[4] = {};
};
OverlayState g_O;
const int kSavedStates[4] = {RS_ZENABLE, RS_CULLMODE, RS_LIGHTING, RS_FOGENABLE};

int64_t DefaultClock() { return (int64_t)Timing_Time(); }
DebugOverlayClock g_clock = DefaultClock;
uint64_t Now() { return (uint64_t)g_clock(); }

// Made on first use, so a text call after DebugOverlay_Shutdown creates the font again.
CFontTZ* Font() {
    if (!g_O.font) g_O.font = Font_CreateDefault(true);
    return g_O.font;
}

// Characters outside 32 to 136, and those without a glyph, have no width, so measuring and drawing
// skip them alike.
int GlyphWidth(uint32_t c) {
    CFontTZ* font = Font();
    if (!font || c < 32 || c > 136) return 0;
    FontGlyph* g = font->FindGlyph(c);
    return g ? g->shift : 0;
}

// One line of overlay text at (x, y); the horizontal advance.
float DrawText(float x, float y, uint32_t colour, const char* text) {
    CFontTZ* font = Font();
    // Text starts on a whole pixel; the advance returned is measured from this truncated start,
    // not from the x passed in.
    float start = std::trunc(x);
    x = start;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        uint32_t c = *p;
        if (c == '\t') {
            x = DebugOverlay_TabStop(x);
            continue;
        }
        if (c < 32 || c > 136) continue;
        // A space draws nothing but still advances below.
        if (c > 32 && font) {
            const uint32_t one[2] = {c, 0};
            // The top byte of the colour becomes the alpha, so 0x80 there gives 128 / 255, about
            // 0.5.
            font->Draw(x, y, one, colour & 0xffffffu, (float)(colour >> 24) / 255.0f);
        }
        x += (float)GlyphWidth(c);
    }
    return x - start;
}

void VFormat(char* out, size_t size, const char* format, va_list args) {
    vsnprintf(out, size, format, args);
}

void DrawTimingBar(int width) {
    if (Debug_IsPaused() || g_O.markerCount == 0) return;
    DeviceTexture* white = GR_Texture_GetHandle(GR_WhiteTextureId());
    float w = (float)width, scale = g_O.timeScale;
    for (int i = 0; i < g_O.markerCount; ++i) {
        const TimingMarker& m = g_O.markers[i];
        // The unsigned difference is read as signed, so a time before the frame start gives a
        // small negative x and not a huge one. A span that starts a quarter of timeScale into the
        // frame begins at a quarter of the width.
        float x1 = (float)(int64_t)(m.start - g_O.frameStart) / scale * w;
        float x2 = (float)(int64_t)(m.end - g_O.frameStart) / scale * w;
        VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, white, VERTEX_FORMAT_TEXTURED, 4);
        if (!v) return;
        v[0] = VertexTextured{0, 0, m.colour, x1, 20, 0.5f};
        v[1] = VertexTextured{0, 0, m.colour, x1, 10, 0.5f};
        v[2] = VertexTextured{0, 0, m.colour, x2, 20, 0.5f};
        v[3] = VertexTextured{0, 0, m.colour, x2, 10, 0.5f};
        // Each quad is a strip of its own.
        GR_Batch_Flush();
    }
    // Five vertical ticks of two vertices each. They stay in the batch until a later flush, at the
    // latest the one in DebugOverlay_RestoreState.
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_LINELIST, white, VERTEX_FORMAT_TEXTURED, 10);
    if (!v) return;
    // Whole-number division: a width of 1366 gives 341, so the last tick stands at 1364.
    int quarter = width / 4;
    for (int k = 0; k <= 4; ++k) {
        float x = (float)(k * quarter);
        v[2 * k] = VertexTextured{0, 0, 0xffffffffu, x, 8, 0.4f};
        v[2 * k + 1] = VertexTextured{0, 0, 0xffffffffu, x, 20, 0.4f};
    }
}

void DrawBanner(int width) {
    float w = (float)width;
    DebugOverlay_DrawRect(0, 0, w, 100, 0xC0000000u);
    DebugOverlay_TextCentred(40, w, 0xffffffffu, "Wexo Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908", ' ');
    if (g_Header.displayName && g_Header.displayName[0])
        DebugOverlay_TextCentred(54, w, 0xffffffffu, "Game : %s v%d.%d", g_Header.displayName, g_Options.versionMajor,
                                 g_Options.versionMinor);
    // This label and the two toggle labels below are hit-tested by fixed coordinates in
    // DebugOverlay_Click; move them together.
    DebugOverlay_Text(w - 80, 80, 0xffffffffu, "CLOSE");
    int flags = g_Runner.debugFlags;
    if (flags & DEBUG_OVERLAY_TOGGLES) {
        DebugOverlay_Text(10, 10, 0xffffffffu, (flags & DEBUG_OVERLAY_FPS) ? "FPS : ON" : "FPS : OFF");
        DebugOverlay_Text(10, 30, 0xffffffffu, (flags & DEBUG_OVERLAY_AUDIO) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}

// A release of the left button on the first mouse, at the window position scaled to overlay
// pixels: through view 0's port when the room shows views, else through the room's size.
void ReadInput() {
    if (!IO_MouseButtonReleased(1, 0)) return;
    const IO_StepInput& in = IO_GetStepInput();
    float x = (float)in.windowMouseX, y = (float)in.windowMouseY;
    float ww = (float)Display_GetWindowWidth(), wh = (float)Display_GetWindowHeight();
    if (CRoom* room = Run_Room) {
        // A window without size skips the scaling, which would divide by zero.
        if (ww > 0 && wh > 0) {
            if (room->viewsEnabled && room->views[0].visible) {
                // With a port 640 wide in a window 1280 wide, a mouse x of 320 becomes 160.
                x *= (float)room->views[0].wport / ww;
                y *= (float)room->views[0].hport / wh;
            } else {
                x *= (float)room->width / ww;
                y *= (float)room->height / wh;
            }
        }
    }
    DebugOverlay_Click(x, y);
}

// Feeds a click to a tap sequence; true when it completes it.
bool FeedTap(const Tap* taps, int count, int column, int row) {
    // Both sequences share one progress counter. The test keeps the index inside the shorter table
    // whatever the counter holds.
    const Tap& t = taps[g_O.tapProgress < count ? g_O.tapProgress : 0];
    // With a tolerance of 1, a target of column 0 accepts columns 0 and 1, and a target of column
    // 9 accepts 8 and 9.
    if (std::abs(column - (int)t.column) <= t.tolerance && std::abs(row - (int)t.row) <= t.tolerance) {
        if (++g_O.tapProgress >= count) {
            g_O.tapProgress = 0;
            return true;
        }
        return false;
    }
    // A miss starts the sequence over, and the missed tap itself is not tried as a new first tap.
    g_O.tapProgress = 0;
    return false;
}
}  // namespace

// ---- timing markers ----

void TimingMarker_BeginFrame() {
    g_O.top = 0;
    g_O.markerCount = 0;
    // Must be set before the push below: TimingMarker_Push calls this function while the flag is
    // clear, and the two would call each other without end.
    g_O.frameBegun = true;
    g_O.frameStart = Now();
    g_O.textureBinds = 0;
    // The count is taken and dropped, so the one taken in DebugOverlay_Draw covers this frame
    // alone and leaves out the overlay's own batches from the last one.
    GR_Batch_TakeDrawCallCount();
    TimingMarker_Push(0xFF000080u, "Total");
    // The frame's own bar starts where the frame does, not a clock tick after it.
    if (g_O.markerCount > 0) g_O.markers[0].start = g_O.frameStart;
}

bool TimingMarker_FrameBegun() { return g_O.frameBegun; }

void TimingMarker_Push(uint32_t colour, const char* name) {
    if (!g_O.frameBegun) TimingMarker_BeginFrame();
    // Once the marker array is full, a push records nothing until the next frame begins.
    if (g_O.markerCount >= TIMING_MARKER_MAX || g_O.top >= TIMING_MARKER_MAX) return;
    int index = g_O.markerCount++;
    uint64_t now = Now();
    // The end starts equal to the start, so a span that is never popped has no width.
    g_O.markers[index] = TimingMarker{now, now, colour, name};
    g_O.stack[g_O.top++] = index;
}

// False means nothing was pushed, so the caller must not pop for it.
bool TimingMarker_PushShown(uint32_t colour, const char* name) {
    if (!g_O.frameBegun) TimingMarker_BeginFrame();
    if (!(g_Runner.debugFlags & DEBUG_OVERLAY_FPS)) return false;
    TimingMarker_Push(colour, name);
    return true;
}

void TimingMarker_Pop() {
    if (g_O.top <= 0) return;
    g_O.markers[g_O.stack[--g_O.top]].end = Now();
}

// ---- the overlay ----

void DebugOverlay_Init() {
    g_O.timeScale = TIMING_BAR_SPAN;
    // The taps of a sequence count within one game: a half-tapped one does not carry into the next.
    g_O.tapProgress = 0;
    // With the flag below cleared, the next push or draw begins a fresh frame, which also empties
    // the marker array.
    g_O.top = 0;
    g_O.frameBegun = false;
}

void DebugOverlay_Shutdown() {
    delete g_O.font;
    g_O.font = nullptr;
}

// Ends the frame's measurement, takes the input and draws what the flags ask for. It must run even
// with the overlay hidden, since the frame rate, the counts and the tap sequences are kept up
// here.
void DebugOverlay_Draw() {
    if (!g_O.frameBegun) TimingMarker_BeginFrame();
    // Closes the innermost open span, which is "Total" when each other push has been popped.
    if (g_O.top > 0) TimingMarker_Pop();
    uint64_t frameTime = g_O.markers[0].end - g_O.markers[0].start;
    // A frame of 20000 microseconds gives 50; an empty one gives 0 and avoids the division.
    float measured = frameTime > 0 ? 1000000.0f / (float)frameTime : 0.0f;
    ++g_O.presented;
    g_O.batches = GR_Batch_TakeDrawCallCount();
    // The text below shows the rate of the frame before; the new one is already what
    // DebugOverlay_FrameRate returns.
    float previous = g_O.frameRate;
    g_O.frameRate = measured;
    ReadInput();
    // Read after the input, so a click that changes a flag shows in this same frame.
    int flags = g_Runner.debugFlags;
    // The window-pixel state is set up only when something is drawn, so a frame without the
    // overlay leaves the device as the game left it.
    if (flags & (DEBUG_OVERLAY_FPS | DEBUG_OVERLAY_BANNER | DEBUG_OVERLAY_AUDIO | DEBUG_OVERLAY_SYNC_GROUPS)) {
        int width = 0, height = 0;
        GR_GetRenderSize(&width, &height);
        DebugOverlay_SetupState();
        if (flags & DEBUG_OVERLAY_FPS) {
            DrawTimingBar(width);
            DebugOverlay_Printf(0, 0, 0xff000000u, 0xffffffffu, "%dfps\t\t(%d)(%d)", (int)previous,
                                g_O.textureBinds, g_O.batches);
        }
        if (flags & DEBUG_OVERLAY_BANNER) DrawBanner(width);
        if (flags & DEBUG_OVERLAY_AUDIO) Audio_DebugDraw();
        if (flags & DEBUG_OVERLAY_SYNC_GROUPS) COggAudio_DebugDraw();
        DebugOverlay_RestoreState();
    }
    // Lets the next push, or the next draw if none comes, begin a new frame.
    g_O.frameBegun = false;
}

// Pairs with DebugOverlay_RestoreState. There is a single set of saved values, so a second set-up
// before the restore would overwrite the game's.
void DebugOverlay_SetupState() {
    // Whatever the game has queued must be drawn under its own state before that state changes.
    GR_Batch_Flush();
    GPUState_Push();
    for (int i = 0; i < 4; ++i) {
        g_O.savedStates[i] = GPUState_GetRenderState(kSavedStates[i]);
        GPUState_SetRenderState(kSavedStates[i], 0);
    }
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
    GR_GetMatrix(MATRIX_VIEW, g_O.savedView);
    GR_GetMatrix(MATRIX_PROJECTION, g_O.savedProjection);
    GR_GetDeviceViewport(g_O.savedViewport);
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrix(MATRIX_WORLD, identity);
    // The whole window, whatever part of it the game's own drawing used.
    int w = Display_GetBackBufferWidth(), h = Display_GetBackBufferHeight();
    GR_SetViewport(0, 0, w, h);
    View_SetOrthoProjection(0, 0, (float)w, (float)h, 0);
}

void DebugOverlay_RestoreState() {
    // The overlay's queued geometry has to go out before the game's states and matrices come back.
    GR_Batch_Flush();
    GR_SetTexture(0, nullptr);
    const int order[4] = {1, 0, 2, 3};   // cull mode, depth, lighting, fog
    for (int i : order) GPUState_SetRenderState(kSavedStates[i], g_O.savedStates[i]);
    GPUState_SetRenderState(RS_ALPHABLENDENABLE, 1);
    GR_SetMatrix(MATRIX_VIEW, g_O.savedView);
    GR_SetMatrix(MATRIX_PROJECTION, g_O.savedProjection);
    GR_SetViewport(g_O.savedViewport[0], g_O.savedViewport[1], g_O.savedViewport[2], g_O.savedViewport[3]);
    GPUState_Pop();
}

void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour) {
    DeviceTexture* white = GR_Texture_GetHandle(GR_WhiteTextureId());
    VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLESTRIP, white, VERTEX_FORMAT_TEXTURED, 4);
    if (!v) return;
    // Strip order: bottom left, top left, bottom right, top right. The flush keeps the next strip
    // from joining this one.
    v[0] = VertexTextured{0, 0, colour, x, y + height, 0};
    v[1] = VertexTextured{0, 0, colour, x, y, 0};
    v[2] = VertexTextured{0, 0, colour, x + width, y + height, 0};
    v[3] = VertexTextured{0, 0, colour, x + width, y, 0};
    GR_Batch_Flush();
}

// The outline is the same text drawn four times, one pixel off on each diagonal, with the coloured
// text last so that it lies on top. The 2 added to the advance covers the outline's pixel on
// either side. Text is cut at 1023 characters.
int DebugOverlay_Printf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    VFormat(text, sizeof text, format, args);
    va_end(args);
    DrawText(x - 1, y - 1, outline, text);
    DrawText(x + 1, y - 1, outline, text);
    DrawText(x - 1, y + 1, outline, text);
    DrawText(x + 1, y + 1, outline, text);
    return (int)DrawText(x, y, colour, text) + 2;
}

int DebugOverlay_Text(float x, float y, uint32_t colour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    VFormat(text, sizeof text, format, args);
    va_end(args);
    return (int)DrawText(x, y, colour, text);
}

int DebugOverlay_TextCentred(float y, float areaWidth, uint32_t colour, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    VFormat(text, sizeof text, format, args);
    va_end(args);
    // An area 640 wide and text 101 wide give (640 + 1 - 101) / 2 = 270. Tabs measure as zero here
    // although DrawText moves to a tab stop, so centred text should hold none.
    float x = (areaWidth + 1 - (float)DebugOverlay_TextWidth(text, (int)strlen(text))) * 0.5f;
    return (int)DrawText(x, y, colour, text);
}

// Stops at the count or the terminator, whichever comes first; a null text measures 0.
int DebugOverlay_TextWidth(const char* text, int count) {
    int width = 0;
    for (int i = 0; text && text[i] && i < count; ++i) width += GlyphWidth((unsigned char)text[i]);
    return width;
}

// Taken from the height of '@' plus 2 pixels of spacing; without the font or that glyph it is just
// 2.
float DebugOverlay_LineHeight() {
    CFontTZ* font = Font();
    FontGlyph* g = font ? font->FindGlyph('@') : nullptr;
    return (float)(g ? g->height : 0) + 2.0f;
}

// Rounds a whole x up to a multiple of 64: 1 and 64 both give 64, and 65 gives 128. A position
// already on a stop stays there, so a second tab in a row adds nothing.
float DebugOverlay_TabStop(float x) { return std::floor((x + 63.0f) / 64.0f) * 64.0f; }

// What a click does depends on the flags: without the banner it feeds the banner taps; with it, it
// may close the banner, then feeds the toggle taps or, once the toggles show, flips one.
void DebugOverlay_Click(float x, float y) {
    int width = 0, height = 0;
    GR_GetRenderSize(&width, &height);
    int& flags = g_Runner.debugFlags;
    if (!(flags & DEBUG_OVERLAY_BANNER)) {
        // Rejects an empty render area before the division below and keeps the cells within 0 to
        // 9: x 1200 of 1280 is 9.375, so column 9.
        if (width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height) return;
        if (FeedTap(kBannerTaps, 7, (int)(x / width * 10), (int)(y / height * 10))) flags |= DEBUG_OVERLAY_BANNER;
        return;
    }
    float w = (float)width;
    // Closing also hides the toggles, so their sequence must be tapped again, but the FPS and
    // AUDIO flags keep their settings.
    if (x > w - 80 && x < w - 16 && y >= 81 && y <= 95) flags &= ~(DEBUG_OVERLAY_BANNER | DEBUG_OVERLAY_TOGGLES);
    if (!(flags & DEBUG_OVERLAY_TOGGLES)) {
        if (width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height) return;
        if (FeedTap(kToggleTaps, 8, (int)(x / width * 10), (int)(y / height * 10))) flags |= DEBUG_OVERLAY_TOGGLES;
        return;
    }
    // The boxes lie over the labels DrawBanner puts at y 10 and y 30.
    if (x >= 11 && x <= 73 && y >= 11 && y <= 25) flags ^= DEBUG_OVERLAY_FPS;
    else if (x > 10 && x < 74 && y > 30 && y < 46) flags ^= DEBUG_OVERLAY_AUDIO;
}

float DebugOverlay_FrameRate() { return g_O.frameRate; }
int DebugOverlay_PresentedFrames() { return g_O.presented; }
void DebugOverlay_CountTextureBind() { ++g_O.textureBinds; }
// The running count for the current frame, whereas DebugOverlay_Batches gives the count taken at
// the last draw.
int DebugOverlay_TextureBinds() { return g_O.textureBinds; }
int DebugOverlay_Batches() { return g_O.batches; }
// A null clock brings back the default one. Any replacement must count in microseconds for the
// frame rate to come out per second.
void DebugOverlay_SetClock(DebugOverlayClock clock) { g_clock = clock ? clock : DefaultClock; }
