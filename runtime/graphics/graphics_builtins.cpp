// The display_* and window_* builtins: argument unpacking over the display and the
// window-state operations.
#include "graphics/graphics_builtins.h"

#include "core/timing.h"
#include "graphics/device.h"
#include "graphics/display.h"
#include "graphics/frame.h"
#include "graphics/window_mapping.h"
#include "input/input.h"
#include "platform/window.h"
#include "script/builtins.h"
#include "script/value.h"

namespace {
// Neither instance parameter has a name because no builtin here reads the calling instances. All
// but F_DisplayReset also leave argc alone and index args directly, so the count a builtin is
// registered with must cover the highest index it reads: F_WindowSetRectangle reads arguments 0 to
// 3 and is registered with 4.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

BUILTIN(F_DisplayGetWidth) { SetReal(result, Display_GetWidth()); }
BUILTIN(F_DisplayGetHeight) { SetReal(result, Display_GetHeight()); }
BUILTIN(F_DisplayGetColourDepth) { SetReal(result, Display_GetColourDepth()); }
BUILTIN(F_DisplayGetFrequency) { SetReal(result, Display_GetFrequency()); }
BUILTIN(F_DisplayGetOrientation) { SetReal(result, 0); }

// Zero and negative sizes both reach Display_SetSize as 0, so a script's (-1, 720) becomes (0,
// 720). The result tells about the mode change alone: ok is taken before the reset, and
// GR_ResetDisplay runs whether or not the change succeeded.
BUILTIN(F_DisplaySetSize) {
    int w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
    bool ok = Display_SetSize(w > 0 ? w : 0, h > 0 ? h : 0);
    GR_ResetDisplay();
    SetReal(result, ok ? 1 : 0);
}

BUILTIN(F_DisplaySetColourDepth) {
    bool ok = Display_SetColourDepth(Arg_GetInt32(args, 0));
    GR_ResetDisplay();
    SetReal(result, ok ? 1 : 0);
}

BUILTIN(F_DisplaySetFrequency) {
    bool ok = Display_SetFrequency(Arg_GetInt32(args, 0));
    GR_ResetDisplay();
    SetReal(result, ok ? 1 : 0);
}

// Unlike F_DisplaySetSize this does no clamping, so Display_SetAll sees a -1 as -1.
BUILTIN(F_DisplaySetAll) {
    bool ok = Display_SetAll(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                             Arg_GetInt32(args, 3));
    GR_ResetDisplay();
    SetReal(result, ok ? 1 : 0);
}

// Takes the same four arguments as F_DisplaySetAll but does not call GR_ResetDisplay, which every
// display_set_* mode setter above does.
BUILTIN(F_DisplayTestAll) {
    SetReal(result, Display_TestAll(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                    Arg_GetInt32(args, 3))
                        ? 1
                        : 0);
}

BUILTIN(F_DisplayReset) {
    // Keeps the low eight bits of the level: 4 stays 4, 260 becomes 4 and -1 becomes 255.
    GR_D3D_SetAALevel(Arg_GetInt32(args, 0) & 0xff);
    // Registered with one argument but called with two; a lone samples argument keeps vsync.
    if (argc >= 2) GR_D3D_SetVsync(Arg_GetBool(args, 1));
    // Marks a reset as wanted instead of calling GR_ResetDisplay on the spot as the mode setters
    // do. Calling again before the mark is acted on leaves it at 1, so the requests do not add up.
    g_MainWindow.displayResetCounter = 1;
}

BUILTIN(F_DisplayMouseGetX) { SetReal(result, Display_GetMouseX()); }
BUILTIN(F_DisplayMouseGetY) { SetReal(result, Display_GetMouseY()); }
BUILTIN(F_DisplayMouseSet) { Display_SetMousePosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
BUILTIN(F_DisplayGetTimingMethod) { SetReal(result, Display_GetTimingMethod()); }
BUILTIN(F_DisplaySetTimingMethod) { Display_SetTimingMethod(Arg_GetInt32(args, 0)); }
// The cast keeps the reading from being negative: an integer margin of -1 is read back as
// 4294967295.
BUILTIN(F_DisplayGetSleepMargin) { SetReal(result, (double)(uint32_t)Timing_SleepMargin); }
BUILTIN(F_DisplaySetSleepMargin) { Timing_SleepMargin = Arg_GetInt32(args, 0); }
// Serves getters with a fixed answer and also setters, such as display_set_ui_visibility, that
// answer 0. F_Nothing differs in that it leaves result as the caller prepared it.
BUILTIN(F_ReturnZero) { SetReal(result, 0); }
BUILTIN(F_Nothing) {}

BUILTIN(F_WindowSetFullscreen) { Window_SetFullscreen(Arg_GetBool(args, 0)); }
BUILTIN(F_WindowGetFullscreen) { SetReal(result, Window_GetFullscreen() ? 1 : 0); }
// Fixed at 1, in step with window_set_visible, which is registered to F_Nothing and so cannot hide
// the window.
BUILTIN(F_WindowGetVisible) { SetReal(result, 1); }
BUILTIN(F_WindowSetCaption) { Window_SetCaption(Arg_GetString(args, 0), false); }
BUILTIN(F_WindowGetCaption) { RValue_AssignString(&result, Window_GetCaption()); }
BUILTIN(F_WindowSetCursor) { Window_SetCursor(Arg_GetInt32(args, 0)); }
BUILTIN(F_WindowGetCursor) { SetReal(result, Window_GetCursor()); }
BUILTIN(F_WindowSetColour) { Window_SetColour((uint32_t)Arg_GetInt32(args, 0)); }
BUILTIN(F_WindowGetColour) { SetReal(result, Window_GetColour()); }
BUILTIN(F_WindowSetMinWidth) { Window_SetMinWidth(Arg_GetInt32(args, 0)); }
BUILTIN(F_WindowSetMinHeight) { Window_SetMinHeight(Arg_GetInt32(args, 0)); }
BUILTIN(F_WindowSetMaxWidth) { Window_SetMaxWidth(Arg_GetInt32(args, 0)); }
BUILTIN(F_WindowSetMaxHeight) { Window_SetMaxHeight(Arg_GetInt32(args, 0)); }
BUILTIN(F_WindowSetPosition) { Window_SetPosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
BUILTIN(F_WindowSetSize) { Window_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }

BUILTIN(F_WindowSetRectangle) {
    Window_SetRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

BUILTIN(F_WindowCenter) { Window_Center(); }
BUILTIN(F_WindowGetX) { SetReal(result, Window_GetClientX()); }
BUILTIN(F_WindowGetY) { SetReal(result, Window_GetClientY()); }
BUILTIN(F_WindowGetWidth) { SetReal(result, Window_GetClientWidth()); }
BUILTIN(F_WindowGetHeight) { SetReal(result, Window_GetClientHeight()); }

// Returns one flat array with eight numbers per output, so output k starts at index k * 8 and two
// outputs fill indices 0 to 15. The buffer has room for 16 outputs, 128 doubles, and the same
// constant is passed along as the limit, so the two must change together.
BUILTIN(F_WindowGetVisibleRects) {
    double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), x2 = Arg_GetReal(args, 2), y2 = Arg_GetReal(args, 3);
    constexpr int MAX_OUTPUTS = 16;
    double rects[MAX_OUTPUTS * 8];
    int n = Window_GetVisibleRects(x1, y1, x2, y2, rects, MAX_OUTPUTS);
    // The array is made before the loop, so a count of zero still gives the script an array, just
    // without elements.
    RValue_SetNewArray(&result);
    for (int i = 0; i < n * 8; ++i) {
        RValue v = RValue_Real(rects[i]);
        RefArray_SetValue(&result, &v, i);
    }
}

// Three kinds of mouse position follow: that of device 0, that within the view whose index the
// script passes, and that in the room, again for 0.
BUILTIN(F_WindowMouseGetX) { SetReal(result, IO_GetDeviceMouseX(0)); }
BUILTIN(F_WindowMouseGetY) { SetReal(result, IO_GetDeviceMouseY(0)); }
BUILTIN(F_WindowViewMouseGetX) { SetReal(result, View_GetMouseX(Arg_GetInt32(args, 0))); }
BUILTIN(F_WindowViewMouseGetY) { SetReal(result, View_GetMouseY(Arg_GetInt32(args, 0))); }
BUILTIN(F_WindowViewsMouseGetX) { SetReal(result, Mouse_GetRoomX(0)); }
BUILTIN(F_WindowViewsMouseGetY) { SetReal(result, Mouse_GetRoomY(0)); }
BUILTIN(F_WindowMouseSet) { Window_SetMousePosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)); }
#undef BUILTIN
}  // namespace

// With add null the names go to the global Function_Add at once, with the counts written here.
// When the graphics lists pass their collecting callback, it keeps just name and function, and the
// counts in the lists are what gets registered. Keep both counts equal so that the two routes
// agree.
void InitGraphicsWindowFunctions(void (*add)(const char*, BuiltinFunction, int, bool)) {
    // This lambda hides the global Function_Add inside the function, which is why its body needs
    // :: to reach the real one. It settles the null test in one place for all the lines below and
    // passes false for deprecated.
    auto Function_Add = [add](const char* name, BuiltinFunction function, int argc) {
        (add ? add : ::Function_Add)(name, function, argc, false);
    };
    Function_Add("display_get_width", F_DisplayGetWidth, 0);
    Function_Add("display_get_height", F_DisplayGetHeight, 0);
    Function_Add("display_get_colordepth", F_DisplayGetColourDepth, 0);
    Function_Add("display_get_frequency", F_DisplayGetFrequency, 0);
    Function_Add("display_get_orientation", F_DisplayGetOrientation, 0);
    Function_Add("display_set_size", F_DisplaySetSize, 2);
    Function_Add("display_set_colordepth", F_DisplaySetColourDepth, 1);
    Function_Add("display_set_frequency", F_DisplaySetFrequency, 1);
    Function_Add("display_set_all", F_DisplaySetAll, 4);
    Function_Add("display_test_all", F_DisplayTestAll, 4);
    Function_Add("display_reset", F_DisplayReset, 1);
    Function_Add("display_mouse_get_x", F_DisplayMouseGetX, 0);
    Function_Add("display_mouse_get_y", F_DisplayMouseGetY, 0);
    Function_Add("display_mouse_set", F_DisplayMouseSet, 2);
    Function_Add("display_get_timing_method", F_DisplayGetTimingMethod, 0);
    Function_Add("display_set_timing_method", F_DisplaySetTimingMethod, 1);
    Function_Add("display_get_sleep_margin", F_DisplayGetSleepMargin, 0);
    Function_Add("display_set_sleep_margin", F_DisplaySetSleepMargin, 1);
    // These settings have no state behind them: the getters and the setters alike answer 0.
    Function_Add("display_get_windows_vertex_buffer_method", F_ReturnZero, 0);
    Function_Add("display_get_windows_alternate_sync", F_ReturnZero, 0);
    Function_Add("display_set_windows_vertex_buffer_method", F_ReturnZero, 1);
    Function_Add("display_set_windows_alternate_sync", F_ReturnZero, 1);
    Function_Add("display_set_ui_visibility", F_ReturnZero, 1);

    Function_Add("window_set_fullscreen", F_WindowSetFullscreen, 1);
    Function_Add("window_get_fullscreen", F_WindowGetFullscreen, 0);
    // These setters accept their argument and do nothing. The matching getters are constant, 1 for
    // visible and 0 for border, icons, stay-on-top and sizeable, so a script reads the same value
    // whatever it set before.
    Function_Add("window_set_visible", F_Nothing, 1);
    Function_Add("window_set_showborder", F_Nothing, 1);
    Function_Add("window_set_showicons", F_Nothing, 1);
    Function_Add("window_set_stayontop", F_Nothing, 1);
    Function_Add("window_set_sizeable", F_Nothing, 1);
    Function_Add("window_get_visible", F_WindowGetVisible, 0);
    Function_Add("window_get_showborder", F_ReturnZero, 0);
    Function_Add("window_get_showicons", F_ReturnZero, 0);
    Function_Add("window_get_stayontop", F_ReturnZero, 0);
    Function_Add("window_get_sizeable", F_ReturnZero, 0);
    Function_Add("window_set_caption", F_WindowSetCaption, 1);
    Function_Add("window_get_caption", F_WindowGetCaption, 0);
    Function_Add("window_set_cursor", F_WindowSetCursor, 1);
    Function_Add("window_get_cursor", F_WindowGetCursor, 0);
    // The two spellings are separate names bound to one function, so a change to one line needs
    // the same change to its twin.
    Function_Add("window_set_colour", F_WindowSetColour, 1);
    Function_Add("window_set_color", F_WindowSetColour, 1);
    Function_Add("window_get_colour", F_WindowGetColour, 0);
    Function_Add("window_get_color", F_WindowGetColour, 0);
    Function_Add("window_set_min_width", F_WindowSetMinWidth, 1);
    Function_Add("window_set_min_height", F_WindowSetMinHeight, 1);
    Function_Add("window_set_max_width", F_WindowSetMaxWidth, 1);
    Function_Add("window_set_max_height", F_WindowSetMaxHeight, 1);
    Function_Add("window_set_position", F_WindowSetPosition, 2);
    Function_Add("window_set_size", F_WindowSetSize, 2);
    Function_Add("window_set_rectangle", F_WindowSetRectangle, 4);
    Function_Add("window_center", F_WindowCenter, 0);
    Function_Add("window_default", F_Nothing, 0);
    Function_Add("window_get_x", F_WindowGetX, 0);
    Function_Add("window_get_y", F_WindowGetY, 0);
    Function_Add("window_get_width", F_WindowGetWidth, 0);
    Function_Add("window_get_height", F_WindowGetHeight, 0);
    Function_Add("window_get_visible_rects", F_WindowGetVisibleRects, 4);
    Function_Add("window_mouse_get_x", F_WindowMouseGetX, 0);
    Function_Add("window_mouse_get_y", F_WindowMouseGetY, 0);
    Function_Add("window_mouse_set", F_WindowMouseSet, 2);
    Function_Add("window_view_mouse_get_x", F_WindowViewMouseGetX, 1);
    Function_Add("window_view_mouse_get_y", F_WindowViewMouseGetY, 1);
    // Mouse positions in a view or in the room can be read but not set: this and
    // window_views_mouse_set do nothing, while window_mouse_set above passes its position on.
    Function_Add("window_view_mouse_set", F_Nothing, 3);
    Function_Add("window_views_mouse_get_x", F_WindowViewsMouseGetX, 0);
    Function_Add("window_views_mouse_get_y", F_WindowViewsMouseGetY, 0);
    Function_Add("window_views_mouse_set", F_Nothing, 2);
}
