/*
 * Calls the argument readers with values of many kinds and compares both the result and the first
 * error raised. A reader takes the argument array and a zero-based index; its messages give the
 * position counted from one and the builtin's name from the global Builtin_CurrentName.
 * BuiltinScope sets that name for a test, and RaisedErrors is cleared between reads so that an
 * older message cannot pass for a new one.
 */
#include <cmath>
#include <cstring>

#include "value_test_support.h"

namespace {

// Runs the readers as the builtin "test_fn" would.
struct BuiltinScope {
    // Member initialisers run before the constructor's body, so this holds the name from before
    // the change; the destructor puts it back even when an ASSERT leaves the test early.
    const char* saved = Builtin_CurrentName;
    BuiltinScope() { Builtin_CurrentName = "test_fn"; }
    ~BuiltinScope() { Builtin_CurrentName = saved; }
};

TEST(ValuesArguments, NumberReaders) {
    RaisedErrors errors;
    BuiltinScope scope;
    const double NaN = std::nan("");
    // One row serves three readers: -2.7 is cut toward zero to -2, which is 0xfffffffe unsigned,
    // and 0x100000007 keeps its low 32 bits, 7, as an integer but reads whole as a real. For the
    // unsigned reader only the value is checked.
    struct Case { V arg; double real; int32_t i32; uint32_t u32; const char* realError; const char* i32Error; };
    const Case cases[] = {
        {Real(-2.7), -2.7, -2, 0xfffffffe, "", ""},
        {Bool(1), 1, 1, 1, "", ""},
        {I32(-1), -1, -1, 0xffffffff, "", ""},
        {I64(0x100000007LL), 4294967303.0, 7, 7, "", ""},
        {Str("12"), 12, 12, 12, "", ""},
        {Str("0x10"), 16, 16, 16, "", ""},
        // A text that begins with a digit goes through the object model's conversion, which
        // refuses a tail: NaN, and the integer reader says so.
        {Str("5abc"), NaN, 0, 0, "", "test_fn argument 1 unable to convert to integer from provided string (5abc), result is nan"},
        // A minus sign is not a digit: the text is the wrong kind of argument.
        {Str("-5"), 0, 0, 0, "test_fn argument 1 incorrect type (string) expecting a Number (QxVR)",
         "test_fn argument 1 incorrect type (string) expecting a Number (QxVI32)"},
        {Undef(), 0, 0, 0, "test_fn argument 1 incorrect type (undefined) expecting a Number (QxVR)",
         "test_fn argument 1 incorrect type (undefined) expecting a Number (QxVI32)"},
        {Arr(1), 0, 0, 0, "test_fn argument 1 incorrect type (array) expecting a Number (QxVR)",
         "test_fn argument 1 incorrect type (array) expecting a Number (QxVI32)"},
    };
    for (const Case& c : cases) {
        Held arg(c.arg);
        errors.Clear();
        double real = Arg_GetReal(&arg.v, 0);
        // NaN is not equal to itself, hence the separate test.
        EXPECT_TRUE(std::isnan(c.real) ? std::isnan(real) : real == c.real) << Describe(arg.v) << " read " << real;
        EXPECT_EQ(errors.First(), c.realError) << Describe(arg.v);
        errors.Clear();
        EXPECT_EQ(Arg_GetInt32(&arg.v, 0), c.i32) << Describe(arg.v);
        EXPECT_EQ(errors.First(), c.i32Error) << Describe(arg.v);
        errors.Clear();
        EXPECT_EQ(Arg_GetUInt32(&arg.v, 0), c.u32) << Describe(arg.v);
    }
}

TEST(ValuesArguments, ErrorsNameTheArgumentAndTheExpectedType) {
    RaisedErrors errors;
    BuiltinScope scope;
    Held args[3] = {Held(Real(1)), Held(Null()), Held(Str("1"))};
    // The readers index a plain array of RValue, so the held values are laid side by side here;
    // index 1 is "argument 2" in the messages.
    RValue flat[3] = {args[0].v, args[1].v, args[2].v};
    struct Case { const char* name; void (*read)(const RValue*); const char* error; };
    const Case cases[] = {
        {"float", [](const RValue* a) { Arg_GetFloat(a, 1); }, "test_fn argument 2 incorrect type (null) expecting a Number (QxVF)"},
        {"int64", [](const RValue* a) { Arg_GetInt64(a, 1); }, "test_fn argument 2 incorrect type (null) expecting a Number"},
        {"uint32", [](const RValue* a) { Arg_GetUInt32(a, 1); }, "test_fn argument 2 incorrect type (null) expecting a Number (QxVU32)"},
        {"bool of a text", [](const RValue* a) { Arg_GetBool(a, 2); }, "test_fn argument 3 incorrect type (string) expecting a Number (QxVB)"},
        {"pointer", [](const RValue* a) { Arg_GetPointer(a, 1); }, "test_fn argument 2 incorrect type (null) expecting a Number or Pointer"},
        {"string", [](const RValue* a) { Arg_GetString(a, 1); }, "test_fn argument 2 incorrect type (null) expecting a String (QxVS)"},
    };
    for (const Case& c : cases) {
        errors.Clear();
        c.read(flat);
        EXPECT_EQ(errors.First(), c.error) << c.name;
    }
}

TEST(ValuesArguments, BoolPointerAndInt64Readers) {
    RaisedErrors errors;
    BuiltinScope scope;
    Held half(Real(0.5)), more(Real(0.51)), undef(Undef()), big(Real(-3e10)), boolean(Bool(1)), i32(I32(0)), ptr(Ptr(0x1234));
    EXPECT_FALSE(Arg_GetBool(&half.v, 0));
    EXPECT_TRUE(Arg_GetBool(&more.v, 0));
    EXPECT_FALSE(Arg_GetBool(&undef.v, 0));   // undefined is false without complaint
    EXPECT_FALSE(Arg_GetBool(&i32.v, 0));
    EXPECT_EQ(Arg_GetInt64(&big.v, 0), -30000000000LL);
    EXPECT_EQ(Arg_GetPointer(&ptr.v, 0), (void*)0x1234);
    EXPECT_EQ(Arg_GetPointer(&big.v, 0), (void*)(intptr_t)-30000000000LL);   // kept whole
    // Has to come before the bool is read as a pointer, since that read raises and gives -1.
    EXPECT_TRUE(errors.All().empty()) << errors.First();
    EXPECT_EQ(Arg_GetPointer(&boolean.v, 0), (void*)(intptr_t)-1);
    EXPECT_EQ(errors.First(), "test_fn argument 1 incorrect type (bool) expecting a Number or Pointer");
}

TEST(ValuesArguments, CatchModeGivesNeutralResults) {
    bool savedCatch = Error_CatchMode, savedRaised = Error_Raised;
    Error_CatchMode = true;
    // Cleared first so that the check below shows the readers set it. Both flags are global and
    // are put back for later tests.
    Error_Raised = false;
    Held arr(Arr(1));
    EXPECT_EQ(Arg_GetReal(&arr.v, 0), 0);
    EXPECT_EQ(Arg_GetInt32(&arr.v, 0), 0);
    EXPECT_STREQ(Arg_GetString(&arr.v, 0), "");
    EXPECT_TRUE(Error_Raised);
    Error_CatchMode = savedCatch;
    Error_Raised = savedRaised;
}

TEST(ValuesArguments, StringsAndTheScratchArea) {
    RaisedErrors errors;
    BuiltinScope scope;
    Held text(Str("own")), real(Real(2.5)), i64(I64(-9)), boolean(Bool(1));
    RValue missing = RValue_Undefined();
    missing.kind = VALUE_STRING;
    // Two char pointers are compared by address here: no copy is made, so the result lasts only as
    // long as the value's text.
    EXPECT_EQ(Arg_GetString(&text.v, 0), text.v.str->text);   // a string gives its own text
    EXPECT_STREQ(Arg_GetString(&missing, 0), "");
    EXPECT_STREQ(Arg_GetString(&real.v, 0), "2.50");
    EXPECT_STREQ(Arg_GetString(&i64.v, 0), "-9");
    EXPECT_STREQ(Arg_GetString(&boolean.v, 0), "1");

    // Texts handed out stay put while the area grows, until the next reset.
    Arg_ResetScratch();
    std::vector<const char*> handed;
    std::vector<std::string> expected;
    for (int k = 0; k < 2000; ++k) {
        // The value ends with each pass, so a handed text must not point into it. The largest is
        // 1999 * 1000003 = 1999005997.
        Held n(I64(k * 1000003LL));
        handed.push_back(Arg_GetString(&n.v, 0));
        expected.push_back(std::to_string(k * 1000003LL));
    }
    // Must run before the reset, which ends the life of the handed texts.
    for (size_t k = 0; k < handed.size(); ++k) ASSERT_EQ(handed[k], expected[k]) << k;
    Arg_ResetScratch();
    EXPECT_TRUE(errors.All().empty()) << errors.First();
}

}  // namespace
