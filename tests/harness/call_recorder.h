// Records the calls of the builtins a test names, with their arguments, while they go on to the
// real ones; a name given a stand-in answers through it instead of the runtime.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness/builtin_spy.h"
#include "script/facade.h"
#include "script/instance.h"

struct RecordedCall {
    std::string name;
    std::vector<tsl::Value> args;
    double self = -4;   // the id of the instance it ran as (-4: none)
    double Arg(size_t i) const { return i < args.size() ? args[i].Real() : -12345; }
};

class CallRecorder {
public:
    static constexpr int kMax = 8;
    using Call = RecordedCall;
    using StandIn = std::function<tsl::Value(const std::vector<tsl::Value>&)>;

    explicit CallRecorder(std::vector<std::string> names, std::map<std::string, StandIn> standIns = {})
        : names_(std::move(names)), standIns_(std::move(standIns)) {
        EXPECT_LE(names_.size(), (size_t)kMax);
        Instance() = this;
        Install<0>();
    }
    ~CallRecorder() {
        for (size_t i = 0; i < names_.size(); ++i) Function_TakeOver(names_[i].c_str(), originals_[i]);
        Instance() = nullptr;
    }
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    std::vector<RecordedCall> Of(const std::string& name) const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    void Clear() { calls.clear(); }
    std::vector<RecordedCall> calls;

private:
    static CallRecorder*& Instance() {
        static CallRecorder* recorder = nullptr;
        return recorder;
    }
    template <int I>
    static void Trampoline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        CallRecorder* r = Instance();
        RecordedCall call{r->names_[I], {}, self ? (double)self->id : -4};
        for (int i = 0; i < argc; ++i) call.args.push_back(tsl::Value(args[i]));
        auto standIn = r->standIns_.find(call.name);
        const bool answered = standIn != r->standIns_.end();
        tsl::Value answer = answered ? standIn->second(call.args) : tsl::Value();
        r->calls.push_back(std::move(call));
        if (answered) answer.MoveInto(result);
        else r->originals_[I](result, self, other, argc, args);
    }
    template <int I>
    void Install() {
        if constexpr (I < kMax) {
            if ((size_t)I >= names_.size()) return;
            originals_[I] = TakeOverBuiltin(names_[I].c_str(), &Trampoline<I>);
            EXPECT_NE(originals_[I], nullptr) << names_[I];
            Install<I + 1>();
        }
    }
    std::vector<std::string> names_;
    std::map<std::string, StandIn> standIns_;
    BuiltinFunction originals_[kMax] = {};
};
