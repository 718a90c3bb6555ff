// Records the calls of a few builtins with their arguments while they go on to the real ones.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/builtin_spy.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/facade.h"

namespace terrain_test {

struct Call {
    std::string name;
    std::vector<tsl::Value> args;
    double Arg(size_t i) const { return i < args.size() ? args[i].Real() : -12345; }
};

class CallSpy {
public:
    static constexpr const char* kNames[] = {"draw_sprite", "draw_sprite_ext", "draw_surface", "draw_text", "draw_self"};
    static constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);

    CallSpy() {
        Instance() = this;
        Install<0>();
    }
    ~CallSpy() {
        for (int i = 0; i < kCount; ++i) Function_TakeOver(kNames[i], originals_[i]);
        Instance() = nullptr;
    }
    CallSpy(const CallSpy&) = delete;
    CallSpy& operator=(const CallSpy&) = delete;

    std::vector<Call> Of(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;

private:
    static CallSpy*& Instance() {
        static CallSpy* spy = nullptr;
        return spy;
    }
    template <int I>
    static void Trampoline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        CallSpy* spy = Instance();
        Call call{kNames[I], {}};
        for (int i = 0; i < argc; ++i) call.args.push_back(tsl::Value(args[i]));
        spy->calls.push_back(std::move(call));
        spy->originals_[I](result, self, other, argc, args);
    }
    template <int I>
    void Install() {
        if constexpr (I < kCount) {
            originals_[I] = TakeOverBuiltin(kNames[I], &Trampoline<I>);
            EXPECT_NE(originals_[I], nullptr) << kNames[I];
            Install<I + 1>();
        }
    }
    BuiltinFunction originals_[kCount] = {};
};

}  // namespace terrain_test
