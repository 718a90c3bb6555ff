// Number text, conversions and the global functions of the object model.
#include <cmath>
#include <cstring>
#include <string>

#include "objectmodel_fixture.h"

// Checks how numbers become text and how values convert between kinds, mostly through tables of
// inputs and expected results. The NumberText tests call the formatter and the radix loops
// directly on char buffers and need no game. The Conversions tests run on the game fixture,
// because they reach objects and global functions. Conversions that can fail return a status, 0
// for success, and deliver the value through their first argument, so the status is checked before
// the value is used.
TEST(NumberText, ShortestDigitsInEcmaScriptLayout) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {123, "123"}, {0.1, "0.1"}, {1e-6, "0.000001"}, {1e-7, "1e-7"}, {1.2345e-7, "1.2345e-7"},
        {1e21, "1e+21"}, {1.5e21, "1500000000000000000000"}, {1.5e22, "1.5e+22"}, {1e23, "1e+23"},
        {std::ldexp(1.0, 60), "1152921504606847000"}, {std::ldexp(1.0, -1074), "5e-324"},
        {std::ldexp(1.0, -1021), "4.450147717014403e-308"}, {0.1 + 0.2, "0.30000000000000004"},
        {1.7976931348623157e308, "1.7976931348623157e+308"}, {123456789012345680000.0, "123456789012345680000"},
        {-1e-7, "-1e-7"}, {-0.5, "-0.5"}, {100, "100"},
    };
    for (const Case& c : cases) {
        char buffer[256];
        // Null reports failure, so the test stops here before comparing the buffer.
        ASSERT_NE(Dtoa_Format(buffer, &c.value, 0, sizeof buffer), nullptr) << c.text;
        EXPECT_STREQ(buffer, c.text) << c.value;
    }
    char buffer[256];
    double nan = NAN, minusInf = -INFINITY, minusZero = -0.0;
    Dtoa_Format(buffer, &nan, 0, sizeof buffer);
    EXPECT_STREQ(buffer, "NaN");
    Dtoa_Format(buffer, &minusInf, 0, sizeof buffer);
    EXPECT_STREQ(buffer, "-Infinity");
    // The formatter keeps the sign of zero. ToString of -0.0 is expected to be "0" further down,
    // so the sign has to be dropped above this level.
    Dtoa_Format(buffer, &minusZero, 0, sizeof buffer);
    EXPECT_STREQ(buffer, "-0");
    double one = 1;
    // "1" and its terminator would fit in two bytes, yet five are refused, so a caller cannot size
    // the buffer to the text it expects.
    EXPECT_EQ(Dtoa_Format(buffer, &one, 0, 5), nullptr) << "a buffer too small gives null";
}

TEST(NumberText, RadixDigitLoops) {
    char out[1300];
    Number_RadixIntegerDigits(255, out, 16);
    EXPECT_STREQ(out, "ff");
    Number_RadixIntegerDigits(0, out, 2);
    EXPECT_STREQ(out, "0");
    Number_RadixFractionDigits(0.5, out, 2);
    EXPECT_STREQ(out, "1");
    // A fraction ends when it becomes exactly zero: 0.1 in binary after its 55 digits, in hexadecimal
    // after 14. In radix 3 the rounded products never reach zero; the loop stops at its bound of
    // 1200 digits, the first 32 of them those of 1/10 itself (0.0022 repeated).
    Number_RadixFractionDigits(0.1, out, 2);
    EXPECT_STREQ(out, "0001100110011001100110011001100110011001100110011001101");
    Number_RadixFractionDigits(0.1, out, 16);
    // 55 binary digits fill 13 groups of four and leave 101, which is padded to 1010: the closing
    // "a".
    EXPECT_STREQ(out, "1999999999999a");
    Number_RadixFractionDigits(0.1, out, 3);
    EXPECT_EQ(strlen(out), 1200u);
    EXPECT_EQ(std::string(out, 40), "0022002200220022002200220022002201000021");
    // The literal is 2^53 + 1, which a double cannot hold; it rounds to 2^53, and these are the
    // digits of that.
    Number_RadixIntegerDigits(9007199254740993.0, out, 36);
    EXPECT_STREQ(out, "2gosa7pa2gw");
    Number_RadixIntegerDigits(1e300, out, 2);
    // 300 * log2(10) is about 996.6, hence 997 binary digits.
    EXPECT_EQ(strlen(out), 997u);
    EXPECT_EQ(JS_RadixDigitValue('Z', 36), 35);
    EXPECT_EQ(JS_RadixDigitValue('a', 10), -1);
    double inf = INFINITY, one = 1;
    EXPECT_TRUE(Number_IsNonFinite(&inf));
    EXPECT_FALSE(Number_IsNonFinite(&one));
    // Negative zero compares equal to zero, so only the sign bit can tell them apart.
    EXPECT_FALSE(Number_IsSignClear(-0.0));
}

using Conversions = ObjectModelGame;

TEST_F(Conversions, ToStringOfPrimitives) {
    struct Case { RValue value; const char* text; };
    RValue nanBool = RValue_Bool(true);
    // A bool keeps its truth in real. NaN must still read as true, which a test against zero gives
    // and a greater-than test would not.
    nanBool.real = NAN;
    const Case cases[] = {
        {RValue_Int32(5), "5"}, {RValue_Real(-0.0), "0"}, {nanBool, "true"}, {RValue_Bool(false), "false"},
        {RValue_Undefined(), "undefined"}, {RValue_Null(), "null"}, {RValue_Real(NAN), "NaN"},
        {RValue_Real(-INFINITY), "-Infinity"}, {RValue_Int64(4294967296ll), "4294967296"}, {RValue_Real(1e21), "1e+21"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.value), c.text) << c.text;
}

TEST_F(Conversions, IntegerForms) {
    struct Case { double in; double int32; double uint32; };
    // Values are truncated toward zero and then reduced modulo 2^32: -1.5 becomes -1, which is
    // 4294967295 unsigned. 1e300 is a multiple of 2^32, so it leaves 0.
    const Case cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0}, {4294967296.0, 0, 0}, {-1.5, -1, 4294967295.0},
        {1e300, 0, 0}, {-1, -1, 4294967295.0}, {NAN, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a conversion that reports success without writing its result is
        // caught.
        RValue in = RValue_Real(c.in), out = RValue_Real(99);
        ASSERT_EQ(JS_ToInt32Status(&out, &in), 0);
        EXPECT_EQ(out.real, c.int32) << c.in;
        ASSERT_EQ(JS_ToUint32Status(&out, &in), 0);
        EXPECT_EQ(out.real, c.uint32) << c.in;
    }
    RValue minus = RValue_Real(-2.7);
    EXPECT_EQ(JS_ToInteger(&minus), -2);
}

TEST_F(Conversions, TypeNamesAndPredicates) {
    RValue array = RValue_Undefined();
    array.kind = VALUE_ARRAY;
    RValue fn = Global("parseInt");
    struct Case { RValue value; const char* name; };
    const Case cases[] = {
        {RValue_Real(1), "number"}, {RValue_Null(), "object"}, {fn, "function"}, {array, "[[unknown]]"},
        {RValue_Unset(), "undefined"}, {RValue_Bool(true), "boolean"},
    };
    for (const Case& c : cases) EXPECT_STREQ(JS_TypeName(&c.value), c.name);
    // Bool and real count as one kind here, while string and real do not.
    EXPECT_EQ(JS_KindsDiffer(VALUE_BOOL, VALUE_REAL), 0);
    EXPECT_EQ(JS_KindsDiffer(VALUE_STRING, VALUE_REAL), 1);
    Held wrapped;
    RValue three = RValue_Int32(3), undefined = RValue_Undefined();
    EXPECT_EQ(F_JS_ToObject(&wrapped.v, &undefined), 1);
    ASSERT_EQ(F_JS_ToObject(&wrapped.v, &three), 0);
    ASSERT_NE(wrapped.Obj(), nullptr);
    EXPECT_STREQ(wrapped.Obj()->className, "Number") << "an int32 is wrapped as a Number too";
}

TEST_F(Conversions, ObjectToPrimitiveTriesValueOfThenToString) {
    // An object whose valueOf gives an object and toString a string converts to that string.
    Held obj;
    JS_SetObject(&obj.v, JS_NewObject());
    Held text;
    ASSERT_EQ(JS_ToString(&text.v, &obj.v), 0);
    EXPECT_EQ(text.Text(), "[object Object]");
    Held number = Held(RValue_Real(0));
    // valueOf gives the object itself, so toString's text is used. It is no number, and the result
    // is NaN with status 0, not a failure.
    EXPECT_EQ(JS_ToNumber(&number.v, &obj.v, false), 0);
    EXPECT_TRUE(std::isnan(number.v.real));
}

TEST_F(Conversions, GlobalFunctions) {
    struct Case { const char* text; double radix; double expected; };
    // A radix of -1 stands for leaving the argument out. Radix 10 stops "0x1F" at the x and gives
    // 0. Results wrap to 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 2^31 turns negative.
    const Case cases[] = {
        {"  -12abc", -1, -12}, {"0x1F", -1, 31}, {"0x1F", 16, 31}, {"0x1F", 10, 0}, {"z", 37, NAN}, {"12", 1, NAN},
        {"", -1, NAN}, {"abc", -1, NAN}, {"\v5", -1, NAN}, {"4294967297", -1, 1}, {"2147483648", -1, -2147483648.0},
    };
    for (const Case& c : cases) {
        Held result;
        RValue text = TextValue(c.text);
        if (c.radix < 0) CallGlobal("parseInt", result, {text});
        else CallGlobal("parseInt", result, {text, RValue_Real(c.radix)});
        RValue_Free(&text);
        ASSERT_EQ(result.Kind(), VALUE_REAL) << c.text;
        // NaN equals nothing, itself included, so it needs its own check.
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(result.v.real)) << c.text;
        else EXPECT_EQ(result.v.real, c.expected) << c.text;
    }
    Held minusZero;
    RValue t = TextValue("-0");
    CallGlobal("parseInt", minusZero, {t});
    RValue_Free(&t);
    // An equality test would accept -0 as 0, so the sign bit is examined.
    EXPECT_FALSE(std::signbit(minusZero.v.real));
    struct FloatCase { const char* text; double expected; };
    // A number too large for a double is expected as NaN, not infinity, and text after the number
    // is ignored.
    const FloatCase floats[] = {{"1e400", NAN}, {"  3.5kg", 3.5}, {"x", NAN}};
    for (const FloatCase& c : floats) {
        Held result;
        RValue text = TextValue(c.text);
        CallGlobal("parseFloat", result, {text});
        RValue_Free(&text);
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(result.v.real)) << c.text;
        else EXPECT_EQ(result.v.real, c.expected) << c.text;
    }
    Held isNan;
    CallGlobal("isNaN", isNan, {RValue_Undefined()});
    EXPECT_EQ(isNan.Kind(), VALUE_BOOL);
    // undefined converts to NaN, so the answer is true, held as 1.0 in real.
    EXPECT_EQ(isNan.v.real, 1.0);
}
