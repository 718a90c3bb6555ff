// Builtins registered from tables: arguments read by kind, in order, before the handler; missing
// mandatory arguments reported as the wrong kind; optional ones neutral; taking over a stand-in;
// the compile-time reader against the general one.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "code_fixture.h"
#include "script/builtin_table.h"
#include "script/builtins.h"

namespace {

// Registers small builtins from rows of name, argument count, kind string and handler, calls them
// by id, and checks what reached the handler and what came back. The recording handler leaves its
// traces in g_calls and g_seen, so a check on the count first sets it to 0. The function table is
// shared by the whole process, so the tests that fill it empty it before and after. The last test
// bypasses the table and feeds random arguments straight to two argument readers to compare them.
int g_calls = 0;
std::string g_seen;

// Has(2) tells an optional argument that was not passed from one passed as 0. The result is twice
// the converted argument, so 7.9, read as 7, gives 14 and shows that the handler got the int32.
void H_Record(BuiltinArgs& a) {
    ++g_calls;
    g_seen = std::to_string(a.Int(0)) + "|" + a.Str(1) + "|" + (a.Has(2) ? std::to_string(a.Real(2)) : "none");
    a.SetReal(a.Int(0) * 2);
}
void H_Text(BuiltinArgs& a) { a.SetString(a.Str(0)); }
void H_Any(BuiltinArgs& a) { a.SetValue(a.Value(0)); }

// Frees its copies of the arguments after the call, so callers don't free what they pass in but do
// free the result. argv is filled only once args has its final size, as growth would leave its
// pointers dangling.
RValue Call(int id, std::initializer_list<RValue> values) {
    std::vector<RValue> args(values);
    std::vector<RValue*> argv;
    for (RValue& v : args) argv.push_back(&v);
    RValue result = RValue_Undefined();
    Code_CallBuiltin(nullptr, nullptr, result, (int)argv.size(), id, argv.data());
    for (RValue& v : args) RValue_Free(&v);
    return result;
}

RValue Text(const char* s) {
    RValue v = RValue_Undefined();
    RValue_InitString(&v, s);
    return v;
}

}  // namespace

TEST(BuiltinTable, ReadsArgumentsByKindBeforeTheHandler) {
    Function_FreeAll();
    static const BuiltinRow rows[] = {
        BUILTIN_ROW("t_record", -1, "is|r", H_Record),
        BUILTIN_ROW("t_text", 1, "s", H_Text),
        BUILTIN_ROW("t_any", 1, "v", H_Any),
    };
    Builtin_RegisterTable(rows);
    ErrorCapture errors;
    const int record = Code_FindFunctionId("t_record");
    ASSERT_GE(record, 0);

    g_calls = 0;
    RValue r = Call(record, {RValue_Real(7.9), Text("abc")});
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_seen, "7|abc|none");   // int32 cuts toward zero; the optional real was not passed
    EXPECT_DOUBLE_EQ(r.real, 14);
    RValue_Free(&r);

    r = Call(record, {RValue_Real(1), Text("x"), RValue_Real(2.5)});
    EXPECT_EQ(g_seen, "1|x|2.500000");
    RValue_Free(&r);
    EXPECT_TRUE(errors.All().empty());

    // A missing mandatory argument is read as undefined and reported; the handler never runs.
    g_calls = 0;
    r = Call(record, {RValue_Real(1)});
    EXPECT_EQ(g_calls, 0);
    ASSERT_EQ(errors.All().size(), 1u);
    // The message counts arguments from 1, so the missing slot 1 is reported as argument 2.
    EXPECT_NE(errors.First().find("argument 2 incorrect type (undefined)"), std::string::npos) << errors.First();
    RValue_Free(&r);
    errors.Clear();

    // The wrong kind stops the call at the first bad argument.
    r = Call(record, {Text("abc"), Text("x")});
    // The count is still the 0 set before the previous call, so this holds for both failed calls.
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(errors.All().size(), 1u);
    RValue_Free(&r);
    errors.Clear();

    // A real given where text is wanted is converted, not reported: 3 arrives as "3".
    r = Call(Code_FindFunctionId("t_text"), {RValue_Real(3)});
    EXPECT_EQ(std::string(RValue_GetText(&r) ? RValue_GetText(&r) : ""), "3");
    RValue_Free(&r);
    r = Call(Code_FindFunctionId("t_any"), {Text("kept")});
    // Call has already freed the argument, so the result must hold the text in its own right.
    EXPECT_EQ(std::string(RValue_GetText(&r)), "kept");
    RValue_Free(&r);
    Function_FreeAll();
}

TEST(BuiltinTable, TakeOverKeepsTheStandInsPlaceAndSkipsAbsentNames) {
    Function_FreeAll();
    Function_AddStandIn("t_first", 1);
    Function_AddStandIn("t_second", 1);
    static const BuiltinRow rows[] = {
        BUILTIN_ROW("t_second", 1, "s", H_Text),
        BUILTIN_ROW("t_absent", 1, "s", H_Text),
    };
    Builtin_TakeOverTable(rows);
    // The table gains no entry for t_absent, and t_second keeps id 1, so ids handed out earlier
    // still point at the same names.
    EXPECT_EQ(Function_Count(), 2);
    EXPECT_EQ(Code_FindFunctionId("t_second"), 1);
    EXPECT_EQ(Code_FindFunctionId("t_absent"), -1);
    EXPECT_FALSE(Function_Get(1)->standIn);
    EXPECT_TRUE(Function_Get(0)->standIn);
    Function_FreeAll();
}

TEST(BuiltinTable, MiscGroupKeepsItsOrder) {
    Function_FreeAll();
    InitMiscFunctions();
    const int inherited = Code_FindFunctionId("event_inherited");
    const int windowHandle = Code_FindFunctionId("window_handle");
    const int alarmSet = Code_FindFunctionId("alarm_set");
    const int dateNow = Code_FindFunctionId("date_current_datetime");
    const int setSpeed = Code_FindFunctionId("game_set_speed");
    const int extension = Code_FindFunctionId("extension_get_string");
    // Only the first and last places are fixed; between them just the relative order counts. A
    // name that is not found gives -1 and fails its comparison.
    EXPECT_EQ(inherited, 0);
    EXPECT_LT(inherited, windowHandle);
    EXPECT_LT(windowHandle, alarmSet);
    EXPECT_LT(alarmSet, dateNow);
    EXPECT_LT(dateNow, setSpeed);
    EXPECT_EQ(extension, Function_Count() - 1);
    Function_FreeAll();
}

namespace {

// Reads the same arguments with the compile-time reader and the general one: the same answer, the
// same slots and the same errors, in the same order.
template <uint64_t Kinds>
void CompareReaders(const char* kinds, std::mt19937& rng) {
    // Kinds takes four bits for each argument, the first in the lowest bits, and ends where only
    // zero bits remain.
    int count = 0;
    for (uint64_t rest = Kinds; rest != 0; rest >>= 4) ++count;
    static int pointee = 0;
    // The values include fractions, a real far below the int32 range, text that is a number and
    // text that is not, so conversions and refusals both occur.
    auto pick = [&](RValue* v) {
        switch (rng() % 9) {
            case 0: *v = RValue_Real(2.7); break;
            case 1: *v = RValue_Real(-1e12); break;
            case 2: *v = RValue_Real(-0.5); break;
            case 3: *v = Text("42"); break;
            case 4: *v = Text("abc"); break;
            case 5: *v = RValue_Undefined(); break;
            case 6: *v = RValue_Bool(true); break;
            case 7: *v = RValue_Int64(-5); break;
            default: *v = RValue_Ptr(&pointee); break;
        }
    };
    for (int round = 0; round < 200; ++round) {
        // Gives one argument too few, the exact number or one too many. Seven kinds can thus take
        // eight arguments, which just fills args; a longer kind string needs a larger array.
        int argc = count - 1 + (int)(rng() % 3);
        if (argc < 0) argc = 0;
        RValue args[8];
        for (int i = 0; i < argc; ++i) pick(&args[i]);
        RValue resultA = RValue_Undefined(), resultB = RValue_Undefined();
        // Both readers get the same arguments and start alike, so a slot that neither reaches
        // after an error still compares equal.
        BuiltinArgs a{resultA, nullptr, nullptr, argc, args, {}};
        BuiltinArgs b{resultB, nullptr, nullptr, argc, args, {}};
        std::vector<std::string> errorsA, errorsB;
        bool okA, okB;
        {
            // Each reader has its own capture, one after the other: captures can't be nested,
            // since the inner one's end leaves no current capture for the outer.
            ErrorCapture errors;
            okA = BuiltinArgs_ReadFixed<Kinds>(a);
            for (auto& e : errors.All()) errorsA.push_back(e.message);
        }
        {
            ErrorCapture errors;
            okB = BuiltinArgs_Read(b, Kinds);
            for (auto& e : errors.All()) errorsB.push_back(e.message);
        }
        ASSERT_EQ(okA, okB) << kinds << " round " << round;
        ASSERT_EQ(errorsA, errorsB) << kinds << " round " << round;
        uint64_t rest = Kinds;
        for (int n = 0; n < count; ++n, rest >>= 4) {
            // Text is compared by content, as the two readers may return different buffers. If
            // either pointer is null, the slots are compared through i instead.
            if ((rest & 0xf) == 7 && a.slot[n].s && b.slot[n].s)
                EXPECT_STREQ(a.slot[n].s, b.slot[n].s) << kinds << " argument " << n;
            else
                EXPECT_EQ(a.slot[n].i, b.slot[n].i) << kinds << " argument " << n << " round " << round;
        }
        for (int i = 0; i < argc; ++i) RValue_Free(&args[i]);
    }
}

}  // namespace

TEST(BuiltinTable, CompileTimeReaderMatchesTheGeneralOne) {
    // The fixed seed makes a failing round repeatable. All comparisons draw from this one
    // generator, so adding or moving one changes the arguments of those after it.
    std::mt19937 rng(1231);
#define COMPARE(kinds) CompareReaders<BuiltinKinds_Pack(kinds)>(kinds, rng)
    COMPARE("r");
    COMPARE("f");
    COMPARE("i");
    COMPARE("u");
    COMPARE("l");
    COMPARE("b");
    COMPARE("s");
    COMPARE("p");
    COMPARE("v");
    COMPARE("ir");
    COMPARE("si");
    COMPARE("iv");
    COMPARE("rrrr");
    COMPARE("bsup");
    COMPARE("iffii");
    COMPARE("iffffb");
    COMPARE("rrrrrrr");   // past the in-line count: the general reader
    COMPARE("i|r");     // optional arguments: the general reader
#undef COMPARE
    Arg_ResetScratch();
}
