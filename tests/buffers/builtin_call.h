// Calls builtins through the dispatcher, as compiled game code does.
#pragma once
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "data/buffer_table.h"
#include "data/digest_builtins.h"
#include "script/builtins.h"
#include "script/value_test_support.h"

// Registers the buffer and digest builtins when a game start has not.
inline void EnsureBufferBuiltins() {
    int id;
    if (!Code_FindFunctionId("buffer_create", &id)) InitBufferFunctions();
    if (!Code_FindFunctionId("md5_string_utf8", &id)) InitDigestFunctions();
}

// result receives the builtin's result (it is freed first).
inline void CallBuiltin(Held& result, const char* name, std::initializer_list<V> args) {
    EnsureBufferBuiltins();
    int id = -1;
    ASSERT_TRUE(Code_FindFunctionId(name, &id)) << name;
    std::vector<RValue> values;
    for (const V& a : args) values.push_back(Make(a));
    std::vector<RValue*> argv;
    for (RValue& v : values) argv.push_back(&v);
    Code_CallBuiltin(nullptr, nullptr, result.v, (int)argv.size(), id, argv.data());
    for (RValue& v : values) RValue_Free(&v);
}

// The real a builtin returned (NaN when it returned something else).
inline double CallReal(const char* name, std::initializer_list<V> args) {
    Held r;
    CallBuiltin(r, name, args);
    return r.v.Kind() == VALUE_REAL ? r.v.real : NAN;
}
