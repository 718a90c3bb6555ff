// Argument helpers shared by the sprite, font, text and skeleton builtins (private to assets/).
#pragma once
#include <cstring>

#include "script/value.h"

struct CInstance;

#define SPRITE_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The arguments padded to the count a builtin reads: a short call reads undefined values, which the
// argument readers refuse with their type error, instead of reading past the caller's array.
template <int N>
struct BuiltinArgs {
    RValue values[N];
    const RValue* p;
    BuiltinArgs(int argc, const RValue* args) {
        if (argc >= N) {
            p = args;
            return;
        }
        for (int i = 0; i < N; ++i) values[i] = i < argc ? args[i] : RValue_Undefined();
        p = values;
    }
    const RValue* operator->() const { return p; }
    operator const RValue*() const { return p; }
};

// Script colours: the low 24 bits of an int32 argument.
inline uint32_t Arg_GetColour(const RValue* args, int n) { return (uint32_t)Arg_GetInt32(args, n); }

// A one-row array of reals as the builtin's result.
void Result_SetRealArray(RValue& result, const double* values, int count);
// The text of any value, in a buffer reused by the drawing builtins.
const char* Arg_GetAnyText(const RValue* args, int n);
