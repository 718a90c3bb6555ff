// The misc group's window, clipboard, priority and title builtins and the GIF recording builtins:
// each takes over its place held in the group's fixed order.
#include "core/runtime_error.h"
#include "graphics/gif_encoder.h"
#include "graphics/surface.h"
#include "library/platform_builtins.h"
#include "platform/platform_info.h"
#include "platform/window.h"
#include "script/builtin_table.h"
#include "script/builtins.h"

#include <cstdlib>

namespace {

void F_WindowHandle(BuiltinArgs& a) { a.SetPointer(Platform_WindowHandle()); }
void F_WindowDevice(BuiltinArgs& a) { a.SetPointer(Platform_GLContext()); }
void F_SetProgramPriority(BuiltinArgs& a) { Platform_SetProgramPriority(a.Int(0)); }
void F_SetApplicationTitle(BuiltinArgs& a) { Window_SetCaption(a.Str(0), true); }
void F_ClipboardHasText(BuiltinArgs& a) { a.SetBool(Clipboard_HasText()); }
void F_ClipboardGetText(BuiltinArgs& a) { a.SetString(Clipboard_GetText().c_str()); }
// The row registers this with an empty type string, so the kind of the argument is tested here. A
// value that is not a string leaves the clipboard alone and gives 0.
void F_ClipboardSetText(BuiltinArgs& a) {
    const RValue& v = a.Value(0);
    if (v.Kind() != VALUE_STRING) {
        a.SetReal(0);
        return;
    }
    Clipboard_SetText(RValue_GetText(&v));
}

// Registered with -1 as its argument count, so the handler checks argc itself. The result is -1
// before anything is tested, so the early return already reports failure.
void F_GifOpen(BuiltinArgs& a) {
    a.SetReal(-1);
    if (a.argc < 2) {
        RuntimeError_Report("gif_open: must specify dimensions for gif", false);
        return;
    }
    // The mask keeps the low 24 bits of a given colour: 0xFF0000FF becomes 0x0000FF. A masked
    // colour is never negative, so it cannot be mistaken for the -1 that means no colour was
    // given.
    int32_t w = Arg_GetInt32(a.args, 0), h = Arg_GetInt32(a.args, 1);
    // Without a colour the background is palette entry 0.
    a.SetReal(Gif_Open(w, h, a.argc > 2 ? (int32_t)((uint32_t)Arg_GetInt32(a.args, 2) & 0xFFFFFF) : -1));
}

void F_GifAddSurface(BuiltinArgs& a) {
    a.SetReal(-1);
    int handle = a.Int(0), surface = a.Int(1), delay = a.Int(2);
    int x = 0, y = 0, quality = 2;   // the quantiser with sampling factor 10
    // The offsets count only as a pair: with four arguments the fourth is ignored and both stay 0.
    if (a.argc > 4) {
        x = Arg_GetInt32(a.args, 3);
        y = Arg_GetInt32(a.args, 4);
    }
    if (a.argc > 5) quality = Arg_GetInt32(a.args, 5);
    // Both handles are tested before any frame is added; if either fails, the -1 set at the top
    // stands.
    if (!Gif_IsOpen(handle) || !Surface_Exists(surface)) return;
    // A surface that cannot be read back adds no frame, and the call still succeeds.
    Gif_AddSurface(handle, surface, delay, x, y, quality);
    a.SetReal(0);
}

// Gives 0 once saved and -1 both for a handle that is not open and for a save that fails, so a
// script cannot tell the two apart.
void F_GifSave(BuiltinArgs& a) {
    if (!Gif_IsOpen(a.Int(0))) {
        a.SetReal(-1);
        return;
    }
    a.SetReal(Gif_Save(a.Int(0), a.Str(1)) ? 0 : -1);
}

// Passes on what Gif_SaveBuffer returns; -1 comes from here only when the handle is not open.
void F_GifSaveBuffer(BuiltinArgs& a) {
    if (!Gif_IsOpen(a.Int(0))) {
        a.SetReal(-1);
        return;
    }
    a.SetReal(Gif_SaveBuffer(a.Int(0)));
}

}  // namespace

void Misc_RegisterWindowFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("window_handle", 0, "", F_WindowHandle),
        BUILTIN_ROW("window_device", 0, "", F_WindowDevice),
        BUILTIN_ROW("set_program_priority", 1, "i", F_SetProgramPriority),
        BUILTIN_ROW("set_application_title", 1, "s", F_SetApplicationTitle),
        BUILTIN_ROW("gif_add_surface", 3, "iii", F_GifAddSurface),
        BUILTIN_ROW("gif_save", 2, "is", F_GifSave),
        BUILTIN_ROW("gif_save_buffer", 1, "i", F_GifSaveBuffer),
        BUILTIN_ROW("gif_open", -1, "", F_GifOpen),
        BUILTIN_ROW("clipboard_has_text", 0, "", F_ClipboardHasText),
        BUILTIN_ROW("clipboard_set_text", 1, "", F_ClipboardSetText),
        BUILTIN_ROW("clipboard_get_text", 0, "", F_ClipboardGetText),
    };
    Builtin_TakeOverTable(kRows);
}
