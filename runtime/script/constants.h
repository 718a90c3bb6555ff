// Builtin and user constants by name: for the places that name a constant at run time (the
// virtual-button options, the object model's global object, extensions). Compiled code has the
// values folded in.
#pragma once

#include "script/value.h"

// Appends an entry (no check for an existing name; the latest entry of a name wins).
void Code_Constant_Add(const char* name, const RValue* value);
void Code_Constant_AddReal(const char* name, double value);
bool Code_Constant_IsValidName(const char* text);
// Adds a user or extension constant by its (trimmed) name with the value 0.
bool Code_Constant_Define(const char* name);
// The value of the latest entry whose name equals text without regard to case, or null.
const RValue* Code_Constant_Find(const char* text);
// Defines the game data file's user constants; false at the first invalid name.
bool Code_Constant_Prepare();
void Code_Constant_RegisterBuiltins();
void Code_Constant_FreeAll();
int Code_Constant_Count();
// The external-library switch as the next registration of the builtin constants sees it: while it
// is on, dll_cdecl and dll_stdcall are not registered.
void Code_Constant_SetExternalLibraries(bool on);
