// Builtins taken over by a test's spy: the spy's function runs in the builtin's place and calls the
// original, which this gives back (null for a name the runtime does not have).
#pragma once

#include "script/builtins.h"
#include "script/code.h"

inline BuiltinFunction TakeOverBuiltin(const char* name, BuiltinFunction spy) {
    const RFunction* entry = nullptr;
    BuiltinFunction original = nullptr;
    int argc = 0;
    Function_GetInfo(Code_FindFunctionId(name), &entry, &original, &argc);
    Function_TakeOver(name, spy);
    return original;
}
