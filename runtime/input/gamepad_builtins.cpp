// The gamepad group: pads read and configured by slot, and the mapping database. The group also
// loads the database: the built-in text, "gamecontrollerdb.txt" and SDL_GAMECONTROLLERCONFIG.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/memory.h"
#include "core/runtime_error.h"
#include "data/save_area.h"
#include "input/gamepad.h"
#include "input/input.h"
#include "script/builtin_table.h"

namespace {
using A = BuiltinArgs;

// Set by the first warning and never cleared in this group, so a game that polls a pad each step
// prints the line once rather than every step.
bool g_warnedMissing = false;

// The controller subsystem is what stands for the XInput library here.
void WarnMissing() {
    if (Gamepad_IsSupported() || g_warnedMissing) return;
    g_warnedMissing = true;
    Console_Debug("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
}

// The slot is argument 0 in every pad builtin. The result may be null, so each caller tests it and
// falls back to its own neutral answer (0, an empty text, a fixed message or nothing).
GamepadDevice* Pad(A& a) { return Gamepad_Get(a.Int(0)); }

void F_IsSupported(A& a) { a.SetReal(Gamepad_IsSupported() ? 1 : 0); }
// Counts the slots of the table, connected or not; a game still has to ask gamepad_is_connected
// for each slot.
void F_DeviceCount(A& a) { a.SetReal(Gamepad_Count()); }
void F_IsConnected(A& a) {
    GamepadDevice* p = Pad(a);
    a.SetReal(p && p->Connected() ? 1 : 0);
}
void F_GetDescription(A& a) {
    GamepadDevice* p = Pad(a);
    a.SetString(p ? p->Description() : "");
}
void F_GetButtonThreshold(A& a) {
    GamepadDevice* p = Pad(a);
    a.SetReal(p ? p->buttonThreshold : 0);
}
void F_SetButtonThreshold(A& a) {
    // The result is set before the checks, so every early return already carries a value. It is 0
    // on success as well and tells the caller nothing about the outcome.
    a.SetReal(0);
    GamepadDevice* p = Pad(a);
    if (!p) return;
    float v = a.Float(1);
    // Both ends are allowed: 0 and 1 are stored, while 1.5 is reported and the pad keeps its
    // earlier threshold.
    if (v < 0 || v > 1) {
        RuntimeError_Report("Button threshold is outside the accepted range", false);
        return;
    }
    p->buttonThreshold = v;
}
void F_GetAxisDeadzone(A& a) {
    GamepadDevice* p = Pad(a);
    a.SetReal(p ? p->axisDeadZone : 0);
}
void F_SetAxisDeadzone(A& a) {
    a.SetReal(0);
    GamepadDevice* p = Pad(a);
    if (!p) return;
    float v = a.Float(1);
    // Same range as the button threshold: a value such as -0.1 is reported and leaves the dead
    // zone unchanged.
    if (v < 0 || v > 1) {
        RuntimeError_Report("Axis dead zone is outside the accepted range", false);
        return;
    }
    p->axisDeadZone = v;
}
void F_ButtonCount(A& a) {
    GamepadDevice* p = Pad(a);
    // ButtonCount itself gives 0 for a disconnected pad, so an empty slot and an unplugged pad
    // look alike to the script.
    a.SetReal(p ? p->ButtonCount() : 0);
}

// One body serves three builtins: Kind 0 asks whether the button is down, 1 whether it was pressed
// and 2 whether it was released.
template <int Kind>
void F_ButtonCheck(A& a) {
    WarnMissing();
    GamepadDevice* p = Pad(a);
    if (!p) {
        a.SetReal(0);
        return;
    }
    // The translation takes the slot as well as the code, so the same constant can lead to
    // different readings on controller and joystick slots. The pad must be given the translated
    // code, not the script's.
    int code = Gamepad_TranslateButtonCode(a.Int(0), a.Int(1));
    bool on = Kind == 0 ? p->ButtonDown(code) : Kind == 1 ? p->ButtonPressed(code) : p->ButtonReleased(code);
    a.SetReal(on ? 1 : 0);
}

void F_ButtonValue(A& a) {
    WarnMissing();
    GamepadDevice* p = Pad(a);
    a.SetReal(p ? p->ButtonValue(Gamepad_TranslateButtonCode(a.Int(0), a.Int(1))) : 0);
}
void F_AxisCount(A& a) {
    GamepadDevice* p = Pad(a);
    a.SetReal(p ? p->AxisCount() : 0);
}
void F_AxisValue(A& a) {
    WarnMissing();
    GamepadDevice* p = Pad(a);
    a.SetReal(p ? p->AxisValue(Gamepad_TranslateAxisCode(a.Int(0), a.Int(1))) : 0);
}
void F_HatValue(A& a) {
    WarnMissing();
    GamepadDevice* p = Pad(a);
    // Hats have no translated constants: the script's index goes to the pad as it is, unlike
    // button and axis codes.
    a.SetReal(p ? p->HatValue(a.Int(1)) : 0);
}
void F_HatCount(A& a) {
    GamepadDevice* p = Pad(a);
    a.SetReal(p ? p->HatCount() : 0);
}
void F_RemoveMapping(A& a) {
    if (GamepadDevice* p = Pad(a)) p->RemoveMapping();
}
void F_TestMapping(A& a) {
    // Gives the mapping to this one pad; F_AddMappingFromString is the builtin that puts one into
    // the shared database.
    if (GamepadDevice* p = Pad(a)) p->SetMappingFromString(a.Str(1));
}
void F_GetMapping(A& a) {
    GamepadDevice* p = Pad(a);
    if (!p) {
        // A missing pad is answered with this text as an ordinary string, so a script has to
        // compare the text to notice it.
        a.SetString("device index out of range");
        return;
    }
    // The text is a fresh allocation owned here, so it is freed once the result is set. Null means
    // that the pad has no mapping, and free accepts that too.
    char* text = p->GetMappingString();
    a.SetString(text ? text : "no mapping");
    free(text);
}
void F_GetGuid(A& a) {
    GamepadDevice* p = Pad(a);
    if (!p) {
        a.SetString("device index out of range");
        return;
    }
    a.SetString(p->GetGuid() ? p->GetGuid() : "none");
}
void F_SetVibration(A& a) {
    WarnMissing();
    a.SetReal(0);
    if (GamepadDevice* p = Pad(a)) p->SetVibration(a.Float(1), a.Float(2));
}
void F_AddMappingFromString(A& a) {
    // The database takes ownership of the parsed mapping, so it must not be deleted here. It goes
    // to the head of the list and is found before older entries with the same GUID.
    if (GamepadMapping* m = GamepadMapping_Parse(a.Str(0))) GamepadMapping_AddToDatabase(m);
    else Console_Debug("Unable to parse mapping string - %s\n", a.Str(0));
}
void F_AddMappingFromFile(A& a) { a.SetReal(GamepadMapping_LoadFile(a.Str(0))); }
void F_GetHardwareMappings(A& a) {
    std::string all;
    // Follows the list from its head, so the newest mapping comes first, one per line.
    for (const GamepadMapping* m = GamepadMapping_DatabaseHead(); m; m = m->next) {
        char* text = GamepadMapping_ToString(m);
        all += text ? text : "";
        all += "\n";
        free(text);
    }
    a.SetString(all.c_str());
}
void F_SetColour(A& a) {
    WarnMissing();
    a.SetReal(0);
    if (GamepadDevice* p = Pad(a)) p->SetColour(a.Int(1));
}
void F_SetOption(A& a) {
    WarnMissing();
    a.SetBool(false);
    GamepadDevice* p = Pad(a);
    if (!p) return;
    const RValue& nameValue = a.Value(1);
    // A name that is not a string is handed on as null, and the failure message below prints it as
    // an empty text.
    const char* name = nameValue.Kind() == VALUE_STRING ? RValue_GetText(&nameValue) : nullptr;
    if (p->SetOption(name, &a.Value(2))) {
        a.SetBool(true);
        return;
    }
    Console_Debug("Failed to set option '%s' for gamepad %d.\n", name ? name : "", a.Int(0));
}
// Sets a result only when the option is found; otherwise the result stays as it was on entry.
void F_GetOption(A& a) {
    WarnMissing();
    GamepadDevice* p = Pad(a);
    if (!p) return;
    const char* name = a.Str(1);
    if (GamepadOption* o = p->FindOption(name)) {
        a.SetValue(o->value);
        return;
    }
    Console_Debug("Could not get option '%s' for gamepad %d.\n", name ? name : "", a.Int(0));
}

const BuiltinRow kRows[] = {
    BUILTIN_ROW("gamepad_is_supported", 0, "", F_IsSupported),
    BUILTIN_ROW("gamepad_get_device_count", 0, "", F_DeviceCount),
    BUILTIN_ROW("gamepad_is_connected", 1, "i", F_IsConnected),
    BUILTIN_ROW("gamepad_get_description", 1, "i", F_GetDescription),
    BUILTIN_ROW("gamepad_get_button_threshold", 1, "i", F_GetButtonThreshold),
    BUILTIN_ROW("gamepad_set_button_threshold", 2, "if", F_SetButtonThreshold),
    BUILTIN_ROW("gamepad_get_axis_deadzone", 1, "i", F_GetAxisDeadzone),
    BUILTIN_ROW("gamepad_set_axis_deadzone", 2, "if", F_SetAxisDeadzone),
    BUILTIN_ROW("gamepad_button_count", 1, "i", F_ButtonCount),
    BUILTIN_ROW("gamepad_button_check", 2, "ii", F_ButtonCheck<0>),
    BUILTIN_ROW("gamepad_button_check_pressed", 2, "ii", F_ButtonCheck<1>),
    BUILTIN_ROW("gamepad_button_check_released", 2, "ii", F_ButtonCheck<2>),
    BUILTIN_ROW("gamepad_button_value", 2, "ii", F_ButtonValue),
    BUILTIN_ROW("gamepad_axis_count", 1, "i", F_AxisCount),
    BUILTIN_ROW("gamepad_axis_value", 2, "ii", F_AxisValue),
    BUILTIN_ROW("gamepad_hat_value", 2, "ii", F_HatValue),
    BUILTIN_ROW("gamepad_hat_count", 1, "i", F_HatCount),
    BUILTIN_ROW("gamepad_remove_mapping", 1, "i", F_RemoveMapping),
    BUILTIN_ROW("gamepad_test_mapping", 2, "is", F_TestMapping),
    BUILTIN_ROW("gamepad_get_mapping", 1, "i", F_GetMapping),
    BUILTIN_ROW("gamepad_get_guid", 1, "i", F_GetGuid),
    BUILTIN_ROW("gamepad_set_vibration", 3, "iff", F_SetVibration),
    BUILTIN_ROW("gamepad_add_hardware_mapping_from_string", 1, "s", F_AddMappingFromString),
    BUILTIN_ROW("gamepad_add_hardware_mapping_from_file", 1, "s", F_AddMappingFromFile),
    BUILTIN_ROW("gamepad_get_hardware_mappings", 0, "", F_GetHardwareMappings),
    BUILTIN_ROW("gamepad_set_color", 2, "ii", F_SetColour),
    BUILTIN_ROW("gamepad_set_colour", 2, "ii", F_SetColour),
    BUILTIN_ROW("gamepad_set_option", 3, "ivv", F_SetOption),
    BUILTIN_ROW("gamepad_get_option", 2, "is", F_GetOption),
};
// Must be raised or lowered together with the rows above, or the build stops; it catches a row
// lost or added by accident.
static_assert(sizeof kRows / sizeof kRows[0] == 29, "the gamepad group registers 29 builtins");
}  // namespace

// The save area first, then the game's own files; 0 when neither has the file.
int GamepadMapping_LoadFile(const char* name) {
    if (!name) return 0;
    int32_t size = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_BundleFileExists(name)) bytes = LoadSave_ReadBundleFile(name, &size);
    // Covers both a file found in neither place and one that was found but could not be read.
    if (!bytes) return 0;
    // The size goes along because the file's bytes need not end in a NUL. The parser works on its
    // own copy, so the buffer can be freed straight afterwards.
    int added = GamepadMapping_ParseDatabase((const char*)bytes, size);
    MemoryManager_Free(bytes);
    return added;
}

// Load order decides priority: each mapping goes to the head of the database and the first match
// wins, so the file overrides the built-in text and the environment overrides both. A pad takes
// its mapping when its GUID is set, so this has to run before that.
void InitGamepadFunctions() {
    Builtin_RegisterTable(kRows);
    const char* builtin = GamepadMapping_BuiltinText();
    GamepadMapping_ParseDatabase(builtin, (int64_t)strlen(builtin));
    GamepadMapping_LoadFile("gamecontrollerdb.txt");
    if (const char* config = getenv("SDL_GAMECONTROLLERCONFIG"))
        if (GamepadMapping* m = GamepadMapping_Parse(config)) GamepadMapping_AddToDatabase(m);
}
