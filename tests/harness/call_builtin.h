// Calling a runtime builtin by name from a test, as game code would: for builtins the game's lists
// do not name.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "core/run.h"
#include "script/builtins.h"
#include "script/facade.h"
#include "script/code.h"
#include "script/instance.h"

namespace harness {

// With the running test frame's self and other.
template <class... A>
tsl::Value CallBuiltin(const char* name, A&&... args) {
    tsl::Value held[] = {tsl::Value(args)..., tsl::Value()};
    RValue* argv[sizeof...(A) + 1];
    for (size_t i = 0; i < sizeof...(A); ++i) argv[i] = &held[i].v;
    tsl::Value result;
    tsl::Frame* f = tsl::Frame::Current();
    Code_CallBuiltin(f->self.p, f->other.p, result.v, sizeof...(A), Code_FindFunctionId(name), argv);
    return result;
}

// With `self` as self and other (noone: none).
inline tsl::Value CallBuiltinOn(const char* name, const tsl::Value& self, std::vector<tsl::Value> args) {
    const RFunction* entry = nullptr;
    BuiltinFunction fn = nullptr;
    int argc = 0;
    Function_GetInfo(Code_FindFunctionId(name), &entry, &fn, &argc);
    tsl::Value result;
    if (!fn) {
        ADD_FAILURE() << "no builtin " << name;
        return result;
    }
    std::vector<RValue> raw;
    for (const tsl::Value& a : args) raw.push_back(a.v);
    CInstance* inst = tsl::IndexOf(self) >= 0 ? Instance_FindById(tsl::IndexOf(self)) : nullptr;
    fn(result.v, inst, inst, (int)raw.size(), raw.data());
    return result;
}

}  // namespace harness
