// Shared by the builtin layers of the data structures: argument unpacking and registration.
#pragma once
#include <cstring>

#include "data/ds_table.h"
#include "script/builtins.h"
#include "script/value.h"

#define DS_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The dispatcher does not compare argument counts, so a builtin given fewer arguments than it
// reads would read past the caller's array. Missing arguments read as undefined instead; argc
// stays the caller's, so optional arguments are still told apart.
template <BuiltinFunction F, int N>
void Ds_PaddedCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc >= N) return F(result, self, other, argc, args);
    RValue padded[N];
    for (int i = 0; i < N; ++i) padded[i] = i < argc ? args[i] : RValue_Undefined();
    F(result, self, other, argc, padded);
}

#define DS_ADD(name, fn, count) Function_Add(name, Ds_PaddedCall<fn, ((count) > 0 ? (count) : 1)>, count)

// The structure a handle argument names; a bad one is reported and gives null.
template <class T>
T* Ds_ArgStructure(DsIndexTable<T>& table, const RValue* args, int n) {
    T* s = table.Get(Arg_GetInt32(args, n));
    if (!s) Ds_ReportBadIndex();
    return s;
}

// The text of a string argument; null for any other kind or a string without text.
inline const char* Ds_ArgText(const RValue* arg) {
    return arg->Kind() == VALUE_STRING ? RValue_GetText(arg) : nullptr;
}

// Hands a text block (owned by the caller, freed here) to the result as a string.
void Ds_ResultText(RValue& result, char* text);
inline void Ds_ResultReal(RValue& result, double d) { RValue_SetReal(&result, d); }

void Ds_RegisterStackQueueFunctions();
void Ds_RegisterListFunctions();
void Ds_RegisterMapFunctions();
void Ds_RegisterPriorityFunctions();
void Ds_RegisterGridFunctions();
void Ds_RegisterCsvFunctions();

// Builtins the C++ services call.
DS_BUILTIN(F_DsMapAdd);
DS_BUILTIN(F_DsMapAddList);
DS_BUILTIN(F_DsMapClear);
DS_BUILTIN(F_DsMapDestroy);
DS_BUILTIN(F_DsQueueDequeue);
DS_BUILTIN(F_DsQueueSize);
