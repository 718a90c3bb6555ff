// Calls: builtins, interpreted scripts (frames, recursion, the stack's growth), compiled scripts
// from bytecode and bytecode from compiled code, script_execute, function values, returns.
#include "core/game_data.h"
#include "script/scripts.h"
#include "vm_operands.h"

namespace {

RValue& scr_comp(CInstance*, CInstance*, RValue& result, int argc, RValue** argv) {
    StackFrameScope frame("tsl_Script_scr_comp");
    double sum = 100;
    for (int i = 0; i < argc; ++i) sum += argv[i]->real;
    RValue_SetReal(&result, sum);
    return result;
}

class VmCalls : public VmGame {
protected:
    // Script indexes of the test game.
    enum { FIB = 0, COUNT = 1, COMP = 2, FUNCTION_C = 3, TAIL = 4 };

    void SetUp() override {
        rows_ = {{"tsl_Script_scr_comp", scr_comp, nullptr}};
        scripts_ = {{true, "scr_fib", -1}, {true, "scr_count", -1}, {true, "scr_comp", 0}, {true, "c", -1},
                    {true, "scr_tail", -1}};
        VmGame::SetUp();
    }
    void TearDown() override {
        for (int i = 0; i < Script_Count(); ++i)
            if (CScript* s = Script_Get(i); s && s->code) {
                Code_DeleteBlock(s->code);
                s->code = nullptr;
            }
        VmGame::TearDown();
    }
    // Gives script n the assembled code (with localCount local slots).
    void Attach(int n, Asm& a, int args = 0) {
        std::vector<const char*> texts;
        for (const std::string& t : a.Strings()) texts.push_back(t.c_str());
        Code_SetStringTable(texts.data(), (uint32_t)texts.size());
        blocks_.push_back(std::make_unique<TestBlock>(a.Finish(), Script_GetName(n)));
        TestBlock& b = *blocks_.back();
        ASSERT_TRUE(b.Convert()) << b.reason;
        CCode* c = new CCode{};
        c->kind = CODE_RUN;
        c->name = Script_GetName(n);
        c->vmBuffer = b.buffer.get();
        c->localCount = 4;
        c->argCount = args;
        c->fixedValue = RValue_Undefined();
        Script_Get(n)->code = c;
    }
    std::vector<std::unique_ptr<TestBlock>> blocks_;
};

// fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2), in bytecode calling itself.
void AssembleFib(Asm& a) {
    auto recurse = a.NewLabel();
    a.PushVar(ARGUMENT, 0);
    a.PushReal(2);
    a.Set(1, V, D);
    a.JumpFalse(recurse);
    a.PushVar(ARGUMENT, 0);
    a.Ret(V);
    a.Bind(recurse);
    a.PushVar(ARGUMENT, 0);
    a.PushReal(1);
    a.Binary(0x0D, V, D);
    a.Call(100000 + 0, 1);
    a.PushVar(ARGUMENT, 0);
    a.PushReal(2);
    a.Binary(0x0D, V, D);
    a.Call(100000 + 0, 1);
    a.Binary(0x0C, V, V);
    a.Ret(V);
}

TEST_F(VmCalls, RecursiveScriptsReturnThroughTheirFrames) {
    Asm fib;
    AssembleFib(fib);
    Attach(FIB, fib, 1);
    Asm main;
    main.PushReal(15);
    main.Conv(D, V);
    main.Call(100000 + FIB, 1);
    main.Ret(V);
    EXPECT_EQ(RunReal(main), 610);
}

TEST_F(VmCalls, DeepRecursionMovesTheStackAndReturnsRight) {
    // count(n) = n <= 0 ? 0 : count(n - 1) + 1, three thousand frames deep.
    Asm count;
    auto recurse = count.NewLabel();
    count.PushVar(ARGUMENT, 0);
    count.PushReal(0);
    count.Set(6, V, D);
    count.JumpTrue(recurse);
    count.PushReal(0);
    count.Ret(D);
    count.Bind(recurse);
    count.PushVar(ARGUMENT, 0);
    count.PushReal(1);
    count.Binary(0x0D, V, D);
    count.Call(100000 + COUNT, 1);
    count.PushReal(1);
    count.Binary(0x0C, V, D);
    count.Ret(V);
    Attach(COUNT, count, 1);
    Asm main;
    main.PushReal(3000);
    main.Conv(D, V);
    main.Call(100000 + COUNT, 1);
    main.Ret(V);
    int64_t growths = VM_StackGrowths();
    EXPECT_EQ(RunReal(main), 3000);
    EXPECT_GT(VM_StackGrowths(), growths);
    VMStackPoolStats stats = VMStackPool_Stats();
    EXPECT_EQ(stats.blocksInUse, 0);   // the enlarged stack went back, not into the pool
}

// count(n) as above, attached as scr_count.
void AttachCount(Asm& count) {
    auto recurse = count.NewLabel();
    count.PushVar(ARGUMENT, 0);
    count.PushReal(0);
    count.Set(6, V, D);
    count.JumpTrue(recurse);
    count.PushReal(0);
    count.Ret(D);
    count.Bind(recurse);
    count.PushVar(ARGUMENT, 0);
    count.PushReal(1);
    count.Binary(0x0D, V, D);
    count.Call(100000 + 1, 1);
    count.PushReal(1);
    count.Binary(0x0C, V, D);
    count.Ret(V);
}

TEST_F(VmCalls, DeepRecursionMovesTheStackFewTimesAndStopsAtTheLimit) {
    Asm count;
    AttachCount(count);
    Attach(COUNT, count, 1);
    // A hundred thousand frames (some 14 MB): each move at least doubles the stack, so a deep
    // recursion moves it a few times, not once per 16 KB.
    {
        Asm main;
        main.PushReal(100000);
        main.Conv(D, V);
        main.Call(100000 + COUNT, 1);
        main.Ret(V);
        int64_t growths = VM_StackGrowths();
        EXPECT_EQ(RunReal(main), 100000);
        EXPECT_LT(VM_StackGrowths() - growths, 16);
    }
    // Past the limit the run ends with the overflow error, and the next run starts afresh.
    {
        ErrorCapture errors;
        Asm main;
        main.PushReal(10000000);
        main.Conv(D, V);
        main.Call(100000 + COUNT, 1);
        main.Ret(V);
        Held r;
        Run(main, &r);
        ASSERT_FALSE(errors.All().empty());
        EXPECT_EQ(errors.First().rfind("Stack overflow detected - scr_count", 0), 0u) << errors.First();
    }
    Asm again;
    again.PushReal(3000);
    again.Conv(D, V);
    again.Call(100000 + COUNT, 1);
    again.Ret(V);
    EXPECT_EQ(RunReal(again), 3000);
    EXPECT_EQ(VMStackPool_Stats().blocksInUse, 0);
}

TEST_F(VmCalls, ScriptEndingsGiveTheirValues) {
    struct Case {
        const char* name;
        void (*body)(Asm&);
        uint32_t kind;
        double value;
    };
    const Case cases[] = {
        {"running off the end gives 0", [](Asm& a) { a.PushReal(5); a.Popz(D); }, VALUE_REAL, 0},
        {"exit gives 0", [](Asm& a) { a.PushReal(5); a.Exit(); }, VALUE_REAL, 0},
        {"ret.e gives undefined", [](Asm& a) { a.Ret(E); }, VALUE_UNDEFINED, 0},
        {"ret.i gives the number", [](Asm& a) { a.PushInt(4); a.Ret(I); }, VALUE_REAL, 4},
        {"ret leaves what lies under its value", [](Asm& a) { a.PushString("held"); a.PushReal(6); a.Ret(D); }, VALUE_REAL, 6},
    };
    for (const Case& c : cases) {
        const auto row = Row(c.name);
        Asm tail;
        c.body(tail);
        Attach(TAIL, tail);
        Asm main;
        main.Call(100000 + TAIL, 0);
        main.Ret(V);
        Held r;
        Run(main, &r);
        EXPECT_EQ(r.Kind(), c.kind) << c.name;
        if (c.kind == VALUE_REAL) {
            EXPECT_EQ(r.v.real, c.value) << c.name;
        }
    }
}

TEST_F(VmCalls, BuiltinCallsLeaveOneValue) {
    // A sentinel under the call survives: abs(-3) then the sentinel on top is 9.
    Asm a;
    a.PushReal(9);
    a.Conv(D, V);
    a.PushReal(-3);
    a.Conv(D, V);
    a.Call(Code_FindFunctionId("abs"), 1);
    a.Popz(V);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 9);
    // Two arguments in, one value out.
    Asm b;
    b.PushReal(9);
    b.Conv(D, V);
    b.PushString("xaby");
    b.Conv(S, V);
    b.PushString("ab");
    b.Conv(S, V);
    b.Call(Code_FindFunctionId("string_pos"), 2);
    b.Binary(0x0C, V, V);
    b.Ret(V);
    EXPECT_EQ(RunReal(b), 11);
    // No arguments: the result is pushed.
    Asm c;
    c.Call(Code_FindFunctionId("ds_list_create"), 0);
    c.Ret(V);
    EXPECT_GE(RunReal(c), 0);
}

TEST_F(VmCalls, CompiledScriptsAndBytecodeCallEachOther) {
    // Bytecode calls the compiled scr_comp with two arguments.
    Asm a;
    a.PushReal(2);
    a.Conv(D, V);
    a.PushReal(1);
    a.Conv(D, V);
    a.Call(100000 + COMP, 2);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 103);
    // Compiled code calls the bytecode fib by index.
    Asm fib;
    AssembleFib(fib);
    Attach(FIB, fib, 1);
    RValue argument = RValue_Real(10);
    RValue* argv[] = {&argument};
    RValue result = RValue_Undefined();
    Code_CallScript(room_[0], room_[1], result, 1, FIB, argv);
    EXPECT_EQ(result.real, 55);
    RValue_Free(&result);
}

TEST_F(VmCalls, ScriptExecuteTakesTheIndexFromArgumentZero) {
    Asm a;
    a.PushReal(20);
    a.Conv(D, V);
    a.PushReal(10);
    a.Conv(D, V);
    a.PushReal(COMP);
    a.Conv(D, V);
    a.Call(499999, 3);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 130);
}

TEST_F(VmCalls, OnlyPlainCallsAreSpecialised) {
    struct Case {
        int32_t id;
        bool general;
    };
    const Case cases[] = {{Code_FindFunctionId("abs"), false}, {100000 + COMP, false}, {499999, true}};
    for (const Case& c : cases) {
        Asm a;
        for (int i = 0; i < 2; ++i) {
            a.PushReal(1);
            a.Conv(D, V);
        }
        a.Call(c.id, 2);
        a.Ret(V);
        TestBlock block(a.Finish());
        ASSERT_TRUE(block.Convert()) << block.reason;
        EXPECT_EQ(block.buffer->handlers[4].handler == VM_HandlerTable[25], c.general) << c.id;
    }
}

TEST_F(VmCalls, FunctionValues) {
    // The global c was never set and names the script c: it reads as a function value that can be
    // called with self as "this".
    Asm callee;
    callee.PushVar(ARGUMENT, 0);
    callee.PushReal(1);
    callee.Binary(0x0C, V, D);
    callee.Ret(V);
    Attach(FUNCTION_C, callee, 1);
    Asm a;
    a.PushReal(41);
    a.Conv(D, V);            // argument 0
    a.PushVar(SELF, Variable_BuiltIn_Find("id"));   // "this"
    a.PushVar(GLOBAL, USER + 2);                    // the function value
    a.CallValue(1);
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 42);
    // Values that are no functions throw, and nothing catches here.
    ErrorCapture errors;
    Asm b;
    b.PushReal(0);
    b.Conv(D, V);
    b.PushReal(1);
    b.Conv(D, V);
    b.CallValue(0);
    b.Ret(V);
    Held r;
    Run(b, &r);
    ASSERT_FALSE(errors.All().empty());
    EXPECT_EQ(errors.First(), "Unable to find a handler for exception Invalid callv target #2\nNO CALLSTACK\n");
}

TEST_F(VmCalls, ArgumentsArePassedAndReleased) {
    // A script that reads its arguments and one past them (undefined).
    Asm callee;
    callee.PushVar(ARGUMENT, 0);
    callee.PushVar(ARGUMENT, 1);
    callee.Binary(0x0C, V, V);
    callee.PushVar(ARGUMENT, 5);
    callee.Popz(V);
    callee.Ret(V);
    Attach(TAIL, callee, 2);
    Asm a;
    a.PushString("b");
    a.Conv(S, V);
    a.PushString("a");
    a.Conv(S, V);
    a.Call(100000 + TAIL, 2);
    a.Ret(V);
    Held r;
    Run(a, &r);
    EXPECT_EQ(r.Text(), "ab");
    EXPECT_EQ(r.v.str->refCount, 1);
}

}  // namespace

namespace {

TEST_F(VmCalls, ScriptTextsAndSiblings) {
    char* text = Script_Get(COMP)->GetText();
    EXPECT_STREQ(text, "");   // a compiled script keeps no text
    Code_FreeMemory(text);
    EXPECT_EQ(Script_FindSibling("scr_comp"), nullptr);
    Asm fib;
    AssembleFib(fib);
    Attach(FIB, fib, 1);
    EXPECT_EQ(Script_FindSibling("scr_fib"), Script_Get(FIB));
    EXPECT_EQ(Script_FindSibling("no_such_script"), nullptr);
}

}  // namespace

namespace {

void F_TestTry(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    VM_TryHook(argc > 0 ? (int32_t)args[0].real : -1, -1);
    RValue_SetReal(&result, 0);
}

TEST_F(VmCalls, ThrowsLandInTheirCatchCode) {
    Function_Add("vm_test_try", F_TestTry, 1);
    int32_t tryHook = Code_FindFunctionId("vm_test_try");
    // try { unset + 1 } catch (e) { return e }: the catch code starts with the thrown value on top.
    Asm a;
    a.PushReal(60);   // the catch code's offset
    a.Conv(D, V);
    a.Call(tryHook, 1);
    a.Popz(V);
    a.PushVar(NO_VARIABLE, USER);
    a.PushReal(1);
    a.Binary(0x0C, V, D, 1);
    a.Popz(V);
    a.Exit();
    ASSERT_EQ(a.Here(), 60);
    a.Ret(V);
    Held r;
    Run(a, &r);
    EXPECT_EQ(r.Text(), "could not find variable before '+' operator");
    EXPECT_FALSE(VM_ExceptionPending());
}

}  // namespace

namespace {

// Function values under the script object model, whose calls keep each call's Arguments object in
// the first slot of its locals.
class VmClosures : public VmCalls {
protected:
    void Prepare(datafile::GameDesc& g) override { g.flags |= HEADER_NEW_OBJECT_MODEL; }
};

// c(n) returns a function made inside it; that function reads c's argument one scope up.
TEST_F(VmClosures, AFunctionReadsItsCreatorsArgument) {
    const int scriptRef = Code_FindFunctionId("@@script_ref@@");
    ASSERT_GE(scriptRef, 0);
    Asm inner;
    inner.PushVar(ARGUMENT, (1 << 8) | 0);
    inner.Ret(V);
    Attach(TAIL, inner, 0);
    Asm creator;
    creator.PushInt(100000 + TAIL);
    creator.Conv(I, V);
    creator.Call(scriptRef, 1);
    creator.Ret(V);
    Attach(FUNCTION_C, creator, 1);
    Script_Get(FUNCTION_C)->code->flags = 1 | 2;   // uses its Arguments object, keeps its locals

    Asm a;
    a.PushReal(41);
    a.Conv(D, V);
    a.PushVar(SELF, Variable_BuiltIn_Find("id"));
    a.PushInt(100000 + FUNCTION_C);
    a.Conv(I, V);
    a.Call(scriptRef, 1);
    a.CallValue(1);            // c(41)
    a.Pop(GLOBAL, USER + 3);   // d = the function c made
    a.PushVar(SELF, Variable_BuiltIn_Find("id"));
    a.PushVar(GLOBAL, USER + 3);
    a.CallValue(0);            // d()
    a.Ret(V);
    EXPECT_EQ(RunReal(a), 41);
}

}  // namespace
