// The debug overlay and the timing markers. The main loop brackets the stages of a frame with
// markers; once per presented frame the overlay pass ends the frame's "Total" marker, measures the
// frame rate (`fps_real`) and, as the overlay flags (the runtime's debug-flags word) ask, draws a
// bar of the markers with a frame-rate line and an information banner, in window pixels with the
// built-in default font.
#pragma once
#include <cstdint>

enum DebugOverlayFlag : int {
    DEBUG_OVERLAY_BANNER = 1,
    DEBUG_OVERLAY_FPS = 2,
    DEBUG_OVERLAY_TOGGLES = 8,
    DEBUG_OVERLAY_AUDIO = 16,
    DEBUG_OVERLAY_SYNC_GROUPS = 32,
};

constexpr int TIMING_MARKER_MAX = 1024;
// Microseconds across the full width of the timing bar: four sixtieths of a second.
constexpr float TIMING_BAR_SPAN = 66666.664f;

// Colours 0xAABBGGRR.
void TimingMarker_Push(uint32_t colour, const char* name);
void TimingMarker_Pop();
// Starts the marker frame: markers and counters cleared, "Total" pushed.
void TimingMarker_BeginFrame();
bool TimingMarker_FrameBegun();

// Begins the marker frame if none is begun and pushes the marker when the timing bar is shown,
// the only reader of markers but "Total"; true when it pushed.
bool TimingMarker_PushShown(uint32_t colour, const char* name);

// Brackets a scope with a marker, while the timing bar is shown: a frame draws a hundred texts,
// each bracketed, and their clock reads and marker records were made for nothing otherwise. What
// the scope pushed it pops, whatever the bar does meanwhile.
struct TimingMarkerScope {
    TimingMarkerScope(uint32_t colour, const char* name) : pushed_(TimingMarker_PushShown(colour, name)) {}
    ~TimingMarkerScope() {
        if (pushed_) TimingMarker_Pop();
    }
    TimingMarkerScope(const TimingMarkerScope&) = delete;
    TimingMarkerScope& operator=(const TimingMarkerScope&) = delete;

private:
    bool pushed_;
};

// Graphics start-up's last step, and the overlay pass at the device's frame end (before the final
// flush).
void DebugOverlay_Init();
void DebugOverlay_Draw();
// At graphics shut-down: the overlay's font goes with the device.
void DebugOverlay_Shutdown();

// Window-pixel drawing: x and y from the window's top-left corner, y growing downwards. Also used
// by drawings of other areas over the frame (virtual keys, audio views).
void DebugOverlay_SetupState();
void DebugOverlay_RestoreState();
void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour);
// Text drawn four times in the outline colour around it, then in its colour; the width + 2.
int DebugOverlay_Printf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int DebugOverlay_Text(float x, float y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
int DebugOverlay_TextCentred(float y, float areaWidth, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The height of a line of overlay text: the at sign's glyph height + 2.
float DebugOverlay_LineHeight();
// The glyph widths of the first count characters (or up to the end of the text).
int DebugOverlay_TextWidth(const char* text, int count);
// The x after a tab at x: the next multiple of 64 (an x on a multiple stays).
float DebugOverlay_TabStop(float x);

// A click on the overlay in overlay pixels: the tap sequences and the banner's buttons.
void DebugOverlay_Click(float x, float y);

// The last measured frame rate (`fps_real`), the presented frames, and the frame's counters.
float DebugOverlay_FrameRate();
int DebugOverlay_PresentedFrames();
void DebugOverlay_CountTextureBind();
int DebugOverlay_TextureBinds();
int DebugOverlay_Batches();

// The clock the markers read (microseconds); tests set their own.
typedef int64_t (*DebugOverlayClock)();
void DebugOverlay_SetClock(DebugOverlayClock clock);
