// What the track-part tests share: the packed game in room 1 (a physics world at 0.05 metres to
// the pixel) at room speed 60, parts made there, their bodies, and a spy over a few builtins.
#pragma once
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/run.h"
#include "game_code.h"
#include "harness/builtin_spy.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/builtins.h"
#include "script/code.h"
#include "script/instance.h"

// Of this program's files' own (another test file prints values its way).
namespace tsl {
static void PrintTo(const Value& value, std::ostream* out) {
    if (value.IsReal()) *out << value.Real();
    else *out << (value.Text() ? value.Text() : "(value)");
}
}  // namespace tsl

namespace parts_test {

using namespace tsl;

constexpr float kScale = 0.05f;   // metres to the pixel in room 1

// A builtin the game code does not list, by name, with `self` as self and other.
inline Value CallBuiltin(const char* name, const Value& self, std::vector<Value> args) {
    const RFunction* entry = nullptr;
    BuiltinFunction fn = nullptr;
    int argc = 0;
    Function_GetInfo(Code_FindFunctionId(name), &entry, &fn, &argc);
    Value result;
    if (!fn) {
        ADD_FAILURE() << "no builtin " << name;
        return result;
    }
    std::vector<RValue> raw;
    for (const Value& a : args) raw.push_back(a.v);
    CInstance* inst = IndexOf(self) >= 0 ? Instance_FindById(IndexOf(self)) : nullptr;
    fn(result.v, inst, inst, (int)raw.size(), raw.data());
    return result;
}

inline b2Body* Body(const Value& id) {
    CInstance* inst = Instance_FindById(IndexOf(id));
    return inst && inst->physicsObject ? inst->physicsObject->body : nullptr;
}

inline std::vector<b2Fixture*> Fixtures(const Value& id) {
    std::vector<b2Fixture*> out;
    if (b2Body* body = Body(id))
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.push_back(f);
    return out;
}

// Whether the instance's body covers the room point.
inline bool Covers(const Value& id, double x, double y) {
    b2Vec2 p((float)x * kScale, (float)y * kScale);
    for (b2Fixture* f : Fixtures(id))
        if (f->TestPoint(p)) return true;
    return false;
}

// Records the calls of the named builtins; a name given a stand-in answers through it instead of
// the runtime.
class Spy {
public:
    struct Call {
        std::string name;
        std::vector<Value> args;
        double Arg(size_t i) const {
            return i < args.size() && (args[i].IsReal() || is_bool(args[i])) ? args[i].Real() : -12345;
        }
    };
    using StandIn = std::function<Value(const std::vector<Value>&)>;

    explicit Spy(std::vector<std::string> names, std::map<std::string, StandIn> standIns = {})
        : names_(std::move(names)), standIns_(std::move(standIns)) {
        Instance() = this;
        Install<0>();
    }
    ~Spy() {
        for (size_t i = 0; i < names_.size(); ++i) Function_TakeOver(names_[i].c_str(), originals_[i]);
        Instance() = nullptr;
    }
    Spy(const Spy&) = delete;
    Spy& operator=(const Spy&) = delete;

    std::vector<Call> Of(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;

private:
    static constexpr size_t kMax = 8;
    static Spy*& Instance() {
        static Spy* spy = nullptr;
        return spy;
    }
    template <size_t I>
    static void Trampoline(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        Spy* spy = Instance();
        Call call{spy->names_[I], {}};
        for (int i = 0; i < argc; ++i) call.args.push_back(Value(args[i]));
        auto standIn = spy->standIns_.find(call.name);
        if (standIn != spy->standIns_.end()) {
            Value answer = standIn->second(call.args);
            answer.MoveInto(result);
        } else {
            spy->originals_[I](result, self, other, argc, args);
        }
        spy->calls.push_back(std::move(call));
    }
    template <size_t I>
    void Install() {
        if constexpr (I < kMax) {
            if (I >= names_.size()) return;
            originals_[I] = TakeOverBuiltin(names_[I].c_str(), &Trampoline<I>);
            EXPECT_NE(originals_[I], nullptr) << names_[I];
            Install<I + 1>();
        }
    }
    std::vector<std::string> names_;
    std::map<std::string, StandIn> standIns_;
    BuiltinFunction originals_[kMax] = {};
};

class PartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start()) << game.Error();
        for (int frame = 0; frame < 30 && game.Global(g::room) != Value(1); ++frame) game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(1));
        game.Step(1);
        global[g::room_speed] = 60;
        frame = new Frame("test", nullptr, nullptr);
    }
    void TearDown() override {
        delete frame;
        game.Finish();
    }

    static Value Make(ObjectId object, double x, double y) {
        CInstance* inst = Command_CreateInstance((float)x, (float)y, object.index);
        return inst ? Value(inst->id) : Value(-4);
    }
    static Value Var(const Value& id, VarId var) { return at(id)[var]; }
    // Runs one of the instance's own events at once, as the runtime would.
    static void Perform(const Value& id, double type, double number) {
        TSL_WITH(id) { CallBuiltin("event_perform", id, {type, number}); }
    }
    static int Count(ObjectId object) { return b::instance_number(object).Int(); }

    GameHarness game;
    Frame* frame = nullptr;
};

}  // namespace parts_test
