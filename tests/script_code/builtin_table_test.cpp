// Builtins registered from tables: arguments read by kind, in order, before the handler; missing
// mandatory arguments reported as the wrong kind; optional ones neutral; taking over a stand-in.
#include <string>

#include <gtest/gtest.h>

#include "code_fixture.h"
#include "script/builtin_table.h"
#include "script/builtins.h"

namespace {

int g_calls = 0;
std::string g_seen;

void H_Record(BuiltinArgs& a) {
    ++g_calls;
    g_seen = std::to_string(a.Int(0)) + "|" + a.Str(1) + "|" + (a.Has(2) ? std::to_string(a.Real(2)) : "none");
    a.SetReal(a.Int(0) * 2);
}
void H_Text(BuiltinArgs& a) { a.SetString(a.Str(0)); }
void H_Any(BuiltinArgs& a) { a.SetValue(a.Value(0)); }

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
    EXPECT_NE(errors.First().find("argument 2 incorrect type (undefined)"), std::string::npos) << errors.First();
    RValue_Free(&r);
    errors.Clear();

    // The wrong kind stops the call at the first bad argument.
    r = Call(record, {Text("abc"), Text("x")});
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(errors.All().size(), 1u);
    RValue_Free(&r);
    errors.Clear();

    r = Call(Code_FindFunctionId("t_text"), {RValue_Real(3)});
    EXPECT_EQ(std::string(RValue_GetText(&r) ? RValue_GetText(&r) : ""), "3");
    RValue_Free(&r);
    r = Call(Code_FindFunctionId("t_any"), {Text("kept")});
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
    EXPECT_EQ(inherited, 0);
    EXPECT_LT(inherited, windowHandle);
    EXPECT_LT(windowHandle, alarmSet);
    EXPECT_LT(alarmSet, dateNow);
    EXPECT_LT(dateNow, setSpeed);
    EXPECT_EQ(extension, Function_Count() - 1);
    Function_FreeAll();
}
