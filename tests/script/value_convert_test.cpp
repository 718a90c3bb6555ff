/*
 * Checks how a value becomes text, a number, a bool or a pointer, and how two values compare. Text
 * is read as a number under two rules: RValue_ToReal accepts a leading number and ignores the
 * rest, while JS_ToNumber wants the whole text to be a number and otherwise gives NaN.
 * RaisedErrors collects the messages, and the table loops that compare them clear it before each
 * conversion. The array made to contain itself is unlinked before its test ends.
 */
#include <climits>
#include <cmath>

#include "value_test_support.h"

namespace {

// The text is copied and released here, so callers have nothing to free; a null text shows up as
// <null>.
std::string TextOf(const RValue& v) {
    char* text = RValue_ToNewText(&v);
    std::string s = text ? text : "<null>";
    Code_FreeMemory(text);
    return s;
}

TEST(ValuesText, ScalarsPrintAsTheGameExpects) {
    // Whole numbers inside the int64 range print as integers, other finite ones with two decimals:
    // -0.125 is an exact tie and goes to the even digit, -0.12. A bool prints 1 for 2 as well.
    struct Case { V value; const char* text; };
    const Case cases[] = {
        {Real(3), "3"},
        {Real(2.5), "2.50"},
        {Real(-0.125), "-0.12"},
        {Real(-0.0), "0"},
        {Real(1152921504606846976.0), "1152921504606846976"},   // 2^60 is still an integer
        {Real(1e21), "1000000000000000000000.00"},              // beyond int64: printed as a fraction
        {Real(5e-324), "0.00"},
        {Real(std::nan("")), "NaN"},
        {Real(INFINITY), "inf"},
        {Real(-9223372036854775808.0), "-9223372036854775808"},
        {Bool(1), "1"},
        {Bool(0), "0"},
        {Bool(2), "1"},
        {I32(-5), "-5"},
        {I64(INT64_MIN), "-9223372036854775808"},
        {Str("héllo"), "héllo"},
        {Undef(), "undefined"},
        {Null(), ""},
        {Arr(1), "{ { 1 },  }"},
    };
    for (const Case& c : cases) {
        Held v(c.value);
        EXPECT_EQ(TextOf(v.v), c.text) << Describe(v.v);
    }
}

TEST(ValuesText, ArraysPrintRowByRowAndStopAtCycles) {
    RaisedErrors errors;
    Held a;
    RValue one = RValue_Real(1), two = RValue_Real(2), three = RValue_Real(3);
    RValue_SetIndexed(&a.v, &one, 0);
    // Row and column share one index: 32000 is row 1, column 0, and 32001 is row 1, column 1.
    RValue_SetIndexed(&a.v, &two, 32000);
    RValue_SetIndexed(&a.v, &three, 32001);
    EXPECT_EQ(TextOf(a.v), "{ { 1 }, { 2,3 },  }");

    // An array stored inside itself prints "undefined" where it is met again.
    RValue_SetIndexed(&a.v, &a.v, 2);
    EXPECT_EQ(TextOf(a.v), "{ { 1,0,{ undefined } }, { 2,3 },  }");
    // The cycle mark belongs to one conversion: printing again gives the same text.
    EXPECT_EQ(TextOf(a.v), "{ { 1,0,{ undefined } }, { 2,3 },  }");
    // Break the cycle so that the array can be freed.
    RValue zero = RValue_Real(0);
    RValue_SetIndexed(&a.v, &zero, 2);

    RValue noRecord = RValue_Undefined();
    noRecord.kind = VALUE_ARRAY;
    EXPECT_EQ(TextOf(noRecord), "{ undefined }");

    RValue unset = RValue_Unset();
    TextOf(unset);
    EXPECT_EQ(errors.First(), "STRING argument is unset");
}

TEST(ValuesConversions, TextsReadAsNumbersByTheirLeadingNumber) {
    RaisedErrors errors;
    // Reading stops at the first character that cannot continue the number: "\t-3.5e2x" skips the
    // tab, takes -3.5e2 and leaves x, giving -350. When no digits are found the result is 0 and
    // the message quotes the text.
    struct Case { const char* text; double expected; const char* error; };
    const Case cases[] = {
        {"5abc", 5, ""},
        {" 12abc", 12, ""},
        {"\t-3.5e2x", -350, ""},
        {".5", 0.5, ""},
        {"+7", 7, ""},
        {"1e", 1, ""},                 // an unfinished exponent is left unread
        {"0x1A", 0, ""},               // no hexadecimal here: the 0 in front is the number
        {"1e400", INFINITY, ""},
        {"abc", 0, "unable to convert string \"abc\" to number"},
        {"", 0, "unable to convert string \"\" to number"},
        {"-", 0, "unable to convert string \"-\" to number"},
    };
    for (const Case& c : cases) {
        errors.Clear();
        Held v(Str(c.text));
        EXPECT_EQ(RValue_ToReal(&v.v), c.expected) << c.text;
        EXPECT_EQ(errors.First(), c.error) << c.text;
    }
}

TEST(ValuesConversions, NumbersCutAndTested) {
    RaisedErrors errors;
    Held minus(Real(-2.7)), big(Real(3e9)), nan(Real(std::nan(""))), huge(Real(1e19));
    EXPECT_EQ(RValue_ToInt32(&minus.v), -2);
    // As a signed number this is 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(RValue_ToInt32(&big.v), (int32_t)3000000000u);   // low 32 bits of the 64-bit cut
    EXPECT_EQ(RValue_ToInt32(&nan.v), 0);
    EXPECT_EQ(RValue_ToInt64(&huge.v), INT64_MIN);              // outside the int64 range: never cast
    Held half(Real(0.5)), more(Real(0.51));
    EXPECT_FALSE(RValue_ToBool(&half.v));
    EXPECT_TRUE(RValue_ToBool(&more.v));
    // A text and an int64 leave the int32 range differently: the digits stop at INT_MAX, while
    // 0x100000005 loses its upper half and gives 5.
    Held digits(Str("99999999999")), i64(I64(0x100000005LL));
    EXPECT_EQ(RValue_ToInt32(&digits.v), INT_MAX);             // 32-bit reading saturates
    EXPECT_EQ(RValue_ToInt64(&digits.v), 99999999999LL);
    EXPECT_EQ(RValue_ToInt32(&i64.v), 5);
    Held hex(Str("ff")), noText(Str(""));
    // Pointer texts are read as hexadecimal without a prefix, so ff is 255.
    EXPECT_EQ(RValue_ToPtr(&hex.v), (void*)0xff);
    // A string value without a record reads as 0 or false silently, unlike an empty text, which
    // raises.
    RValue missing = RValue_Undefined();
    missing.kind = VALUE_STRING;
    EXPECT_EQ(RValue_ToReal(&missing), 0);
    EXPECT_FALSE(RValue_ToBool(&missing));
    EXPECT_TRUE(errors.All().empty()) << errors.First();
}

TEST(ValuesConversions, ParseBool) {
    // Letter case does not matter, but a word must match as a whole, and a number counts as true
    // above 0.5: 0.6 is true, 0.5 false. For refused texts only the return value is checked.
    struct Case { const char* text; bool ok; bool value; };
    const Case cases[] = {
        {"TRUE", true, true}, {"false", true, false}, {"0.6", true, true}, {"0.5", true, false},
        {"yes", false, false}, {"", false, false}, {"truex", false, false},
    };
    for (const Case& c : cases) {
        bool value = false;
        EXPECT_EQ(String_ParseBool(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ValuesConversions, KindsWithoutANumberRaise) {
    RaisedErrors errors;
    // The five texts are the errors expected from the conversions to real, int32, int64, bool and
    // pointer, in the order of the switch below. "abc" raises nothing as a pointer because its
    // letters are hexadecimal digits, and undefined is a quiet false.
    struct Case { V value; const char* real; const char* i32; const char* i64; const char* b; const char* ptr; };
    const Case cases[] = {
        {Arr(1), "REAL argument is array", "I32 argument is array", "INT64 argument is array", "bool argument is array", "PTR argument is array"},
        {Undef(), "REAL argument is undefined", "I32 argument is undefined", "I64 argument is undefined", "", "PTR argument is undefined"},
        {Unset(), "REAL argument is unset", "I32 argument is unset", "I64 argument is unset", "bool argument is unset", "PTR argument is unset"},
        {Null(), "REAL argument incorrect type 12", "I32 argument incorrect type 12", "I64 argument incorrect type 12", "bool argument incorrect type 12", "PTR argument incorrect type 12"},
        {Ptr(64), "", "", "", "bool argument is ptr", ""},
        {Str("abc"), "unable to convert string \"abc\" to number", "unable to convert string \"abc\" to integer",
         "unable to convert string \"abc\" to int64", "unable to convert string \"abc\" to bool", ""},
    };
    for (const Case& c : cases) {
        Held v(c.value);
        const char* expected[] = {c.real, c.i32, c.i64, c.b, c.ptr};
        for (int which = 0; which < 5; ++which) {
            errors.Clear();
            switch (which) {
            // A pointer yields its address as a number, 64; the other kinds here give 0 along with
            // their error.
            case 0: EXPECT_EQ(RValue_ToReal(&v.v), c.value.kind == VALUE_PTR ? 64 : 0); break;
            case 1: RValue_ToInt32(&v.v); break;
            case 2: RValue_ToInt64(&v.v); break;
            case 3: EXPECT_FALSE(RValue_ToBool(&v.v)); break;
            case 4: RValue_ToPtr(&v.v); break;
            }
            EXPECT_EQ(errors.First(), expected[which]) << Describe(v.v) << " conversion " << which;
        }
    }
}

TEST(ValuesConversions, KindNames) {
    // The name follows from the kind alone: the last three rows carry no content, and 99 stands
    // outside the known kinds.
    struct Case { V value; const char* name; };
    const Case cases[] = {
        {Real(1), "number"}, {Str("a"), "string"}, {Arr(1), "array"}, {Ptr(0), "ptr"}, {Undef(), "undefined"},
        {I32(1), "int32"}, {I64(1), "int64"}, {Null(), "null"}, {Bool(1), "bool"}, {Unset(), "unknown"},
        {{VALUE_OBJECT, 0, 0, nullptr}, "object"}, {{VALUE_ITERATOR, 0, 0, nullptr}, "iterator"},
        {{99, 0, 0, nullptr}, "unknown"},
    };
    for (const Case& c : cases) {
        Held v(c.value);
        EXPECT_STREQ(RValue_KindName(&v.v), c.name) << c.name;
    }
}

// The result is 1 both for a greater left side and for pairs that have no order: "abc" against 1
// gives 1 whichever comes first, and so do two nulls. A caller cannot conclude from 1 that
// swapping the sides gives -1.
TEST(ValuesCompare, PairsOfKinds) {
    RaisedErrors errors;
    // The int32 16777217 is 2^24 + 1, which single precision rounds to 2^24, hence equal to the
    // real. An int64 makes the real an integer first: 3 against 2.9 compares 3 with 2.
    struct Case { V left; V right; int expected; };
    const Case cases[] = {
        {Real(0.1 + 0.2), Real(0.3), 0},            // within the default epsilon
        {Real(1), Real(1.0001), -1},
        {Real(1.0001), Real(1), 1},
        {Real(INFINITY), Real(INFINITY), 0},
        {Real(std::nan("")), Real(1), 1},
        {Bool(1), Real(1), 0},
        {I32(16777217), Real(16777216), 0},         // compared in single precision
        {Real(3), I64(3), 0},
        {I64(3), Real(2.9), 1},                     // the real is cut to an integer
        {Bool(1), I32(1), 0},
        {I32(-1), I64(1), -1},
        {I64(5), I64(5), 0},
        {Str("abc"), Str("abd"), -1},
        {Str("b"), Str("a"), 1},
        {Str("abc"), Real(1), 1},                   // unreadable text is greater, whichever side
        {Real(1), Str("abc"), 1},
        {Real(10), Str("10"), 0},
        {Real(10.000001), Str("10"), 1},            // exact: no epsilon against a text
        {Str("2"), Real(10), -1},
        {I32(5), Str("5x"), 0},
        {I64(5), Str("x"), 1},
        {Bool(1), Str("true"), 0},
        {Str("false"), Bool(1), -1},
        {Ptr(16), Ptr(32), -1},
        {Ptr(32), Ptr(32), 0},
        {Undef(), Undef(), 0},
        {Null(), Null(), 1},                        // never equal
        {Undef(), Real(1), 1},
        {Real(1), Undef(), -1},
        {Arr(1), Arr(1), 1},                        // different records
    };
    for (const Case& c : cases) {
        Held l(c.left), r(c.right);
        EXPECT_EQ(RValue_Compare(&l.v, &r.v, CompareEpsilon, false), c.expected) << Describe(l.v) << " vs " << Describe(r.v);
    }
    EXPECT_TRUE(errors.All().empty());

    Held a(Arr(1)), b;
    // Arrays compare by record, not content: the copy shares the record of a, so the result is 0,
    // where two separate arrays holding 1 gave 1.
    RValue_Copy(&b.v, &a.v);
    EXPECT_EQ(RValue_Compare(&a.v, &b.v, CompareEpsilon, false), 0);
}

TEST(ValuesCompare, MissingTextsAndReporting) {
    RaisedErrors errors;
    RValue missing = RValue_Undefined();
    missing.kind = VALUE_STRING;
    Held empty(Str("")), text(Str("a")), number(Real(1)), word(Str("abc"));
    // A missing text equals the empty one but has no order against "a".
    EXPECT_EQ(RValue_Compare(&missing, &empty.v, CompareEpsilon, false), 0);
    EXPECT_EQ(RValue_Compare(&missing, &text.v, CompareEpsilon, false), 1);
    EXPECT_EQ(RValue_Compare(&text.v, &missing, CompareEpsilon, false), 1);
    EXPECT_TRUE(errors.All().empty());
    // Passing true reports the unreadable text but leaves the result at 1.
    EXPECT_EQ(RValue_Compare(&number.v, &word.v, CompareEpsilon, true), 1);
    EXPECT_EQ(errors.First(), "unable to convert string \"abc\" to float");
}

TEST(ValuesConversions, ObjectModelToNumber) {
    struct Case { V value; V expected; };
    const double NaN = std::nan("");
    // The literal "\xA0" "7" is split because a hexadecimal escape would swallow the 7 as another
    // digit. White space at both ends is skipped and blank text is 0, but a tail such as px, or a
    // sign before 0x, gives NaN.
    const Case cases[] = {
        {Str("  12  "), Real(12)},
        {Str(""), Real(0)},
        {Str("   "), Real(0)},
        {Str("\xC2\xA0" "7\xE2\x80\xA8"), Real(7)},   // no-break space and line separator are white space
        {Str("12px"), Real(NaN)},
        {Str("5abc"), Real(NaN)},
        {Str("0x1F"), Real(31)},
        {Str("0xFFFFFFFF"), I64(4294967295LL)},        // beyond int32: kept as an int64
        {Str("0x"), Real(NaN)},
        {Str("0xG"), Real(NaN)},
        {Str("-0x10"), Real(NaN)},
        {Str("-Infinity"), Real(-INFINITY)},
        {Str("Infinity"), Real(INFINITY)},
        {Str("Infinityx"), Real(NaN)},
        {Str("inf"), Real(NaN)},
        {Str("1X5"), Real(NaN)},
        {Str("."), Real(NaN)},
        {Str("-.5e1"), Real(-5)},
        {Undef(), Real(NaN)},
        {Null(), Real(0)},
        {Bool(1), Real(1)},
        {I64(1LL << 40), Real(1099511627776.0)},
    };
    for (const Case& c : cases) {
        Held v(c.value), out(Real(-1));
        EXPECT_EQ(JS_ToNumber(&out.v, &v.v, false), 0);
        EXPECT_TRUE(Matches(out.v, c.expected)) << Describe(v.v) << " gave " << Describe(out.v);
    }
    Held word(Str("12px")), nan(Real(0));
    JS_ToNumber(&nan.v, &word.v, false);
    // Bits are compared because any NaN differs from any other under ==.
    EXPECT_EQ((uint64_t)nan.v.v64, 0x7FFFFFFFFFFFFFFFull);   // the object model's own NaN
    Held hex(Str("0x10")), out(Real(-1)), arr(Arr(1));
    JS_ToNumber(&out.v, &hex.v, true);
    EXPECT_TRUE(Matches(out.v, I64(16)));    // kept as 64 bits when asked
    // By now out holds the int64 16, so it goes back to -1 before the array is tried.
    RValue_SetReal(&out.v, -1);
    JS_ToNumber(&out.v, &arr.v, false);
    EXPECT_TRUE(Matches(out.v, Real(-1)));   // kinds without a number leave out as it was
}

}  // namespace
