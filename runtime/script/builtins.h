// The builtin-function registry: builtins are registered by name and called by id.
#pragma once
#include "script/code.h"

constexpr int BUILTIN_NAME_MAX = 64;   // 63 characters and the terminator

struct RFunction {
    char name[BUILTIN_NAME_MAX];
    BuiltinFunction function;
    int32_t argc;   // -1 for any
};

// Registers a builtin; call ids follow the registration order.
void Function_Add(const char* name, BuiltinFunction fn, int argc, bool deprecated = false);
// The call id of a registered builtin, or -1.
int Code_FindFunctionId(const char* name);
const RFunction* Function_Get(int callId);
int Function_Count();
void Function_ClearAll();
// Registers every builtin group in its fixed order (first read of the header).
void InitTSLFunctions();
