// The builtin-function registry: builtins are registered by name at start-up and called by id.
#pragma once
#include "script/code.h"

constexpr int BUILTIN_NAME_MAX = 64;   // 63 characters and the terminator

// Call ids: builtins 0..count-1, scripts 100000 + n, extension functions 500000 + n.
constexpr int CALL_ID_SCRIPT_BASE = 100000;
constexpr int CALL_ID_SCRIPT_EXECUTE = 499999;
constexpr int CALL_ID_EXTENSION_BASE = 500000;

struct RFunction {
    char name[BUILTIN_NAME_MAX];
    BuiltinFunction function;
    int32_t argc;      // -1 for any
    bool standIn;      // bound at load for a name the runtime does not have yet
};

// Appends a builtin; its call id is its position in registration order.
void Function_Add(const char* name, BuiltinFunction fn, int argc, bool deprecated = false);
// Resolves a name to a call id: a script first, then an extension function, then a builtin.
bool Code_FindFunctionId(const char* name, int* id);
// The same, giving the id or -1.
inline int Code_FindFunctionId(const char* name) {
    int id = -1;
    Code_FindFunctionId(name, &id);
    return id;
}
// For 0 <= index < count; otherwise the outputs are left as they were.
void Function_GetInfo(int index, const RFunction** entry, BuiltinFunction* fn, int* argc);
const RFunction* Function_Get(int callId);
// Points the first builtin of that name at another implementation.
void Function_Replace(const char* name, BuiltinFunction fn);
// Points the registered builtin of that name at fn, stand-in or not; false when no such name is
// registered (nothing is added).
bool Function_TakeOver(const char* name, BuiltinFunction fn);
int Function_Count();
void Function_FreeAll();
// A builtin for a name the game calls that the runtime lacks: a call raises "not implemented: <name>".
// A later Function_Add of the name replaces the stand-in's function in its place.
int Function_AddStandIn(const char* name, int argc = -1);

// Registers every builtin group in its fixed order (first read of the header).
void InitTSLFunctions();

// The groups, each registered by the area that implements it. An area adds its call to
// InitTSLFunctions in the group's place.
// The "Game.." group (runtime/library): instances, the collision queries, motion (holding the
// places of the path and planning builtins), rooms and game control.
void InitGameFunctions();
// The miscellaneous group: its fixed order of names (misc_builtins.cpp), taken over by their areas.
void InitMiscFunctions();
// The external-library switch: external_* are not registered while it is on.
bool Misc_ExternalCallsOff();
