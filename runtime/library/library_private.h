// Shared by the builtin files of runtime/library; not for use outside it.
#pragma once
#include "script/code.h"
#include "script/value.h"

void Library_RegisterRandomFunctions();
void Library_RegisterArrayFunctions();
void Library_RegisterStringFunctions();

// The arguments with at least `count` entries. The registered count is not checked at call time,
// so a short call would read past the caller's array: the arguments it left out read as undefined
// instead, and the argument readers report them as the wrong kind.
struct LibraryArgs {
    static constexpr int kMax = 8;
    RValue pad[kMax];
    RValue* values;
    LibraryArgs(int argc, RValue* args, int count) : values(args) {
        if (argc >= count || count > kMax) return;
        for (int i = 0; i < count; ++i) pad[i] = i < argc ? args[i] : RValue_Undefined();
        values = pad;
    }
};
#define LIBRARY_ARGS(n)                      \
    LibraryArgs padded_args_(argc, args, n); \
    args = padded_args_.values

// The builtin form: (result, self, other, argument count, arguments).
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Takes a new memory-manager text as the result's string.
void Library_SetText(RValue& result, char* text);
