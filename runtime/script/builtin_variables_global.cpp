// Builtin room, view, game and global variables. The instance they are handed is ignored.
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/console.h"
#include "core/game_data.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "core/runtime_error.h"
#include "core/timing.h"
#include "assets/background.h"
#include "assets/camera.h"
#include "assets/layers.h"
#include "graphics/frame.h"
#include "graphics/window_mapping.h"
#include "input/input.h"
#include "net/debug_overlay.h"
#include "script/builtin_variables.h"
#include "platform/platform_info.h"
#include "platform/window.h"
#include "script/code.h"
#include "script/instance.h"
#include "script/variables.h"

// Holds the game-wide values and implements the getters and setters behind the room, view, input,
// date, caption and error variables. Small macros stamp out the accessors, whose GV_ and SV_ names
// tie them to the registration list. A getter fills the result it is handed; numeric setters
// typically pass the value through BuiltinVar_Real, BuiltinVar_Round or Truth, then store it in
// g_GameValues or the running room, or hand it to another module. Run_Room may be null, and the
// accessors for its fields then read 0 or empty text and drop writes.
GameValues g_GameValues;

namespace {
std::string g_workingDirectory;

void SetCaption(RValue* caption, const char* text) {
    RValue_Free(caption);
    *caption = RValue_Undefined();
    RValue_InitString(caption, text);
}

// A caption or error text kept by reference: a string value's record is shared.
void StoreStringValue(RValue* slot, const RValue* value) {
    // Other kinds are ignored, not converted: writing 5 to caption_score leaves the old caption in
    // place.
    if (value->Kind() != VALUE_STRING) return;
    RValue_SetRefString(slot, value->str);
}

void ReadStringValue(RValue* result, const RValue* held) {
    RValue_Free(result);
    if (held->Kind() == VALUE_STRING && held->str) {
        *result = RValue_Undefined();
        RValue_SetRefString(result, held->str);
    } else {
        *result = RValue_Undefined();
        RValue_InitString(result, "");
    }
}

// A folder path with a separator at its end.
void SetFolder(RValue* result, std::string path) {
    // Either separator counts as an ending, so a path ending in '/' is kept as it is; an empty
    // path comes out as a lone backslash.
    if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '\\';
    BuiltinVar_SetString(result, path.c_str());
}

// Rounds before comparing: 0.5 rounds to 0 and is false, 0.6 rounds to 1 and is true. Negative
// numbers and NaN are false.
bool Truth(const RValue* value) { return BuiltinVar_Round(BuiltinVar_Real(value)) > 0.5; }

// Folds an index outside 0 to 7 onto slot 0, so the background and view accessors use no other
// slots: 3 stays 3, while 8 and -1 give 0.
int Slot8(int32_t arrayIndex) { return (arrayIndex < 0 || arrayIndex > 7) ? 0 : arrayIndex; }

const std::tm* Now() {
    // One static buffer, overwritten by the next call: use the fields at once and do not keep the
    // pointer. Two date variables read in a row are two separate conversions.
    static std::tm tm;
    time_t t = (time_t)Timing_GameDate();
    localtime_r(&t, &tm);
    return &tm;
}

int ActiveInstanceCount() {
    int n = 0;
    if (Run_Room)
        for (CInstance* i = Run_Room->active.first; i; i = i->next) n += i->IsActive();
    return n;
}
}  // namespace

void GameValues_Reset() {
    // The strings are freed while the fields still hold them, because the struct assignment below
    // overwrites all three.
    RValue_Free(&g_GameValues.captionScore);
    RValue_Free(&g_GameValues.captionLives);
    RValue_Free(&g_GameValues.captionHealth);
    g_GameValues = GameValues{};
    g_GameValues.captionScore = RValue_Undefined();
    g_GameValues.captionLives = RValue_Undefined();
    g_GameValues.captionHealth = RValue_Undefined();
    SetCaption(&g_GameValues.captionScore, "");
    SetCaption(&g_GameValues.captionLives, "");
    SetCaption(&g_GameValues.captionHealth, "Health: ");
}

void Variable_SetWorkingDirectory(const char* gamePath) {
    std::string path = gamePath ? gamePath : "";
    // The last '/' wins even if a backslash follows it; backslashes count only when there is no
    // '/'. The separator is kept: "/games/a/data.bin" gives "/games/a/". A null path or a bare
    // file name gives an empty folder.
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) cut = path.find_last_of('\\');
    g_workingDirectory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    if (!g_workingDirectory.empty()) {
        std::string rule(73, '#');
        Console_Verbose("%s\n####!!!!$$$$$$ pwd - %s\n%s\n", rule.c_str(), g_workingDirectory.c_str(), rule.c_str());
    }
}

// Points into g_workingDirectory, so the text is good only until the next
// Variable_SetWorkingDirectory.
const char* Variable_WorkingDirectory() { return g_workingDirectory.c_str(); }

// The signatures must match the declarations built from the variable list, and the functions stay
// outside the unnamed namespace, because the registration code refers to them from another source
// file.
#define GETTER(name) bool GV_##name(CInstance* inst, int32_t arrayIndex, RValue* result)
#define SETTER(name) bool SV_##name(CInstance* inst, int32_t arrayIndex, const RValue* value)
// Makes only a getter; a writable variable gets its setter from a separate SETTER. The expression
// is evaluated anew on each read.
#define CONSTANT(name, expr) GETTER(name) { BuiltinVar_SetReal(result, (expr)); return true; }

GETTER(argument_relative) { BuiltinVar_SetReal(result, g_GameValues.relative ? 1 : 0); return true; }

GETTER(argument) {
    const ScriptArguments& a = Variable_Arguments;
    // An argument the call did not pass is reported as an error here, whereas argument0 to
    // argument15 quietly read as undefined.
    if (arrayIndex < 0 || arrayIndex >= a.argc || (!a.argv && !a.values)) {
        RuntimeError_Report("illegal access of argument, argument is not provided to script", true);
        RValue_Clear(result);
        return true;
    }
    RValue_Free(result);
    RValue_Copy(result, a.At(arrayIndex));
    return true;
}
// Writes past the running script's arguments have nowhere to go and change nothing.
SETTER(argument) {
    // Unlike the getter, this folds an index outside 0 to 15 onto argument 0. With argc 2, index 1
    // is written, 5 is dropped by the check below, and 16 writes argument 0.
    int n = (arrayIndex < 0 || arrayIndex > 15) ? 0 : arrayIndex;
    const ScriptArguments& a = Variable_Arguments;
    if (n >= a.argc || (!a.argv && !a.values)) return true;
    RValue_SetIndexed(a.At(n), value, ARRAY_INDEX_NONE);
    return true;
}

// Serves argument0 to argument15: n comes from the variable's name and arrayIndex points into that
// argument, so argument2[3] arrives as n 2 and arrayIndex 3. n needs no lower check because
// ARGUMENT_N passes constants.
static bool ReadArgument(int n, int32_t arrayIndex, RValue* result) {
    const ScriptArguments& a = Variable_Arguments;
    if (n >= a.argc || (!a.argv && !a.values)) {
        RValue_Clear(result);
        return true;
    }
    RValue_Free(result);
    *result = RValue_Undefined();
    if (arrayIndex == ARRAY_INDEX_NONE) {
        RValue_Copy(result, a.At(n));
        return true;
    }
    return RValue_CopyIndexed(result, a.At(n), arrayIndex);
}
static bool WriteArgument(int n, int32_t arrayIndex, const RValue* value) {
    const ScriptArguments& a = Variable_Arguments;
    if (n >= a.argc || (!a.argv && !a.values)) return true;
    RValue_SetIndexed(a.At(n), value, arrayIndex);
    return true;
}
#define ARGUMENT_N(n)                                                          \
    GETTER(argument##n) { return ReadArgument(n, arrayIndex, result); }       \
    SETTER(argument##n) { return WriteArgument(n, arrayIndex, value); }
ARGUMENT_N(0) ARGUMENT_N(1) ARGUMENT_N(2) ARGUMENT_N(3) ARGUMENT_N(4) ARGUMENT_N(5) ARGUMENT_N(6) ARGUMENT_N(7)
ARGUMENT_N(8) ARGUMENT_N(9) ARGUMENT_N(10) ARGUMENT_N(11) ARGUMENT_N(12) ARGUMENT_N(13) ARGUMENT_N(14) ARGUMENT_N(15)

CONSTANT(argument_count, Variable_Arguments.argc)
CONSTANT(debug_mode, g_Header.quiet ? 0 : 1)
GETTER(pointer_invalid) { RValue_Free(result); *result = RValue_Ptr((void*)(intptr_t)-1); return true; }
GETTER(pointer_null) { RValue_Free(result); *result = RValue_Ptr(nullptr); return true; }
GETTER(undefined) { RValue_Clear(result); return true; }
GETTER(NaN) {
    RValue_Free(result);
    *result = RValue_Real(0);
    // Written as bits so that the result is one exact quiet NaN with the sign bit set; the real 0
    // before it sets the kind.
    result->v64 = (int64_t)0xFFF8000000000000ull;
    return true;
}
CONSTANT(infinity, INFINITY)

CONSTANT(room, Run_RoomIndex)
SETTER(room) {
    // Run_RoomIndex is not written here: the request goes to Command_RoomGoto, and reads of room
    // show Run_RoomIndex.
    Command_RoomGoto(BuiltinVar_Round(BuiltinVar_Real(value)));
    return true;
}
CONSTANT(room_first, Room_First())
CONSTANT(room_last, Room_Last())
CONSTANT(transition_kind, g_TransitionKind)
SETTER(transition_kind) {
    g_TransitionKind = BuiltinVar_Round(BuiltinVar_Real(value));
    Console_Debug("BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    g_TransitionKind = 0;
    return true;
}
CONSTANT(transition_steps, 0)
SETTER(transition_steps) { return true; }

CONSTANT(score, g_GameValues.score)
SETTER(score) { g_GameValues.score = BuiltinVar_Round(BuiltinVar_Real(value)); return true; }
CONSTANT(lives, g_GameValues.lives)
SETTER(lives) {
    int32_t before = g_GameValues.lives;
    g_GameValues.lives = BuiltinVar_Round(BuiltinVar_Real(value));
    // The new count is stored first, so the event's handlers read it. Only a step from above 0 to
    // below 1 runs the event: 1 to 0 does, 0 to -1 does not, nor does writing 0 over the start
    // value -1.
    if (before > 0 && g_GameValues.lives < 1) PerformEvent_AllInstances(7, 6);
    return true;
}
CONSTANT(health, g_GameValues.health)
SETTER(health) {
    double before = g_GameValues.health;
    g_GameValues.health = BuiltinVar_Real(value);
    // Health is not rounded, so 0.4 still counts as above 0 here, while 0.4 written to lives
    // becomes 0.
    if (before > 0 && g_GameValues.health <= 0) PerformEvent_AllInstances(7, 9);
    return true;
}
CONSTANT(game_id, g_Header.gameId)
GETTER(game_guid) { BuiltinVar_SetString(result, ""); return true; }
GETTER(game_display_name) {
    const char* name = g_Header.displayName && *g_Header.displayName ? g_Header.displayName : "Made with Tessarine: Vardon";
    BuiltinVar_SetString(result, name);
    return true;
}
GETTER(game_project_name) { BuiltinVar_SetString(result, g_Header.projectName ? g_Header.projectName : ""); return true; }
GETTER(game_save_id) {
    // The save area: $XDG_DATA_HOME/<game>/, or ~/.local/share/<game>/.
    std::string base;
    if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = getenv("HOME")) base = std::string(home) + "/.local/share";
    const char* project = g_Header.projectName ? g_Header.projectName : "";
    // Needs both a project name and a base, or else passes an empty path. With base
    // "/home/u/.local/share" and project "foo" it gives "/home/u/.local/share/foo/". The folder is
    // named here, not created.
    SetFolder(result, *project && !base.empty() ? base + "/" + project + "/" : std::string());
    return true;
}
GETTER(working_directory) { SetFolder(result, g_workingDirectory); return true; }
GETTER(temp_directory) {
    std::error_code ec;
    // The error_code form reports a failure through ec instead of throwing, and the next line then
    // uses /tmp.
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    SetFolder(result, (ec ? std::string("/tmp") : tmp) + "/");
    return true;
}
GETTER(program_directory) {
    std::string path = Platform_GetExecutablePath();
    size_t cut = path.find_last_of("/\\");
    SetFolder(result, cut == std::string::npos ? std::string() : path.substr(0, cut + 1));
    return true;
}
CONSTANT(instance_count, ActiveInstanceCount())
GETTER(instance_id) {
    // The answer for an index that names no active instance, set first so that the early return
    // leaves it in place.
    BuiltinVar_SetReal(result, -4);
    if (arrayIndex < 0 || !Run_Room || arrayIndex >= ActiveInstanceCount()) return true;
    int n = 0;
    for (CInstance* i = Run_Room->active.first; i; i = i->next) {
        if (!i->IsActive()) continue;
        // Only active instances are counted: if the list holds A, an inactive B and C, index 1
        // gives C. Every read walks the list again, so a script loop over all instances costs
        // about the square of their number.
        if (n++ == arrayIndex) {
            BuiltinVar_SetReal(result, i->id);
            break;
        }
    }
    return true;
}

// Without a running room the variable reads as 0 and a write is dropped. The setter changes the
// running room's record directly.
#define ROOM_INT(name, field)                                                          \
    CONSTANT(name, Run_Room ? Run_Room->field : 0)                                     \
    SETTER(name) {                                                                     \
        if (Run_Room) Run_Room->field = BuiltinVar_Round(BuiltinVar_Real(value));     \
        return true;                                                                   \
    }
#define ROOM_BOOL(name, field)                                                         \
    CONSTANT(name, Run_Room && Run_Room->field ? 1 : 0)                                \
    SETTER(name) {                                                                     \
        if (Run_Room) Run_Room->field = Truth(value);                                  \
        return true;                                                                   \
    }
ROOM_INT(room_width, width)
ROOM_INT(room_height, height)
GETTER(room_caption) {
    BuiltinVar_SetString(result, Run_Room && Run_Room->caption ? Run_Room->caption : "");
    return true;
}
SETTER(room_caption) {
    if (!Run_Room) return true;
    // The caption is malloc memory owned by the room: free takes the old text and strdup makes the
    // new one, so other code that sets it must do the same. A value that is not a string clears
    // the caption, while the caption_ variables ignore such values.
    free(Run_Room->caption);
    Run_Room->caption = nullptr;
    if (value->Kind() == VALUE_STRING && value->str && value->str->text) Run_Room->caption = strdup(value->str->text);
    return true;
}
CONSTANT(room_speed, g_Version2 ? g_GameSpeed.GetFPS() : (Run_Room ? Run_Room->speed : 0))
SETTER(room_speed) {
    double d = BuiltinVar_Real(value);
    // Refused before anything is stored, and with false, where the other setters in this file
    // return true. NaN rounds to INT32_MIN, so it is refused too.
    if (BuiltinVar_Round(d) < 1) {
        RuntimeError_Report("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    // With g_Version2 the speed belongs to the whole game and is passed on with its fraction;
    // otherwise it is stored in the running room as a whole number.
    if (g_Version2) g_GameSpeed.SetFPS(d);
    else if (Run_Room) Run_Room->speed = (int32_t)d;
    return true;
}
ROOM_BOOL(room_persistent, persistent)
CONSTANT(background_color, Run_Room ? (double)(uint32_t)Run_Room->colour : 0)
SETTER(background_color) {
    // The getter goes through uint32_t, so a negative number reads back unsigned: -1 written reads
    // as 4294967295.
    if (Run_Room) Run_Room->colour = BuiltinVar_Round(BuiltinVar_Real(value));
    return true;
}
ROOM_BOOL(background_showcolor, showColour)
bool GV_background_colour(CInstance* inst, int32_t i, RValue* r) { return GV_background_color(inst, i, r); }
bool SV_background_colour(CInstance* inst, int32_t i, const RValue* v) { return SV_background_color(inst, i, v); }
bool GV_background_showcolour(CInstance* inst, int32_t i, RValue* r) { return GV_background_showcolor(inst, i, r); }
bool SV_background_showcolour(CInstance* inst, int32_t i, const RValue* v) { return SV_background_showcolor(inst, i, v); }

// Builds the getter and setter for one field of a room's record array. readExpr turns the field
// into a real; store is code run with r and value in scope. It may hold several statements split
// by semicolons, but a comma outside parentheses would end the macro argument.
#define RECORD_FIELD(prefix, array, name, field, readExpr, store)                                  \
    GETTER(prefix##name) {                                                                          \
        double d = 0;                                                                               \
        if (Run_Room) {                                                                             \
            const auto& r = Run_Room->array[Slot8(arrayIndex)];                                     \
            d = readExpr(r.field);                                                                  \
        }                                                                                           \
        BuiltinVar_SetReal(result, d);                                                              \
        return true;                                                                                \
    }                                                                                               \
    SETTER(prefix##name) {                                                                          \
        if (Run_Room) {                                                                             \
            auto& r = Run_Room->array[Slot8(arrayIndex)];                                           \
            store;                                                                                  \
        }                                                                                           \
        return true;                                                                                \
    }
static double AsReal(double d) { return d; }
static double AsBool(bool b) { return b ? 1 : 0; }
#define BG_BOOL(name, field) RECORD_FIELD(background_, backgrounds, name, field, AsBool, r.field = Truth(value))
#define BG_INT(name, field) RECORD_FIELD(background_, backgrounds, name, field, AsReal, r.field = BuiltinVar_Round(BuiltinVar_Real(value)))
// Cast to float on the way in, so a real can come back slightly changed: 0.1 reads as about
// 0.100000001.
#define BG_FLOAT(name, field) RECORD_FIELD(background_, backgrounds, name, field, AsReal, r.field = (float)BuiltinVar_Real(value))
BG_BOOL(visible, visible)
BG_BOOL(foreground, foreground)
BG_INT(index, index)
BG_FLOAT(x, x)
BG_FLOAT(y, y)
BG_BOOL(htiled, htiled)
BG_BOOL(vtiled, vtiled)
BG_FLOAT(xscale, xscale)
BG_FLOAT(yscale, yscale)
BG_FLOAT(hspeed, hspeed)
BG_FLOAT(vspeed, vspeed)
BG_INT(blend, blend)
BG_FLOAT(alpha, alpha)
static double BackgroundSize(int32_t arrayIndex, bool height) {
    if (!Run_Room) return 0;
    // The size is that of the background asset the slot names, without the slot's scale; an index
    // with no asset gives 0.
    const CBackground* b = Background_Get(Run_Room->backgrounds[Slot8(arrayIndex)].index);
    return b ? (height ? b->height : b->width) : 0;
}
GETTER(background_width) { BuiltinVar_SetReal(result, BackgroundSize(arrayIndex, false)); return true; }
GETTER(background_height) { BuiltinVar_SetReal(result, BackgroundSize(arrayIndex, true)); return true; }

// The view_ records below use the same macro as the backgrounds, so an index outside 0 to 7 means
// view 0. view_surface_id is kept in the field called reserved.
ROOM_BOOL(view_enabled, viewsEnabled)
CONSTANT(view_current, g_ViewCurrent)
#define VIEW_BOOL(name, field) RECORD_FIELD(view_, views, name, field, AsBool, r.field = Truth(value))
#define VIEW_INT(name, field) RECORD_FIELD(view_, views, name, field, AsReal, r.field = BuiltinVar_Round(BuiltinVar_Real(value)))
#define VIEW_FLOAT(name, field) RECORD_FIELD(view_, views, name, field, AsReal, r.field = (float)BuiltinVar_Real(value))
// The port, the view area and the angle decide what is visible: the culling area is worked out anew.
#define VIEW_AREA_INT(name, field) \
    RECORD_FIELD(view_, views, name, field, AsReal, r.field = BuiltinVar_Round(BuiltinVar_Real(value)); ViewBounds_Invalidate())
#define VIEW_AREA_FLOAT(name, field) \
    RECORD_FIELD(view_, views, name, field, AsReal, r.field = (float)BuiltinVar_Real(value); ViewBounds_Invalidate())
VIEW_BOOL(visible, visible)
VIEW_AREA_FLOAT(xview, xview)
VIEW_AREA_FLOAT(yview, yview)
VIEW_AREA_FLOAT(wview, wview)
VIEW_AREA_FLOAT(hview, hview)
VIEW_AREA_INT(xport, xport)
VIEW_AREA_INT(yport, yport)
VIEW_AREA_INT(wport, wport)
VIEW_AREA_INT(hport, hport)
VIEW_AREA_FLOAT(angle, angle)
VIEW_INT(hborder, hborder)
VIEW_INT(vborder, vborder)
VIEW_INT(hspeed, hspeed)
VIEW_INT(vspeed, vspeed)
VIEW_INT(object, object)
VIEW_INT(surface_id, reserved)
VIEW_INT(camera, cameraId)

CONSTANT(mouse_x, Mouse_GetRoomX(0))
CONSTANT(mouse_y, Mouse_GetRoomY(0))
CONSTANT(mouse_button, IO_GetMouseButton(0))
SETTER(mouse_button) { IO_SetMouseButton(BuiltinVar_Round(BuiltinVar_Real(value)), 0); return true; }
CONSTANT(mouse_lastbutton, IO_GetLastMouseButton(0))
SETTER(mouse_lastbutton) { IO_SetLastMouseButton(BuiltinVar_Round(BuiltinVar_Real(value)), 0); return true; }
CONSTANT(keyboard_key, IO_GetCurrentKey())
SETTER(keyboard_key) { IO_SetCurrentKey(BuiltinVar_Round(BuiltinVar_Real(value))); return true; }
CONSTANT(keyboard_lastkey, IO_GetLastKey())
SETTER(keyboard_lastkey) { IO_SetLastKey(BuiltinVar_Round(BuiltinVar_Real(value))); return true; }
GETTER(keyboard_lastchar) { BuiltinVar_SetString(result, IO_LastCharText()); return true; }
SETTER(keyboard_lastchar) {
    // The first byte of the text, as a signed byte: a text starting with a non-ASCII character
    // gives a negative number.
    if (value->Kind() == VALUE_STRING) {
        const char* text = RValue_GetText(value);
        // In UTF-8 text "é" starts with byte 0xC3, which gives -61. Empty text and values of other
        // kinds leave the last character as it was.
        if (text && *text) IO_SetLastChar((int8_t)text[0]);
    }
    return true;
}
GETTER(keyboard_string) { BuiltinVar_SetString(result, IO_GetKeyboardString()); return true; }
SETTER(keyboard_string) {
    IO_SetKeyboardString(value->Kind() == VALUE_STRING ? RValue_GetText(value) : nullptr);
    return true;
}

CONSTANT(cursor_sprite, g_GameValues.cursorSprite)
SETTER(cursor_sprite) { g_GameValues.cursorSprite = BuiltinVar_Round(BuiltinVar_Real(value)); return true; }
CONSTANT(show_score, g_GameValues.showScore ? 1 : 0)
SETTER(show_score) {
    g_GameValues.showScore = Truth(value);
    // Of the three show_ setters only this one raises the flag, and it does so for any value, so
    // writing false raises it too.
    g_GameValues.captionsSet = true;
    return true;
}
CONSTANT(show_lives, g_GameValues.showLives ? 1 : 0)
SETTER(show_lives) { g_GameValues.showLives = Truth(value); return true; }
CONSTANT(show_health, g_GameValues.showHealth ? 1 : 0)
SETTER(show_health) { g_GameValues.showHealth = Truth(value); return true; }
#define CAPTION(name, field)                                                            \
    GETTER(name) { ReadStringValue(result, &g_GameValues.field); return true; }         \
    SETTER(name) { StoreStringValue(&g_GameValues.field, value); return true; }
CAPTION(caption_score, captionScore)
CAPTION(caption_lives, captionLives)
CAPTION(caption_health, captionHealth)

CONSTANT(fps, g_FPS)
CONSTANT(fps_real, DebugOverlay_FrameRate())
CONSTANT(current_time, (double)(Timing_GameTime() / 1000))
CONSTANT(current_year, Now()->tm_year + 1900)
CONSTANT(current_month, Now()->tm_mon + 1)
CONSTANT(current_day, Now()->tm_mday)
CONSTANT(current_weekday, Now()->tm_wday)
CONSTANT(current_hour, Now()->tm_hour)
CONSTANT(current_minute, Now()->tm_min)
CONSTANT(current_second, Now()->tm_sec)
CONSTANT(event_type, g_EventContext.type)
CONSTANT(event_number, g_EventContext.subtype)
CONSTANT(event_object, g_EventContext.object)
CONSTANT(event_action, 0)
CONSTANT(secure_mode, 0)
CONSTANT(error_occurred, Error_Occurred ? 1 : 0)
SETTER(error_occurred) { Error_Occurred = BuiltinVar_Real(value) >= 0.5; return true; }
GETTER(error_last) {
    RefString* last = Error_LastText();
    RValue_Free(result);
    *result = RValue_Undefined();
    // Shares the record held by the error code; with no record the result is an empty string, not
    // undefined.
    if (last) RValue_SetRefString(result, last);
    else RValue_InitString(result, "");
    return true;
}
SETTER(error_last) {
    if (value->Kind() == VALUE_STRING) Error_SetLastText(value->str);
    return true;
}
// No setter is defined, so scripts can read this id but not assign it; GameValues_Reset puts back
// its start value.
CONSTANT(application_surface, g_GameValues.applicationSurface)
CONSTANT(font_texture_page_size, g_GameValues.fontTexturePageSize)
SETTER(font_texture_page_size) { g_GameValues.fontTexturePageSize = RValue_ToInt32(value); return true; }

// os_type, os_device and os_browser are fixed answers that do not depend on the machine. The
// browser size is the window's client area while a window exists and the header's size otherwise,
// so it can be read without a window.
CONSTANT(os_type, 0)
CONSTANT(os_device, -1)
CONSTANT(os_version, Platform_GetOSVersion())
CONSTANT(os_browser, -1)
CONSTANT(browser_width, Window_Exists() ? Window_GetClientWidth() : g_Header.windowWidth)
CONSTANT(browser_height, Window_Exists() ? Window_GetClientHeight() : g_Header.windowHeight)
