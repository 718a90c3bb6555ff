// A runtime builtin the game's lists do not name, called as game code would (from a test frame).
#pragma once

#include "game_code.h"
#include "script/builtins.h"

namespace menuhost_test {

template <class... A>
tsl::Value Call(const char* name, A&&... args) {
    using tsl::Value;
    Value held[] = {Value(args)..., Value()};
    RValue* argv[sizeof...(A) + 1];
    for (size_t i = 0; i < sizeof...(A); ++i) argv[i] = &held[i].v;
    Value result;
    tsl::Frame* f = tsl::Frame::Current();
    Code_CallBuiltin(f->self.p, f->other.p, result.v, sizeof...(A), Code_FindFunctionId(name), argv);
    return result;
}

}  // namespace menuhost_test
