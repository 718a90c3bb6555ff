// Argument access for the graphics builtin files (private to graphics/): reads past the count a
// call really passed give neutral values instead of touching memory that is not there.
#pragma once
#include <cstdint>

#include "script/value.h"

struct GraphicsArgs {
    int argc;
    RValue* args;
    bool Has(int n) const { return n < argc; }
    double Real(int n) const { return n < argc ? Arg_GetReal(args, n) : 0.0; }
    float Float(int n) const { return n < argc ? Arg_GetFloat(args, n) : 0.0f; }
    int32_t Int(int n) const { return n < argc ? Arg_GetInt32(args, n) : 0; }
    uint32_t Colour(int n) const { return (uint32_t)Int(n); }
    bool Bool(int n) const { return n < argc && Arg_GetBool(args, n); }
    const char* String(int n) const { return n < argc ? Arg_GetString(args, n) : ""; }
    intptr_t Pointer(int n) const { return n < argc ? (intptr_t)Arg_GetPointer(args, n) : -1; }
};

#define GRAPHICS_BUILTIN(name) \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
