// Debugging aids: the trace list of the 30 newest time-stamped lines, the trace-once text buffer of
// the newest lines, the controller's overlay hook and the controller's variables that must exist.
#include "game_code.h"

using namespace tsl;

namespace {

// The values as text, separated by blanks.
Value Joined(Args args) {
    Value line = b::string(args[0]);
    for (int i = 1; i < args.Count(); ++i) line += Value(" ") + b::string(args.Peek(i));
    return line;
}

// The trace-once buffer's size as made at game start, and the most text it keeps.
constexpr int kTraceOnceFirstSize = 128;
constexpr int kTraceOnceKept = 64 * 1024;

// The developer overlay stays off in every build.
constexpr bool kDebugOverlay = false;

}  // namespace

// Puts "[date and time] values..." at the front of the trace list, keeping the 30 newest lines.
TSL_SCRIPT(trace) {
    Value now = b::date_current_datetime();
    Value line = Value("[") + b::date_datetime_string(now) + Value("] ") + Joined(args);
    if (global[g::g_trace] < 0) global[g::g_trace] = s::qs_list_create();
    Value list = global[g::g_trace];
    s::qs_list_insert(list, 0, line);
    s::qs_list_delete(list, 30);
    return 0;
}

// Appends the values and a line feed to the trace-once buffer. The round switching writes to it
// every frame of a party race (some 150 kB a minute) and nothing reads it back, so it keeps its
// newest stretch only: a line that would take it past kTraceOnceKept starts it again, empty, at
// the size it was made with.
TSL_SCRIPT(trace_once) {
    Value buffer = global[g::g_trace_once];
    Value line = Joined(args);
    if (b::buffer_tell(buffer) + b::string_byte_length(line) + 1 > kTraceOnceKept) {
        b::buffer_resize(buffer, kTraceOnceFirstSize);
        b::buffer_seek(buffer, 0, 0);
    }
    b::buffer_write(buffer, 13, line);
    b::buffer_write(buffer, 1, 10);
    return 0;
}

TSL_SCRIPT(scr_debug) {
    if (kDebugOverlay) b::show_debug_message("debug overlay");
    return 0;
}

// Gives the controller's variables that other code reaches only by name the value undefined.
TSL_SCRIPT(scr_init_unused_vars) {
    for (VarId var : {v::g_rpc_impl_marker, v::obj_menu_input, v::obj_crate_settings, v::obj_shop_settings,
                      v::obj_level_select, v::obj_crate_settings, v::obj_shop_settings, v::obj_gameplay_settings,
                      v::obj_gamemode_select, v::obj_control_info, v::continues, v::mdef_modio_login_2})
        self[var] = Value();
    return 0;
}
