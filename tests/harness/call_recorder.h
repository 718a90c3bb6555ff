// Records the calls of the builtins a test names, with their arguments, while they go on to the
// real ones; a name given a stand-in answers through it instead of the runtime.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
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

// Recorders may be alive together (a fixture's and a test's own) and may name the same builtin:
// each hook has a slot of its own, so a call goes to the recorder that hooked it and on to what
// that recorder took over (the runtime's builtin, or an earlier recorder's hook). A recorder gives
// its builtins back in reverse order, and recorders end in reverse order of their making.
class CallRecorder {
public:
    static constexpr int kMax = 8;     // builtins one recorder names
    static constexpr int kSlots = 32;  // hooks of all the recorders alive together
    using Call = RecordedCall;
    using StandIn = std::function<tsl::Value(const std::vector<tsl::Value>&)>;

    explicit CallRecorder(std::vector<std::string> names, std::map<std::string, StandIn> standIns = {})
        : names_(std::move(names)), standIns_(std::move(standIns)) {
        EXPECT_LE(names_.size(), (size_t)kMax);
        for (size_t i = 0; i < names_.size() && i < (size_t)kMax; ++i) {
            int slot = 0;
            while (slot < kSlots && Slots()[slot].owner) ++slot;
            if (slot == kSlots) {
                ADD_FAILURE() << "more than " << kSlots << " builtins recorded at once";
                break;
            }
            Slots()[slot] = {this, i};
            slots_[i] = slot;
            originals_[i] = TakeOverBuiltin(names_[i].c_str(), Hooks()[(size_t)slot]);
            EXPECT_NE(originals_[i], nullptr) << names_[i];
            hooked_ = i + 1;
        }
    }
    ~CallRecorder() {
        for (size_t i = hooked_; i-- > 0;) {
            const int slot = slots_[i];
            if (originals_[i]) {
                const RFunction* entry = nullptr;
                BuiltinFunction now = nullptr;
                int argc = 0;
                Function_GetInfo(Code_FindFunctionId(names_[i].c_str()), &entry, &now, &argc);
                EXPECT_EQ(now, Hooks()[(size_t)slot])
                    << names_[i] << " is still recorded by a recorder made later: recorders end in reverse order";
                Function_TakeOver(names_[i].c_str(), originals_[i]);
            }
            Slots()[slot] = {};
        }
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
    struct Slot {
        CallRecorder* owner = nullptr;
        size_t name = 0;
    };
    static Slot* Slots() {
        static Slot slots[kSlots];
        return slots;
    }
    template <size_t K>
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        const Slot slot = Slots()[K];
        CallRecorder* r = slot.owner;
        if (!r) return;
        RecordedCall call{r->names_[slot.name], {}, self ? (double)self->id : -4};
        for (int i = 0; i < argc; ++i) call.args.push_back(tsl::Value(args[i]));
        auto standIn = r->standIns_.find(call.name);
        const bool answered = standIn != r->standIns_.end();
        tsl::Value answer = answered ? standIn->second(call.args) : tsl::Value();
        r->calls.push_back(std::move(call));
        if (answered) answer.MoveInto(result);
        else r->originals_[slot.name](result, self, other, argc, args);
    }
    template <size_t... K>
    static std::array<BuiltinFunction, sizeof...(K)> HookTable(std::index_sequence<K...>) {
        return {&Hook<K>...};
    }
    static const std::array<BuiltinFunction, kSlots>& Hooks() {
        static const std::array<BuiltinFunction, kSlots> hooks = HookTable(std::make_index_sequence<kSlots>());
        return hooks;
    }
    std::vector<std::string> names_;
    std::map<std::string, StandIn> standIns_;
    BuiltinFunction originals_[kMax] = {};
    int slots_[kMax] = {};
    size_t hooked_ = 0;
};
