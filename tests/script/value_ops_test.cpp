/*
 * Checks the value operators: the compound forms that change their left operand, the typed
 * additions, the post-increment, and the binary and scalar forms that write to a separate result.
 * RunCases serves the five compound operators, and the other tests loop over tables of their own
 * or check one case. The kind of the left operand mostly decides how the right one is read and
 * which kind comes out. A failed operation often leaves the left operand alone, but not in every
 * operator, so the tables give both the value and the error.
 */
#include <climits>
#include <cmath>

#include "core/memory.h"
#include "value_test_support.h"

namespace {

typedef RValue* (*Compound)(RValue*, const RValue*);

// One row of a compound operator's table. Only the first error is compared, so an error raised
// after it would go unnoticed.
struct OpCase {
    V left;
    V right;
    V expected;      // the left operand afterwards
    const char* error;  // the first error raised, or "" for none
};

void RunCases(const char* op, Compound fn, const OpCase* cases, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        const OpCase& c = cases[k];
        RaisedErrors errors;
        Held left(c.left), right(c.right);
        // Described before the call, because fn overwrites the left operand and a failure message
        // needs the original.
        std::string before = Describe(left.v) + " " + op + " " + Describe(right.v);
        fn(&left.v, &right.v);
        EXPECT_TRUE(Matches(left.v, c.expected)) << "case " << k << ": " << before << " gave " << Describe(left.v);
        EXPECT_EQ(errors.First(), c.error) << "case " << k << ": " << before;
    }
}

const double NaN = std::nan("");

// A real on the left reads the right side as a number, and a failed read counts as 0, so 1 stays 1
// with an error.
TEST(ValuesOperators, AddAssign) {
    // An int32 becomes a real when a real is added, 3 + 2.5 = 5.5, but stays int32 next to an
    // int64: 0x100000002 shrinks to 2 and 3 + 2 = 5. A text takes only another text. Undefined on
    // the left has a message of its own, which also appears for null += undefined.
    const OpCase cases[] = {
        {Real(1), Real(2), Real(3), ""},
        {Real(1), Str("2"), Real(3), ""},                  // a numeric text is read as a number
        {Real(1), Str(" 2abc"), Real(3), ""},              // leading blanks and a trailing tail are allowed
        {Real(1), Str("abc"), Real(1), "unable to convert string \"abc\" to number"},
        {Real(1), I32(2), Real(3), ""},
        {Real(1), I64(2), Real(3), ""},
        {Real(1), Bool(1), Real(2), ""},
        {Real(1), Undef(), Real(1), "REAL argument is undefined"},
        {Real(1), Arr(5), Real(1), "REAL argument is array"},
        {Real(1), Null(), Real(1), "REAL argument incorrect type 12"},
        {Real(1), Unset(), Real(1), "REAL argument is unset"},
        {Bool(1), Real(1), Bool(2), ""},                   // the kind stays bool
        {Str("ab"), Str("cd"), Str("abcd"), ""},
        {Str("ab"), Str(""), Str("ab"), ""},
        {Str("ab"), Real(1), Str("ab"), "unable to add a number to string"},
        {Str("ab"), Undef(), Str("ab"), "unable to add a number to string"},
        {I32(3), Real(2.5), Real(5.5), ""},
        {I32(3), I32(4), I32(7), ""},
        {I32(INT_MAX), I32(1), I32(INT_MIN), ""},          // wraps
        {I32(3), Str("4"), I32(7), ""},
        {I32(3), I64(0x100000002LL), I32(5), ""},          // low 32 bits of the int64
        {I32(3), Bool(1), I32(4), ""},
        {I64(5), Real(0.5), Real(5.5), ""},
        {I64(5), I32(2), I64(7), ""},
        {I64(INT64_MAX), I64(1), I64(INT64_MIN), ""},
        {Undef(), Real(1), Undef(), "unable to add undefined to a string"},
        {Real(1), Undef(), Real(1), "REAL argument is undefined"},
        {Arr(7), Real(1), Arr(7), "invalid type for += lhs={ { 7 },  } (type=2), rhs=1 (type=0)"},
        {Null(), Str("x"), Null(), "invalid type for += lhs= (type=12), rhs=x (type=1)"},
        {Null(), Undef(), Null(), "unable to add undefined to a string"},
        {Unset(), Real(1), Unset(), "STRING argument is unset"},
    };
    RunCases("+=", RValue_AddAssign, cases, std::size(cases));
}

// Unlike +=, a text on the left is turned into a real first: "5" - 2 = 3. An unreadable one counts
// as 0, so "ab" - 1 gives -1 along with the error, and the text is gone. The other refused rows
// keep their left operand.
TEST(ValuesOperators, SubAssign) {
    const OpCase cases[] = {
        {Real(5), Real(2), Real(3), ""},
        {Real(5), Str("2"), Real(3), ""},
        {Bool(1), Real(0.5), Bool(0.5), ""},
        {Str("5"), Real(2), Real(3), ""},                  // a text becomes a real
        {Str("ab"), Real(1), Real(-1), "unable to convert string \"ab\" to number"},
        {I32(3), Real(0.5), Real(2.5), ""},
        {I32(INT_MIN), I32(1), I32(INT_MAX), ""},
        {I32(3), Str("1"), I32(2), ""},
        {I64(3), I32(5), I64(-2), ""},
        {I64(3), Real(0.5), Real(2.5), ""},
        {Undef(), Real(1), Undef(), "unable to add undefined to a string"},
        {Null(), Real(1), Null(), "invalid type for -= lhs= (type=12), rhs=1 (type=0)"},
        {Arr(1), Real(2.5), Arr(1), "invalid type for -= lhs={ { 1 },  } (type=2), rhs=2.50 (type=0)"},
    };
    RunCases("-=", RValue_SubAssign, cases, std::size(cases));
}

// Repeating works only with the number on the left; a text on the left is refused, even against a
// number. The count is cut to an integer, and zero or less gives an empty text: 2.9 repeats twice,
// -3 not at all.
TEST(ValuesOperators, MulAssign) {
    // Two int32 stay int32, so 65536 * 65536 = 2^32 leaves 0 in the low 32 bits, while an int64 on
    // the right widens the result to int64. An undefined right side reads as 0 after its error,
    // and 2 * 0 overwrites the left operand with 0.
    const OpCase cases[] = {
        {Real(2), Real(3), Real(6), ""},
        {Real(3), Str("ab"), Str("ababab"), ""},           // a number times a text repeats it
        {I32(2), Str("xy"), Str("xyxy"), ""},
        {I64(2), Str("xy"), Str("xyxy"), ""},
        {Bool(1), Str("xy"), Str("xy"), ""},
        {Real(2.9), Str("ab"), Str("abab"), ""},           // the count is cut toward zero
        {Real(0), Str("ab"), Str(""), ""},
        {Real(-3), Str("ab"), Str(""), ""},
        {Str("ab"), Real(3), Str("ab"), "invalid type for *= lhs=ab (type=1), rhs=3 (type=0)"},
        {Str("ab"), Str("2"), Str("ab"), "invalid type for *= lhs=ab (type=1), rhs=2 (type=1)"},
        {Bool(1), Real(3), Bool(3), ""},
        {I32(65536), I32(65536), I32(0), ""},              // wraps
        {I32(3), I64(4), I64(12), ""},
        {I32(3), Real(0.5), Real(1.5), ""},
        {I64(3), I32(-4), I64(-12), ""},
        {I64(3), Real(0.5), Real(1.5), ""},
        {Real(2), Undef(), Real(0), "REAL argument is undefined"},
        {Null(), Real(1), Null(), "invalid type for *= lhs= (type=12), rhs=1 (type=0)"},
    };
    RunCases("*=", RValue_MulAssign, cases, std::size(cases));
}

// Integer pairs refuse a zero divisor and keep the left value; a real on the left follows
// floating-point rules and gives infinity or NaN without an error.
TEST(ValuesOperators, DivAssign) {
    // INT_MIN / -1 would be 2147483648, one more than INT_MAX. The plain C++ division is undefined
    // there and can stop the program, so this pair cannot go through it as it is; the same holds
    // for INT64_MIN.
    const OpCase cases[] = {
        {Real(7), Real(2), Real(3.5), ""},
        {Real(1), Real(0), Real(INFINITY), ""},            // real division has no zero check
        {Real(0), Real(0), Real(NaN), ""},
        {Real(1), Ptr(16), Real(1), "invalid type for /= lhs=1 (type=0), rhs=0x10 (type=3)"},
        {Str("9"), Real(3), Real(3), ""},
        {I32(7), I32(2), I32(3), ""},
        {I32(-7), I32(2), I32(-3), ""},                    // truncates toward zero
        {I32(7), Real(2), Real(3.5), ""},
        {I32(7), I64(2), I64(3), ""},
        {I32(7), I32(0), I32(7), "unable to divide by 0"},
        {I32(7), I64(0), I32(7), "unable to divide by 0"},
        {I32(INT_MIN), I32(-1), I32(INT_MIN), ""},         // the one quotient that does not fit wraps
        {I64(INT64_MIN), I64(-1), I64(INT64_MIN), ""},
        {I64(INT64_MIN), I32(-1), I64(INT64_MIN), ""},
        {I64(9), I32(2), I64(4), ""},
        {I64(9), I64(0), I64(9), "unable to divide by 0"},
        {I64(9), Real(2), Real(4.5), ""},
        {I64(9), Ptr(16), I64(9), "invalid type for /= lhs=9 (type=10), rhs=0x10 (type=3)"},
        {Null(), Real(1), Null(), "invalid type for /= lhs= (type=12), rhs=1 (type=0)"},
    };
    RunCases("/=", RValue_DivAssign, cases, std::size(cases));
}

// A zero divisor raises for reals too, but what remains differs: a real or text on the left
// becomes NaN, an integer keeps its value, even when the zero is a real.
TEST(ValuesOperators, ModAssign) {
    // The remainder belongs to a quotient cut toward zero: -7 = -2 * 3 - 1 gives -1, and 7 = 2 *
    // 2.5 + 2 gives 2. INT_MIN % -1 is 0 by arithmetic, but the plain C++ expression is undefined
    // because the quotient does not fit.
    const OpCase cases[] = {
        {Real(-7), Real(3), Real(-1), ""},                 // the sign of the left
        {Real(7.5), Real(2), Real(1.5), ""},
        {Real(5), Real(0), Real(NaN), "unable to mod by 0"},
        {Real(5), Ptr(16), Real(5), "invalid type for %= lhs=5 (type=0), rhs=0x10 (type=3)"},
        {Str("7"), Real(4), Real(3), ""},
        {Str("7"), Real(0), Real(NaN), "unable to mod by 0"},
        {I32(-7), I32(3), I32(-1), ""},
        {I32(7), I32(0), I32(7), "unable to mod by 0"},
        {I32(INT_MIN), I32(-1), I32(0), ""},
        {I32(7), I64(4), I64(3), ""},
        {I32(7), Real(2.5), Real(2), ""},
        {I32(7), Real(0), I32(7), "unable to mod by 0"},
        {I64(INT64_MIN), I64(-1), I64(0), ""},
        {I64(7), I32(4), I64(3), ""},
        {I64(7), I32(0), I64(7), "unable to mod by 0"},
        {I64(7), Real(0), I64(7), "unable to mod by 0"},
        {I64(7), Real(4), Real(3), ""},
        {Null(), Real(1), Null(), "invalid type for %= lhs= (type=12), rhs=1 (type=0)"},
    };
    RunCases("%=", RValue_ModAssign, cases, std::size(cases));
}

// These forms take a plain C++ number or text on the right, and do not match += in every case:
// int32 3 with the double 2.5 gives the real 5, its fraction lost, where += with a real value
// gives 5.5. An int64 on the left does give 5.5.
TEST(ValuesOperators, TypedAdds) {
    RaisedErrors errors;
    struct Case {
        const char* name;
        V left;
        RValue* (*apply)(RValue*);
        V expected;
        const char* error;
    };
    const Case cases[] = {
        {"int32 3 + real 2.5", I32(3), [](RValue* v) { return RValue_AddAssignReal(v, 2.5); }, Real(5), ""},
        {"int64 3 + real 2.5", I64(3), [](RValue* v) { return RValue_AddAssignReal(v, 2.5); }, Real(5.5), ""},
        {"string + real", Str("a"), [](RValue* v) { return RValue_AddAssignReal(v, 1); }, Str("a"), "unable to add a number to string"},
        {"null + real", Null(), [](RValue* v) { return RValue_AddAssignReal(v, 1.5); }, Null(), "invalid type for += lhs= (type=12), rhs=1.50 (type=0)"},
        {"int32 + int", I32(3), [](RValue* v) { return RValue_AddAssignInt(v, 4); }, I32(7), ""},
        {"bool + int", Bool(1), [](RValue* v) { return RValue_AddAssignInt(v, 4); }, Bool(5), ""},
        {"string + int", Str("a"), [](RValue* v) { return RValue_AddAssignInt(v, 4); }, Str("a"), "unable to add a number to string"},
        {"int32 + int64", I32(3), [](RValue* v) { return RValue_AddAssignInt64(v, 0x100000001LL); }, I32(4), ""},
        {"null + int64", Null(), [](RValue* v) { return RValue_AddAssignInt64(v, 5); }, Null(), "invalid type for += lhs= (type=12), rhs=5 (type=10)"},
        {"real + text 2", Real(1), [](RValue* v) { return RValue_AddAssignString(v, "2"); }, Real(3), ""},
        {"real + text abc", Real(1), [](RValue* v) { return RValue_AddAssignString(v, "abc"); }, Real(1), "unable to convert string \"abc\" to number"},
        {"string + text", Str("ab"), [](RValue* v) { return RValue_AddAssignString(v, "cd"); }, Str("abcd"), ""},
        {"null + text", Null(), [](RValue* v) { return RValue_AddAssignString(v, "cd"); }, Null(), "invalid type for += lhs= (type=12), rhs=cd (type=1)"},
    };
    for (const Case& c : cases) {
        errors.Clear();
        Held v(c.left);
        c.apply(&v.v);
        EXPECT_TRUE(Matches(v.v, c.expected)) << c.name << " gave " << Describe(v.v);
        EXPECT_EQ(errors.First(), c.error) << c.name;
    }
}

// The old value goes to the second argument and the new one stays in the first, each with its own
// kind: from the text "5" the variable becomes the real 6 while the result is still the text.
TEST(ValuesOperators, PostIncrement) {
    RaisedErrors errors;
    struct Case { V before; V after; V result; const char* error; };
    const Case cases[] = {
        {Real(1.5), Real(2.5), Real(1.5), ""},
        {Bool(1), Bool(2), Bool(1), ""},
        {Str("5"), Real(6), Str("5"), ""},                 // the text becomes a number, the result keeps the text
        {I32(INT_MAX), I32(INT_MIN), I32(INT_MAX), ""},
        {I64(41), I64(42), I64(41), ""},
        {Null(), Null(), Null(), "invalid type for ++ lhs= (type=12), rhs= (type=12)"},
        {Undef(), Undef(), Undef(), "unable to add undefined to a string"},
    };
    for (const Case& c : cases) {
        errors.Clear();
        Held v(c.before), result;
        RValue_PostIncrement(&v.v, &result.v);
        EXPECT_TRUE(Matches(v.v, c.after)) << Describe(v.v);
        EXPECT_TRUE(Matches(result.v, c.result)) << Describe(result.v);
        EXPECT_EQ(errors.First(), c.error);
    }
}

// The binary forms apply the compound rules to copies: same outcome, operands untouched.
TEST(ValuesOperators, BinaryFormsLeaveOperandsUnchanged) {
    RaisedErrors errors;
    struct Case {
        const char* name;
        RValue* (*apply)(RValue*, const RValue*, const RValue*);
        V a;
        V b;
        V expected;
    };
    const Case cases[] = {
        {"add reals", RValue_Add, Real(1), Real(2), Real(3)},
        {"add strings", RValue_Add, Str("ab"), Str("cd"), Str("abcd")},
        {"add int32 and real", RValue_Add, I32(3), Real(2.5), Real(5.5)},
        // A real on the left with another kind on the right: the right is read as a number.
        {"add real and int32", RValue_Add, Real(1), I32(2), Real(3)},
        {"add real and int64", RValue_Add, Real(1), I64(0x100000002LL), Real(4294967299.0)},
        {"add real and text", RValue_Add, Real(1), Str("2"), Real(3)},
        {"sub texts", RValue_Sub, Str("5"), Str("2"), Real(3)},
        {"mul repeat", RValue_Mul, Real(3), Str("ab"), Str("ababab")},
        {"div ints", RValue_Div, I32(7), I32(2), I32(3)},
        {"mod reals", RValue_Mod, Real(-7), Real(3), Real(-1)},
    };
    for (const Case& c : cases) {
        Held a(c.a), b(c.b), result;
        c.apply(&result.v, &a.v, &b.v);
        EXPECT_TRUE(Matches(result.v, c.expected)) << c.name << " gave " << Describe(result.v);
        EXPECT_TRUE(Matches(a.v, c.a)) << c.name;
        EXPECT_TRUE(Matches(b.v, c.b)) << c.name;
        // The operators may not append to a text still shared with the operand, or "ab" + "cd"
        // would turn a into "abcd". A count of 1 shows that no reference to its record was left
        // behind either.
        if (a.v.Kind() == VALUE_STRING) {
            EXPECT_EQ(a.v.str->refCount, 1) << c.name;
        }
    }
    EXPECT_TRUE(errors.All().empty());
}

TEST(ValuesOperators, ScalarForms) {
    RaisedErrors errors;
    struct Case { const char* name; V expected; RValue (*compute)(const RValue*); V operand; };
    // A plain int behaves like a real, so int32 7 SubInt 2 is the real 5; an int64 keeps the
    // arithmetic in integers, and SubInt64 gives int32 5 while MulInt64 widens to int64 14.
    const Case cases[] = {
        {"int32 3 AddReal 2.5", Real(5), [](const RValue* v) { RValue r; RValue_AddReal(&r, v, 2.5); return r; }, I32(3)},
        {"2.5 RealAdd int32 3", Real(5.5), [](const RValue* v) { RValue r; RValue_RealAdd(&r, 2.5, v); return r; }, I32(3)},
        {"1 RealAdd text 2", Real(3), [](const RValue* v) { RValue r; RValue_RealAdd(&r, 1, v); return r; }, Str("2")},
        {"10 RealSub 4", Real(6), [](const RValue* v) { RValue r; RValue_RealSub(&r, 10, v); return r; }, Real(4)},
        {"3 RealMul text", Str("xyxyxy"), [](const RValue* v) { RValue r; RValue_RealMul(&r, 3, v); return r; }, Str("xy")},
        {"1 RealDiv 4", Real(0.25), [](const RValue* v) { RValue r; RValue_RealDiv(&r, 1, v); return r; }, Real(4)},
        {"2 IntAdd int32 3 is real", Real(5), [](const RValue* v) { RValue r; RValue_IntAdd(&r, 2, v); return r; }, I32(3)},
        {"int32 7 SubInt 2 is real", Real(5), [](const RValue* v) { RValue r; RValue_SubInt(&r, v, 2); return r; }, I32(7)},
        {"int32 7 SubInt64 2 stays int32", I32(5), [](const RValue* v) { RValue r; RValue_SubInt64(&r, v, 2); return r; }, I32(7)},
        {"int32 7 MulInt 2 is real", Real(14), [](const RValue* v) { RValue r; RValue_MulInt(&r, v, 2); return r; }, I32(7)},
        {"int32 7 MulInt64 2", I64(14), [](const RValue* v) { RValue r; RValue_MulInt64(&r, v, 2); return r; }, I32(7)},
        {"int64 Mul int32", I64(-6), [](const RValue* v) { RValue r; RValue_Int64Mul(&r, 2, v); return r; }, I32(-3)},
        {"int32 7 ModInt 4 is real", Real(3), [](const RValue* v) { RValue r; RValue_ModInt(&r, v, 4); return r; }, I32(7)},
        {"int32 7 DivReal 2", Real(3.5), [](const RValue* v) { RValue r; RValue_DivReal(&r, v, 2); return r; }, I32(7)},
        {"int64 AddInt64", I64(12), [](const RValue* v) { RValue r; RValue_AddInt64(&r, v, 2); return r; }, I64(10)},
        {"bool AddFloat", Bool(1.5), [](const RValue* v) { RValue r; RValue_AddFloat(&r, v, 0.5f); return r; }, Bool(1)},
    };
    for (const Case& c : cases) {
        Held operand(c.operand);
        RValue r = c.compute(&operand.v);
        EXPECT_TRUE(Matches(r, c.expected)) << c.name << " gave " << Describe(r);
        // Results come back outside a Held and RealMul makes a text, so they are released by hand.
        RValue_Free(&r);
    }
    EXPECT_TRUE(errors.All().empty()) << errors.First();
}

TEST(ValuesOperators, RepeatRefusesTextsTooLongToHold) {
    RaisedErrors errors;
    static std::string message;
    MemoryManager_SetFailureCallback([](const char* m) { message = m; });
    // 2147483647 copies of 3 bytes plus a terminator are 6442450942 bytes. That is more than 32
    // bits hold, so the size has to be computed in 64 bits to be refused rather than wrapping to a
    // smaller one.
    Held count(Real(2147483647)), text(Str("abc"));
    RValue_RepeatString(&count.v, &text.v);
    MemoryManager_SetFailureCallback(nullptr);
    // The first operand is also the destination, and after the refused allocation it holds an
    // empty text instead of the count.
    EXPECT_TRUE(Matches(count.v, Str("")));
    EXPECT_EQ(message, "Memory allocation failed: Attempting to allocate 6442450942 bytes\n");
}

}  // namespace
