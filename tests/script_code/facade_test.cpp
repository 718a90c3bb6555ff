// The facade's values and calls: writes into a shared array, the array literal, element peeks,
// identity and kind tests, the argument range, builtin globals and builtin calls through the
// record the loader resolved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "code_fixture.h"
#include "core/room.h"
#include "script/builtin_variables.h"
#include "script/builtins.h"
#include "script/facade.h"
#include "script/instance.h"

using namespace tsl;

namespace {

// Scripts that change the handle they are given: in the array itself, and in their own copy.
TSL_SCRIPT(scr_destroy_shared) {
    Shared(args[0])[1] = -1;
    return 0;
}
TSL_SCRIPT(scr_destroy_copy) {
    Value h = args[0];
    h[1] = -1;
    return 0;
}
// Reads the argument g_argIndex names.
int g_argIndex = 0;
TSL_SCRIPT(scr_arg_at) { return args[g_argIndex]; }
TSL_SCRIPT(scr_arg_peek) { return Value(args.Peek(g_argIndex)); }
// Reads elements of an argument, which it holds only for the moment.
TSL_SCRIPT(scr_second_element) { return Value::Array(args[0][1], args[0][2][1]); }

RValue& scr_named(CInstance*, CInstance*, RValue& result, int argc, RValue**) {
    RValue_SetReal(&result, 100 + argc);
    return result;
}

// A builtin that records how it was called.
struct ProbeSeen {
    std::string name;
    int argc = 0;
    int32_t arrayRefs = -1;
    std::vector<uint32_t> kinds;
};
ProbeSeen g_probe;
void F_Probe(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    g_probe = ProbeSeen{};
    g_probe.name = Builtin_CurrentName ? Builtin_CurrentName : "";
    g_probe.argc = argc;
    if (argc > 0 && args[0].Kind() == VALUE_ARRAY) g_probe.arrayRefs = args[0].arr->refCount;
    for (int i = 0; i < argc; ++i) g_probe.kinds.push_back(args[i].Kind());
    RValue_SetReal(&result, 42);
}

class Facade : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<CodeTestGame>(std::vector<std::string>{"hp"}, std::vector<std::string>{},
                                               std::vector<std::string>{"facade_probe", "array_length_1d", "scr_named", "debug_get_callstack"},
                                               std::vector<CodeScriptEntry>{{"tsl_Script_scr_named", scr_named, nullptr}});
        datafile::GameDesc g;
        g.objects.resize(1);
        g.objects[0].name = "obj_a";
        g.scripts.push_back({true, "scr_named", 0});
        datafile::RoomDesc room;
        room.name = "rm_test";
        room.instances.resize(1);
        room.instances[0].object = 0;
        g.rooms.push_back(room);
        ASSERT_TRUE(game_->Start(g)) << game_->Error();
        inst_ = Run_Room->active.first;
        ASSERT_NE(inst_, nullptr);
        // The load bound a stand-in to the name; the registration takes its place.
        Function_Add("facade_probe", F_Probe, -1);
    }
    void TearDown() override { game_.reset(); }

    std::unique_ptr<CodeTestGame> game_;
    CInstance* inst_ = nullptr;
};

// debug_get_callstack lists the frames innermost first, each with its line counted from 1 (the bare
// name for a negative line), and ends in the real 0.
TEST_F(Facade, TheCallStackListsTheFramesInnermostFirst) {
    const CodeBuiltinEntry& callstack = game_->BuiltinEntry(3);
    Value empty = CallBuiltin(callstack);
    ASSERT_EQ(empty.Length(), 1);
    EXPECT_TRUE(is_real(empty.Peek(0)));
    EXPECT_EQ(empty.Peek(0).Real(), 0);

    Frame outer("outer", inst_, inst_);
    Line(41);
    Frame middle("middle", inst_, inst_);
    Line(-1);
    Frame inner("inner", inst_, inst_);
    Value stack = CallBuiltin(callstack);
    ASSERT_EQ(stack.Length(), 4);
    EXPECT_STREQ(stack.Peek(0).Text(), "inner:1");
    EXPECT_STREQ(stack.Peek(1).Text(), "middle");
    EXPECT_STREQ(stack.Peek(2).Text(), "outer:42");
    EXPECT_TRUE(is_real(stack.Peek(3)));
    EXPECT_EQ(stack.Peek(3).Real(), 0);
}

TEST_F(Facade, SharedElementWritesAreSeenByEveryHolder) {
    Frame frame("test", inst_, inst_);
    Value handle = Value::Array("tag", 5, "trace");
    Value holder = handle;
    // A plain element write gives the script a copy of its own: the caller's handle is unchanged.
    CallScript(&tsl_Script_scr_destroy_copy, handle);
    EXPECT_EQ(handle.Peek(1).Real(), 5);
    // A write into the array itself reaches every holder.
    CallScript(&tsl_Script_scr_destroy_shared, handle);
    EXPECT_EQ(handle.Peek(1).Real(), -1);
    EXPECT_EQ(holder.Peek(1).Real(), -1);
    EXPECT_TRUE(Same(handle, holder));
    // Through a variable that holds the handle, and with a second index.
    frame.self[VarId{VARIABLE_USER_BASE}] = handle;
    Shared(frame.self[VarId{VARIABLE_USER_BASE}])[0] = "dead";
    Shared(holder)[1][2] = 7;
    EXPECT_STREQ(handle.Peek(0).Text(), "dead");
    EXPECT_EQ(handle.Peek(1 * ARRAY_INDEX_STRIDE + 2).Real(), 7);
    EXPECT_TRUE(Same(handle, holder));

    ErrorCapture errors;
    Value number = 3;
    Shared(number)[0] = 1;
    EXPECT_EQ(errors.First(), "trying to index a variable which is not an array");
    EXPECT_TRUE(number.IsReal());
}

TEST_F(Facade, ArgumentsPastTheCountRaiseAndReadArgumentZero) {
    struct Case {
        std::vector<double> args;
        int index;
        const char* error;   // null: none
        Value expected;
    };
    const Case cases[] = {
        {{10, 20}, 1, nullptr, 20},
        {{10, 20}, 2, "referencing argument index out of range 2", 10},
        {{10}, 5, "referencing argument index out of range 5", 10},
        {{10}, -1, "referencing argument index out of range -1", 10},
        {{}, 0, "referencing argument index out of range 0", Value()},
    };
    for (const Case& c : cases) {
        std::vector<RValue> values;
        for (double d : c.args) values.push_back(RValue_Real(d));
        std::vector<RValue*> argv;
        for (RValue& v : values) argv.push_back(&v);
        g_argIndex = c.index;
        // Read as a copy or peeked where it lies, the same.
        for (ScriptFunction read : {&tsl_Script_scr_arg_at, &tsl_Script_scr_arg_peek}) {
            ErrorCapture errors;
            Value result;
            read(inst_, inst_, result.v, (int)argv.size(), argv.data());
            EXPECT_EQ(errors.First(), c.error ? c.error : "") << c.index;
            EXPECT_EQ(errors.All().size(), c.error ? 1u : 0u) << c.index;
            EXPECT_EQ(result.Kind(), c.expected.Kind()) << c.index;
            EXPECT_TRUE(Same(result, c.expected)) << c.index;
        }
    }
}

TEST_F(Facade, ArrayLiteralHoldsCopiesAndSharesArrays) {
    Value inner = Value::Array(7);
    Value literal = Value::Array(1, "a", inner, ObjectId{3});
    EXPECT_EQ(literal.Length(), 4);
    EXPECT_EQ(literal.Peek(0).Real(), 1);
    EXPECT_STREQ(literal.Peek(1).Text(), "a");
    EXPECT_TRUE(Same(literal.Peek(2), inner));   // an array item is the same array
    EXPECT_EQ(literal.Peek(3).Real(), 3);         // an object passes its number
    Shared(inner)[0] = 8;
    EXPECT_EQ(literal.Peek(2).Peek(0).Real(), 8);
    EXPECT_EQ(Value::Array().Length(), 0);
    EXPECT_TRUE(is_array(Value::Array()));
    // Elements of a value held only for the moment are read, one index or two.
    Value pair = CallScript(&tsl_Script_scr_second_element, Value::Array(0, "b", Value::Array(0, 9)));
    EXPECT_STREQ(pair.Peek(0).Text(), "b");
    EXPECT_EQ(pair.Peek(1).Real(), 0);   // [2][1] is element 2 × 32000 + 1 of the same array: absent
}

TEST_F(Facade, PeeksReadInPlaceAndKindTestsNeedNoCall) {
    Value list = Value::Array(1.5, "two", Value::Array(3));
    int32_t refs = list.v.arr->refCount;
    ValueRef second = list.Peek(1);
    EXPECT_EQ(&second.Raw(), &list.v.arr->rows[0].items[1]);
    EXPECT_EQ(list.v.arr->refCount, refs);
    EXPECT_STREQ(second.Text(), "two");
    EXPECT_EQ(list.Peek(2).Length(), 1);
    EXPECT_EQ(Value(list.Peek(0)), Value(1.5));

    struct Case {
        const char* what;
        Value value;
        bool real, string, array, undefined, boolean;
    };
    const Case cases[] = {
        {"real", 2, true, false, false, false, false},
        {"text", "x", false, true, false, false, false},
        {"array", Value::Array(), false, false, true, false, false},
        {"undefined", Value(), false, false, false, true, false},
        {"bool", true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_real(c.value), c.real) << c.what;
        EXPECT_EQ(is_string(c.value), c.string) << c.what;
        EXPECT_EQ(is_array(c.value), c.array) << c.what;
        EXPECT_EQ(is_undefined(c.value), c.undefined) << c.what;
        EXPECT_EQ(is_bool(c.value), c.boolean) << c.what;
    }
    EXPECT_TRUE(is_string(list.Peek(1)));
    // Identity: a copy is the same array, equal content is not.
    Value copy = list;
    EXPECT_TRUE(Same(copy, list));
    EXPECT_FALSE(Same(Value::Array(1), Value::Array(1)));
    EXPECT_TRUE(Same(Value(2), Value(2)));

    ErrorCapture errors;
    ValueRef missing = list.Peek(10);
    EXPECT_EQ(errors.First(), "second index out of bounds request 0,10 maximum size is 1");
    EXPECT_TRUE(is_undefined(missing));
}

TEST(FacadeValues, AMovedArrayKeepsWritingInPlace) {
    Value a = Value::Array(1, 2);
    RefArray* array = a.v.arr;
    Value b = std::move(a);
    Value holder = b;
    // b owns the array it took over, so its write lands in the array every holder sees.
    b[0] = 9;
    EXPECT_EQ(b.v.arr, array);
    EXPECT_EQ(holder.Peek(0).Real(), 9);
    // A copy is no owner: its write goes to an array of its own.
    holder[1] = 4;
    EXPECT_NE(holder.v.arr, array);
    EXPECT_EQ(b.Peek(1).Real(), 2);
}

TEST_F(Facade, BuiltinGlobalsReadAndWrite) {
    static_assert(std::is_same_v<BuiltinGlobalName<BV_room_speed>, GlobalId>);
    static_assert(std::is_same_v<BuiltinGlobalName<BV_room_first>, GlobalReadOnlyId>);
    static_assert(std::is_same_v<BuiltinGlobalName<BV_depth>, InstanceOnlyId>);
    Frame frame("test", inst_, inst_);
    const GlobalId roomSpeed{BV_room_speed}, room{BV_room}, viewCamera{BV_view_camera};
    const GlobalReadOnlyId roomFirst{BV_room_first};
    global[roomSpeed] = 45;
    EXPECT_EQ(Value(global[roomSpeed]), Value(45));
    global[roomSpeed] += 5;
    EXPECT_EQ(Value(global[roomSpeed]), Value(50));
    EXPECT_EQ(Value(global[room]), Value(0));
    EXPECT_EQ(Value(global[roomFirst]), Value(0));
    global[viewCamera][2] = 7;
    EXPECT_EQ(Value(global[viewCamera][2]), Value(7));
    EXPECT_EQ(Run_Room->views[2].cameraId, 7);
    // A user global beside them keeps its own slot. Peeked where it lies, it is undefined until it
    // is given a value, and then the very value the slot holds.
    EXPECT_TRUE(is_undefined(global[GlobalId{VARIABLE_USER_BASE}].Peek()));
    global[GlobalId{VARIABLE_USER_BASE}] = "mine";
    EXPECT_STREQ(Value(global[GlobalId{VARIABLE_USER_BASE}]).Text(), "mine");
    EXPECT_EQ(global[GlobalId{VARIABLE_USER_BASE}].Peek().Raw().str, Value(global[GlobalId{VARIABLE_USER_BASE}]).v.str);
    EXPECT_TRUE(is_undefined(global[GlobalId{VARIABLE_USER_BASE}][3].Peek()));
    global[GlobalId{VARIABLE_USER_BASE}] = Value::Array(1, 2);
    EXPECT_EQ(global[GlobalId{VARIABLE_USER_BASE}][1].Peek().Real(), 2);
}

TEST_F(Facade, BuiltinCallsGoToTheResolvedRecordWithTheirName) {
    Frame frame("test", inst_, inst_);
    const CodeBuiltinEntry& probe = game_->BuiltinEntry(0);
    EXPECT_EQ(probe.function, Function_Get(game_->BuiltinId(0)));
    Value list = Value::Array(1, 2, 3, 4);
    int32_t refs = list.v.arr->refCount;
    Builtin_CurrentName = "caller";
    Value result = CallBuiltin(probe, list, 2.5, "three", ObjectId{0}, true);
    EXPECT_STREQ(Builtin_CurrentName, "caller");
    Builtin_CurrentName = nullptr;
    EXPECT_EQ(result, Value(42));
    EXPECT_EQ(g_probe.name, "facade_probe");
    EXPECT_EQ(g_probe.arrayRefs, refs);   // the held array was passed as it lies
    EXPECT_EQ(g_probe.kinds, (std::vector<uint32_t>{VALUE_ARRAY, VALUE_REAL, VALUE_STRING, VALUE_REAL, VALUE_BOOL}));
    EXPECT_EQ(CallBuiltin(game_->BuiltinEntry(1), list), Value(4));
    // So is a value peeked where it lies.
    Value outer = Value::Array(list);
    CallBuiltin(probe, outer.Peek(0));
    EXPECT_EQ(g_probe.arrayRefs, list.v.arr->refCount);
    EXPECT_EQ(g_probe.kinds, std::vector<uint32_t>{VALUE_ARRAY});
    // Values made for the call (a variable read, a text, an instance) hold their references only
    // while it runs, wherever they stand among held values and numbers.
    Var hp(inst_, VARIABLE_USER_BASE);
    hp = list;
    int32_t stored = list.v.arr->refCount;
    CallBuiltin(probe, hp, list, 1, "t", hp);
    EXPECT_EQ(g_probe.arrayRefs, stored + 2);
    EXPECT_EQ(list.v.arr->refCount, stored);
    CallBuiltin(probe, hp, 1, 2, 3, 4, 5, "six", hp);
    EXPECT_EQ(g_probe.arrayRefs, stored + 2);
    EXPECT_EQ(g_probe.argc, 8);
    EXPECT_EQ(list.v.arr->refCount, stored);
    Value text("kept");
    int32_t textRefs = text.v.str->refCount;
    CallBuiltin(probe, text, hp, text);
    EXPECT_EQ(text.v.str->refCount, textRefs);
    EXPECT_EQ(list.v.arr->refCount, stored);
    // A name that is a script at load goes through the dispatcher to the script.
    const CodeBuiltinEntry& script = game_->BuiltinEntry(2);
    EXPECT_EQ(script.function, nullptr);
    EXPECT_EQ(CallBuiltin(script, 1, 2), Value(102));
}

TEST_F(Facade, ACallAfterTheGameEndedReachesNoFreedRecord) {
    const CodeBuiltinEntry& probe = game_->BuiltinEntry(0);
    ASSERT_NE(probe.function, nullptr);
    game_->Finish();
    EXPECT_EQ(probe.function, nullptr);
    ErrorCapture errors;
    CallBuiltin(probe, 1);
    EXPECT_EQ(errors.First(), "Builtin function -1 does not exist");
}

}  // namespace

namespace {

// The facade's in-line reads and writes against its general ones, over random reals, strings,
// element writes, raw reals with property flags and reads of variables never set: an instance
// whose object has a cell cache against one without, and one user global written through the
// facade against another written by Variable_SetGlobal. The twin cells must hold the same bits
// and read alike, with the same errors.
class FacadeFastPaths : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<CodeTestGame>(std::vector<std::string>{"a", "b", "c", "d", "g1", "g2"},
                                               std::vector<std::string>{}, std::vector<std::string>{},
                                               std::vector<CodeScriptEntry>{});
        datafile::GameDesc g;
        g.objects.resize(1);
        g.objects[0].name = "obj_a";
        datafile::RoomDesc room;
        room.name = "rm_test";
        g.rooms.push_back(room);
        ASSERT_TRUE(game_->Start(g)) << game_->Error();
    }
    void TearDown() override { game_.reset(); }
    std::unique_ptr<CodeTestGame> game_;
};

bool SameBits(const RValue* a, const RValue* b) {
    if (!a || !b) return a == b;
    if (a->kind != b->kind || a->flags != b->flags) return false;
    if (a->Kind() == VALUE_STRING) return strcmp(RValue_GetText(a), RValue_GetText(b)) == 0;
    if (a->Kind() == VALUE_ARRAY) return true;   // elements are compared by the reads
    return a->v64 == b->v64;
}

}  // namespace

TEST_F(FacadeFastPaths, InLineReadsAndWritesFollowTheGeneralRules) {
    CInstance* cached = new CInstance(0, 0, 900001, 0, false);
    CInstance* plain = new CInstance(0, 0, 900002, -1, false);
    ASSERT_NE(cached->denseLayout, nullptr);
    ASSERT_EQ(plain->denseLayout, nullptr);
    Frame frame("test", cached, plain);
    const int32_t g1 = VARIABLE_USER_BASE + 4, g2 = VARIABLE_USER_BASE + 5;
    std::mt19937 rng(3101);
    ErrorCapture errors;
    for (int step = 0; step < 1500; ++step) {
        int32_t id = VARIABLE_USER_BASE + (int32_t)(rng() % 4);
        int32_t index = rng() % 5 == 0 ? (int32_t)(rng() % 3) : ARRAY_INDEX_NONE;
        int op = (int)(rng() % 10);
        if (op < 5) {
            Value v;
            RValue raw = RValue_Real((double)(rng() % 100));
            switch (rng() % 4) {
                case 0: v = Value((double)(rng() % 100)); break;
                case 1: v = Value("text"); break;
                case 2: raw.flags = 7; v = Value(raw); break;
                default: v = Value(-0.5); break;
            }
            const RValue& value = (rng() % 2) ? raw : v.v;
            Var(cached, id, index).Write(value);
            Var(plain, id, index).WriteAnyKind(value);
            GlobalVar(g1, index).Write(value);
            Variable_SetGlobal(g2, index, &value);
        } else {
            // Element reads of a variable that holds no array (and reads of one never set, until
            // it is) raise errors, which are slow to report: read elements of arrays only.
            const RValue* held = plain->FindSlot(id - VARIABLE_USER_BASE);
            if (!held || held->Kind() != VALUE_ARRAY) index = ARRAY_INDEX_NONE;
            errors.Clear();
            Value fast = Var(cached, id, index).Read();
            size_t fastErrors = errors.All().size();
            errors.Clear();
            Value general = Var(plain, id, index).ReadAnyKind();
            ASSERT_EQ(fastErrors, errors.All().size()) << "step " << step;
            ASSERT_TRUE(SameBits(&fast.v, &general.v)) << "step " << step;
            // Self and other named as targets read the frame's instances as Var does.
            for (int32_t target : {-1, -2}) {
                errors.Clear();
                TargetVar named(target, id);
                Value through = index == ARRAY_INDEX_NONE ? named.Read() : named[Value(index)].Read();
                ASSERT_EQ(fastErrors, errors.All().size()) << "step " << step << " target " << target;
                ASSERT_TRUE(SameBits(&through.v, &general.v)) << "step " << step << " target " << target;
            }
            errors.Clear();
            const RValue* global = Variable_GlobalObject()->FindSlot(5);
            index = global && global->Kind() == VALUE_ARRAY ? index : ARRAY_INDEX_NONE;
            Value globalFast = GlobalVar(g1, index).Read();
            size_t globalErrors = errors.All().size();
            errors.Clear();
            Value globalGeneral = GlobalVar(g2, index).Read();
            ASSERT_EQ(globalErrors, errors.All().size()) << "step " << step;
            ASSERT_TRUE(SameBits(&globalFast.v, &globalGeneral.v)) << "step " << step;
        }
        for (int32_t k = 0; k < 4; ++k)
            ASSERT_TRUE(SameBits(cached->FindSlot(k), plain->FindSlot(k))) << "step " << step << " slot " << k;
        ASSERT_TRUE(SameBits(Variable_GlobalObject()->FindSlot(4), Variable_GlobalObject()->FindSlot(5))) << "step " << step;
    }
    delete cached;
    delete plain;
}

// Self and other named as targets are the frame's own two, fields and user variables alike; with
// no frame running they are no instance, and the read reports it as a read through any target does.
TEST_F(FacadeFastPaths, SelfAndOtherAsTargetsAreTheFramesInstances) {
    CInstance* first = new CInstance(10, 20, 900011, 0, false);
    CInstance* second = new CInstance(30, 40, 900012, 0, false);
    const int32_t a = VARIABLE_USER_BASE + 0, b = VARIABLE_USER_BASE + 1;
    Var(first, a).Write(Value(1).v);
    Var(second, a).Write(Value(2).v);
    Var(second, b).Write(Value("two").v);
    ErrorCapture errors;
    {
        Frame frame("test", first, second);
        EXPECT_EQ(TargetVar(-1, a).Read(), Value(1));
        EXPECT_EQ(TargetVar(-2, a).Read(), Value(2));
        EXPECT_EQ(TargetVar(-1, BV_x).Read(), Value(10));
        EXPECT_EQ(TargetVar(-2, BV_y).Read(), Value(40));
        EXPECT_EQ(TargetVar(-2, b).Read(), Value("two"));
        EXPECT_TRUE(errors.All().empty());
        Value unset = TargetVar(-1, b).Read();
        ASSERT_EQ(errors.All().size(), 1u);
        EXPECT_EQ(errors.First(), "Variable Get 900011 (100001, -2147483648)");
        EXPECT_TRUE(is_undefined(unset));
    }
    for (int32_t target : {-1, -2}) {
        errors.Clear();
        TargetVar(target, a).Read();
        ASSERT_EQ(errors.All().size(), 1u) << target;
        EXPECT_EQ(errors.First().rfind("Variable Get ", 0), 0u) << errors.First();
    }
    delete first;
    delete second;
}

// Reads through an object or an instance id take what the read by target takes, over objects
// with and without active instances (a parent's list holding its child's), deactivated
// instances, ids of no instance, all and noone, and variables of every kind.
TEST(FacadeTargets, ReadsThroughObjectsAndIdsFollowTheReadByTarget) {
    CodeTestGame game({"a", "b", "c"}, {}, {}, {});
    ASSERT_TRUE(game.Start(ParentChildGameDesc(1))) << game.Error();
    std::vector<CInstance*> made;
    for (int object : {1, 0, 1, 2, 2}) made.push_back(Command_CreateInstance(0, 0, object));
    std::mt19937 rng(7007);
    const int32_t ids[] = {VARIABLE_USER_BASE, VARIABLE_USER_BASE + 1, VARIABLE_USER_BASE + 2, BV_x, BV_id,
                           BV_image_number};
    ErrorCapture errors;
    for (int step = 0; step < 3000; ++step) {
        CInstance* inst = made[rng() % made.size()];
        int what = (int)(rng() % 10);
        if (what < 4) {
            int32_t id = VARIABLE_USER_BASE + (int32_t)(rng() % 3);
            int32_t index = rng() % 4 == 0 ? (int32_t)(rng() % 2) : ARRAY_INDEX_NONE;
            Value v = rng() % 3 == 0 ? Value("t") : Value((double)(rng() % 50));
            Var(inst, id, index).Write(v.v);
        } else if (what < 5) {
            Var(inst, BV_x).Write(Value((double)(rng() % 50)).v);
        } else if (what < 6) {
            inst->flags ^= INST_DEACTIVATED;
        } else {
            int32_t targets[] = {0, 1, 2, 3, 77, made[rng() % made.size()]->id, 999999, -3, -4};
            int32_t target = targets[rng() % 9];
            int32_t id = ids[rng() % 6];
            // Element reads of what holds no array raise errors, which are slow to report.
            int32_t index = ARRAY_INDEX_NONE;
            errors.Clear();
            Value fast = TargetVar(target, id).Read();
            std::vector<std::string> fastErrors;
            for (const auto& e : errors.All()) fastErrors.push_back(e.message);
            errors.Clear();
            Value general;
            Variable_GetValueOrError(target, id, index, &general.v);
            std::vector<std::string> generalErrors;
            for (const auto& e : errors.All()) generalErrors.push_back(e.message);
            ASSERT_EQ(fastErrors, generalErrors) << "step " << step << " target " << target << " id " << id;
            ASSERT_TRUE(SameBits(&fast.v, &general.v)) << "step " << step << " target " << target << " id " << id;
        }
    }
    for (CInstance* inst : made) inst->flags &= ~(uint32_t)INST_DEACTIVATED;
}

// A cell read gives what the general element read gives (a real read whole without its slot's
// property flags, as variables read): the result, the answer, the range report, the error and the
// array's owner, over whole values and elements of every kind, arrays
// with and without an owner, one and two dimensions, indexes inside and past every edge.
TEST(FacadeValues, CellReadsFollowTheGeneralElementRead) {
    auto build = [](int shape, bool owned, RValue* cell) {
        *cell = RValue_Undefined();
        switch (shape) {
            case 0: *cell = RValue_Real(2.5); break;
            case 1: *cell = RValue_Real(4); cell->flags = 7; break;
            case 2: RValue_InitString(cell, "text"); break;
            case 3: *cell = RValue_Unset(); break;
            case 4: *cell = RValue_Int64(9); break;
            default: {
                RValue one = RValue_Real(1), flagged = RValue_Real(3), text = RValue_Undefined();
                flagged.flags = 7;
                RValue_InitString(&text, "s");
                RValue_SetIndexed(cell, &one, 0);
                RValue_SetIndexed(cell, &text, 1);
                RValue_SetIndexed(cell, &flagged, 2);
                if (shape == 6) RValue_SetIndexed(cell, &one, ARRAY_INDEX_STRIDE + 1);
                RValue_Free(&text);
                if (!owned) cell->arr->owner = nullptr;
            }
        }
    };
    const int32_t indexes[] = {ARRAY_INDEX_NONE, 0, 1, 2, 3, -1, ARRAY_INDEX_STRIDE, ARRAY_INDEX_STRIDE + 1,
                               ARRAY_INDEX_STRIDE + 2, 2 * ARRAY_INDEX_STRIDE, ARRAY_INDEX_STRIDE - 1};
    ErrorCapture errors;
    for (int shape = 0; shape < 7; ++shape) {
        for (bool owned : {true, false}) {
            for (int32_t index : indexes) {
                for (bool held : {false, true}) {
                    RValue fastCell, generalCell;
                    build(shape, owned, &fastCell);
                    build(shape, owned, &generalCell);
                    RValue fast = RValue_Undefined(), general = RValue_Undefined();
                    if (held) {
                        RValue_InitString(&fast, "held");
                        RValue_InitString(&general, "held");
                    }
                    std::string what = "shape " + std::to_string(shape) + (owned ? " owned" : " unowned") +
                                       " index " + std::to_string(index);
                    Array_OutOfRange = ArrayOutOfRange{};
                    errors.Clear();
                    bool fastOk = ReadCell(&fastCell, index, &fast);
                    ArrayOutOfRange fastRange = Array_OutOfRange;
                    size_t fastErrors = errors.All().size();
                    Array_OutOfRange = ArrayOutOfRange{};
                    errors.Clear();
                    bool generalOk = index == ARRAY_INDEX_NONE && generalCell.Kind() == VALUE_UNSET
                                         ? false
                                         : RValue_CopyIndexed(&general, &generalCell, index);
                    ASSERT_EQ(fastOk, generalOk) << what;
                    ASSERT_EQ(fastErrors, errors.All().size()) << what;
                    ASSERT_EQ(fastRange.failed, Array_OutOfRange.failed) << what;
                    if (fastRange.failed) {
                        EXPECT_EQ(fastRange.first, Array_OutOfRange.first) << what;
                        EXPECT_EQ(fastRange.second, Array_OutOfRange.second) << what;
                        EXPECT_EQ(fastRange.rowCount, Array_OutOfRange.rowCount) << what;
                        EXPECT_EQ(fastRange.rowLength, Array_OutOfRange.rowLength) << what;
                    }
                    // A real read whole comes without the property flags of its slot.
                    if (index == ARRAY_INDEX_NONE && general.Kind() == VALUE_REAL) general.flags = 0;
                    if (fastOk) {
                        EXPECT_TRUE(SameBits(&fast, &general)) << what;
                    }
                    if (fastCell.Kind() == VALUE_ARRAY) {
                        EXPECT_EQ(fastCell.arr->owner == &fastCell, generalCell.arr->owner == &generalCell) << what;
                    }
                    RValue_Free(&fast);
                    RValue_Free(&general);
                    RValue_Free(&fastCell);
                    RValue_Free(&generalCell);
                }
            }
        }
    }
    Array_OutOfRange = ArrayOutOfRange{};
}

// Two reals divide in line; the quotient carries the left's kind and flags as the general rule
// gives them, over zeros, infinities, NaNs and flagged reals. Any other kind goes the general way.
TEST(FacadeValues, DivisionOfRealsFollowsTheGeneralRule) {
    const double reals[] = {0.0, -0.0, 1.0, -3.5, 7.0, 1e308, -1e-308, INFINITY, -INFINITY, NAN, 0.1};
    for (double x : reals) {
        for (double y : reals) {
            for (uint32_t flags : {0u, 7u}) {
                Value a(x), b(y);
                a.v.flags = flags;   // as a value moved out of a slot may hold them
                Value fast = a / b;
                RValue general = RValue_Undefined();
                RValue_Div(&general, &a.v, &b.v);
                EXPECT_TRUE(SameBits(&fast.v, &general)) << x << " / " << y << " flags " << flags;
            }
        }
    }
    Value text("6"), two(2);
    Value mixed = text / two;
    RValue general = RValue_Undefined();
    RValue_Div(&general, &text.v, &two.v);
    EXPECT_TRUE(SameBits(&mixed.v, &general));
    RValue_Free(&general);
}

// A peek taken once at a variable's cell (as a walk over a terrain's cell arrays takes it) reads
// each element as the general read gives it, however the variables are written meanwhile:
// elements written in place and past the end of their rows, an array shared with a holder or
// with another variable (whose writes then separate it from the shared one), a whole new value.
TEST_F(FacadeFastPaths, APeekTakenOnceReadsWhatEachReadGives) {
    CInstance* inst = new CInstance(0, 0, 900003, 0, false);
    Frame frame("test", inst, inst);
    const int32_t ids[3] = {VARIABLE_USER_BASE, VARIABLE_USER_BASE + 1, VARIABLE_USER_BASE + 2};
    for (int32_t id : ids) Var(inst, id, 0).Write(Value(1).v);
    const ValueRef peeks[3] = {Var(inst, ids[0]).Peek(), Var(inst, ids[1]).Peek(), Var(inst, ids[2]).Peek()};
    std::mt19937 rng(4417);
    ErrorCapture errors;
    std::vector<Value> holders;
    for (int step = 0; step < 1500; ++step) {
        const int which = (int)(rng() % 3);
        const int32_t id = ids[which];
        const int32_t index = (int32_t)(rng() % 2) * ARRAY_INDEX_STRIDE + (int32_t)(rng() % 5);
        const int op = (int)(rng() % 20);
        if (op < 8) {
            Var(inst, id, index).Write(Value((double)(rng() % 1000) / 8).v);
        } else if (op == 8) {
            holders.push_back(Var(inst, id).Read());
        } else if (op == 9) {
            Var(inst, id).Write(Var(inst, ids[(which + 1) % 3]).Read().v);
        } else if (op == 10 && rng() % 4 == 0) {
            Var(inst, id).Write(Value(2).v);
        } else if (op == 11 && holders.size() > 4) {
            holders.clear();
        } else {
            const RValue* cell = inst->FindSlot(id - VARIABLE_USER_BASE);
            ASSERT_TRUE(SameBits(&peeks[which].Raw(), cell)) << "step " << step;
            if (!cell || cell->Kind() != VALUE_ARRAY) continue;
            errors.Clear();
            Value general = Var(inst, id, index).ReadAnyKind();
            const size_t generalErrors = errors.All().size();
            errors.Clear();
            Value peeked = peeks[which].Peek(index);
            ASSERT_EQ(generalErrors, errors.All().size()) << "step " << step;
            if (generalErrors == 0) {
                ASSERT_TRUE(SameBits(&peeked.v, &general.v)) << "step " << step;
                Value element = Var(inst, id, index).Peek();
                ASSERT_TRUE(SameBits(&element.v, &general.v)) << "step " << step;
            }
        }
    }
    holders.clear();
    // Past what the instance holds, and for a builtin variable, a peek reads undefined.
    EXPECT_TRUE(Var(inst, VARIABLE_USER_BASE + 3).Peek().IsUndefined());
    EXPECT_TRUE(Var(inst, ids[0], 40 * ARRAY_INDEX_STRIDE).Peek().IsUndefined());
    EXPECT_TRUE(Var(inst, BV_x).Peek().IsUndefined());
    delete inst;
}

namespace {

// Cells of one side of the element-store comparison: three variables and four holders, which
// stay put (an array's owner is a cell's address).
struct StoreSide {
    RValue cells[7];
    StoreSide() {
        for (RValue& c : cells) c = RValue_Undefined();
    }
    ~StoreSide() {
        for (RValue& c : cells) RValue_Free(&c);
    }
    // Which cell owns what cell i holds (-1 none or another), and which cell first holds it too.
    int Owner(int i) const {
        const RValue& c = cells[i];
        if (c.Kind() != VALUE_ARRAY || !c.arr) return -2;
        for (int k = 0; k < 7; ++k)
            if (c.arr->owner == &cells[k]) return k * 2 + ((cells[k].flags & RVALUE_FLAG_OWNED) ? 1 : 0);
        return -1;
    }
    int Sharer(int i) const {
        for (int k = 0; k < 7; ++k)
            if (cells[k].Kind() == VALUE_ARRAY && cells[i].Kind() == VALUE_ARRAY && cells[k].arr == cells[i].arr) return k;
        return -1;
    }
};

bool SameArrayBits(const RValue& a, const RValue& b) {
    if (a.Kind() != VALUE_ARRAY || b.Kind() != VALUE_ARRAY) return SameBits(&a, &b);
    if (!a.arr || !b.arr) return a.arr == b.arr;
    if (a.arr->rowCount != b.arr->rowCount) return false;
    for (int32_t r = 0; r < a.arr->rowCount; ++r) {
        if (a.arr->rows[r].length != b.arr->rows[r].length) return false;
        for (int32_t k = 0; k < a.arr->rows[r].length; ++k)
            if (!SameBits(&a.arr->rows[r].items[k], &b.arr->rows[r].items[k])) return false;
    }
    return true;
}

}  // namespace

// The facade's element store (a real over a real element of an array the cell may write in place)
// against the general store, over random element writes (in rows, past their ends, reals with
// property flags, texts), arrays shared with holders and between variables, and whole values: both
// sides hold the same elements, share the same arrays and name the same owners after every step.
TEST_F(FacadeFastPaths, AnElementStoreInPlaceLeavesWhatTheGeneralStoreLeaves) {
    StoreSide fast, general;
    std::mt19937 rng(5209);
    for (int step = 0; step < 6000; ++step) {
        const int k = (int)(rng() % 3), m = (int)(rng() % 7);
        const int op = (int)(rng() % 12);
        if (op < 8) {
            RValue value = RValue_Real((double)(rng() % 50));
            if (op == 6) value.flags = 5;
            Value text("t");
            const RValue& source = op == 7 ? text.v : value;
            const int32_t index = (int32_t)(rng() % 3) * ARRAY_INDEX_STRIDE + (int32_t)(rng() % 7);
            WriteCell(&fast.cells[k], index, source);
            RValue_SetIndexed(&general.cells[k], &source, index);
        } else if (op < 10) {
            // A holder or another variable takes what variable k holds.
            const int to = op == 8 ? 3 + (int)(rng() % 4) : (int)(rng() % 3);
            if (to == k) continue;
            RValue_SetIndexed(&fast.cells[to], &fast.cells[k], ARRAY_INDEX_NONE);
            RValue_SetIndexed(&general.cells[to], &general.cells[k], ARRAY_INDEX_NONE);
        } else if (op == 10) {
            RValue_Free(&fast.cells[3 + m % 4]);
            RValue_Free(&general.cells[3 + m % 4]);
        } else {
            RValue whole = RValue_Real(1);
            WriteCell(&fast.cells[k], ARRAY_INDEX_NONE, whole);
            RValue_SetIndexed(&general.cells[k], &whole, ARRAY_INDEX_NONE);
        }
        for (int i = 0; i < 7; ++i) {
            ASSERT_TRUE(SameArrayBits(fast.cells[i], general.cells[i])) << "step " << step << " cell " << i;
            ASSERT_EQ(fast.Owner(i), general.Owner(i)) << "step " << step << " cell " << i;
            ASSERT_EQ(fast.Sharer(i), general.Sharer(i)) << "step " << step << " cell " << i;
        }
    }
}
