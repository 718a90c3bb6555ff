// The miscellaneous builtin group. Its members belong to several areas (events and variables,
// external libraries, the window, debugging, GIF recording, dates, the game speed), so the group
// fixes their order here: every name is placed as a stand-in in its call-id position, and the area
// that implements it takes the place over with Builtin_TakeOverTable from its own registration,
// which InitMiscFunctions calls at its end. The date builtins are registered in their place directly.

#include "core/game_data.h"
#include "core/runner.h"
#include "library/game_builtins.h"
#include "library/library.h"
#include "library/platform_builtins.h"
#include "net/extension.h"
#include "script/builtins.h"
#include "vm/vm_callstack.h"

namespace {

struct MiscName {
    const char* name;
    int argc;
};

void AddStandIns(const MiscName* names, size_t count) {
    for (size_t i = 0; i < count; ++i) Function_AddStandIn(names[i].name, names[i].argc);
}
template <size_t N>
void AddStandIns(const MiscName (&names)[N]) { AddStandIns(names, N); }

}  // namespace

// The external-library switch: -steam, header bit 12, or a game started by another game.
bool Misc_ExternalCallsOff() {
    return g_Runner.steam || (g_Header.flags & HEADER_NO_EXTERNAL) != 0 || Runner_IsChangedGame();
}

void InitMiscFunctions() {
    static const MiscName kEvents[] = {
        {"event_inherited", 0}, {"event_perform", 2}, {"event_user", 1}, {"event_perform_object", 3},
    };
    AddStandIns(kEvents);
    if (!Misc_ExternalCallsOff()) {
        static const MiscName kExternal[] = {
            {"external_define", -1}, {"external_call", -1}, {"external_free", 1},
            {"external_define0", 3}, {"external_call0", 1}, {"external_define1", 4}, {"external_call1", 2},
            {"external_define2", 5}, {"external_call2", 3}, {"external_define3", 6}, {"external_call3", 4},
            {"external_define4", 7}, {"external_call4", 5}, {"external_define5", 3}, {"external_call5", 6},
            {"external_define6", 3}, {"external_call6", 7}, {"external_define7", 3}, {"external_call7", 8},
            {"external_define8", 3}, {"external_call8", 9},
        };
        AddStandIns(kExternal);
    }
    static const MiscName kWindowAndDebug[] = {
        {"window_handle", 0}, {"window_device", 0}, {"show_debug_message", 1}, {"show_debug_overlay", 1},
        {"debug_event", 1}, {"debug_get_callstack", 0}, {"set_program_priority", 1},
        {"set_application_title", 1},
    };
    AddStandIns(kWindowAndDebug);
    if (g_Version2) {
        static const MiscName kGif[] = {
            {"gif_add_surface", 3}, {"gif_save", 2}, {"gif_save_buffer", 1}, {"gif_open", -1},
        };
        AddStandIns(kGif);
    }
    static const MiscName kAlarmsAndVariables[] = {
        {"alarm_set", 2}, {"alarm_get", 1},
        {"variable_global_exists", 1}, {"variable_global_get", 1}, {"variable_global_set", 2},
        {"variable_instance_exists", 2}, {"variable_instance_get", 2}, {"variable_instance_set", 3},
        {"variable_instance_get_names", 1}, {"variable_instance_names_count", 1},
        {"clipboard_has_text", 0}, {"clipboard_set_text", 1}, {"clipboard_get_text", 0},
    };
    AddStandIns(kAlarmsAndVariables);
    InitDateFunctions();
    static const MiscName kSpeedAndExtensions[] = {
        {"game_set_speed", 2}, {"game_get_speed", 2}, {"extension_get_string", 2},
    };
    AddStandIns(kSpeedAndExtensions);

    // The areas take their places over (Builtin_TakeOverTable), one call each.
    InitExternalCallFunctions();
    Misc_RegisterGameFunctions();
    VM_RegisterMiscFunctions();
    Misc_RegisterWindowFunctions();
}
