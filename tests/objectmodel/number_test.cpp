// Number objects, Number.prototype's text forms and the Math object.
#include <cmath>
#include <string>
#include <vector>

#include "objectmodel_fixture.h"

// Both helpers look the function up by name and call it with the object it came from as the
// receiver. The argument vector has to stay alive during the call, since only its data pointer is
// passed.
class Numbers : public ObjectModelGame {
protected:
    // (value).method(args) on a Number object; thrown errors land in errors_.
    std::string Call(double value, const char* method, std::vector<RValue> args = {}) {
        Held n, r;
        CallGlobal("Number", n, {RValue_Real(value)}, true);
        RValue f = RValue_Unset();
        JS_GetProperty(n.Obj(), &f, method);
        JS_CallFunctionObject(n.Obj(), &r.v, static_cast<CScriptRef*>(f.obj), (int)args.size(), args.data());
        // Text results are returned as they are; others, such as the number from valueOf, go
        // through TextOf, so the table can compare everything as text.
        return r.Kind() == VALUE_STRING ? r.Text() : TextOf(r.v);
    }
    double MathCall(const char* name, std::vector<RValue> args) {
        RValue math = Global("Math");
        RValue f = RValue_Unset();
        JS_GetProperty(math.obj, &f, name);
        Held r;
        JS_CallFunctionObject(math.obj, &r.v, static_cast<CScriptRef*>(f.obj), (int)args.size(), args.data());
        return r.v.real;
    }
};

TEST_F(Numbers, TextForms) {
    struct Case {
        double value;
        const char* method;
        std::vector<RValue> args;
        const char* expected;   // null: the RangeError
    };
    // In base 2, -12.5 is -1100.1: 8 + 4 and one half. A radix of 37, 21 fixed digits and a
    // precision of 0 are out of range. toFixed switches to exponent text at 1e21 but writes -1e21
    // out in full. Exponents have at least two digits, as in "1.2e+02", and toExponential without
    // an argument gives five decimals.
    const std::vector<Case> cases = {
        {255, "toString", {RValue_Real(16)}, "ff"},
        {-12.5, "toString", {RValue_Real(2)}, "-1100.1"},
        {0.5, "toString", {RValue_Real(2)}, "0.1"},
        {1, "toString", {RValue_Real(37)}, nullptr},
        {NAN, "toString", {RValue_Real(2)}, "NaN"},
        {1.5, "toString", {}, "1.5"},
        {1e21, "toFixed", {RValue_Real(2)}, "1e+21"},
        {1.5, "toFixed", {RValue_Real(21)}, nullptr},
        {5, "toFixed", {RValue_Real(0)}, "5"},
        {-1e21, "toFixed", {RValue_Real(0)}, "-1000000000000000000000"},
        {5, "toPrecision", {RValue_Real(3)}, "5.00"},
        {123, "toPrecision", {RValue_Real(2)}, "1.2e+02"},
        {5, "toPrecision", {RValue_Real(0)}, nullptr},
        {5, "toPrecision", {}, "5"},
        {5, "toExponential", {}, "5.00000e+00"},
        {7, "valueOf", {}, "7"},
    };
    for (const Case& c : cases) {
        // Must come before the call: a RangeError left by an earlier row would otherwise satisfy a
        // row that expects one.
        errors_->Clear();
        std::string got = Call(c.value, c.method, c.args);
        if (!c.expected) EXPECT_NE(errors_->First().find("RangeError"), std::string::npos) << c.method << " " << c.value;
        else EXPECT_EQ(got, c.expected) << c.method << " " << c.value;
    }
    errors_->Clear();
    Held fromText, none, wrapped;
    RValue px = TextValue("12px");
    CallGlobal("Number", fromText, {px});
    RValue_Free(&px);
    // The whole text has to be a number; the leading 12 is not picked out.
    EXPECT_TRUE(std::isnan(fromText.v.real));
    CallGlobal("Number", none);
    EXPECT_EQ(none.v.real, 0);
    RValue three = RValue_Real(3);
    ASSERT_EQ(F_JS_ToObject(&wrapped.v, &three), 0);
    // Stops the test before the class name is read through a null pointer.
    ASSERT_NE(wrapped.Obj(), nullptr);
    EXPECT_STREQ(wrapped.Obj()->className, "Number") << "a number turns into a Number object";
}

TEST_F(Numbers, MathFunctions) {
    const double inf = INFINITY;
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double expected;   // NaN compared as NaN; the sign of zero is checked
    };
    // round sends halves to the even neighbour, 2.5 to 2 and 3.5 to 4, and gives 0 for 1e10, which
    // no 32-bit integer holds. A missing argument acts as NaN in abs and atan2. pow(1, infinity)
    // is NaN here, although the C library's pow returns 1.
    const std::vector<Case> cases = {
        {"pow", {RValue_Real(NAN), RValue_Real(0)}, 1},
        {"pow", {RValue_Real(-8), RValue_Real(1.0 / 3)}, NAN},
        {"pow", {RValue_Real(-2), RValue_Real(3)}, -8},
        {"pow", {RValue_Real(-0.0), RValue_Real(-3)}, -inf},
        {"pow", {RValue_Real(1), RValue_Real(inf)}, NAN},
        {"pow", {RValue_Real(-inf), RValue_Real(-3)}, -0.0},
        {"max", {}, -inf},
        {"max", {RValue_Real(1), RValue_Real(NAN), RValue_Real(3)}, NAN},
        {"min", {}, inf},
        {"min", {RValue_Real(2), RValue_Real(-1)}, -1},
        {"round", {RValue_Real(2.5)}, 2},
        {"round", {RValue_Real(3.5)}, 4},
        {"round", {RValue_Real(-2.5)}, -2},
        {"round", {RValue_Real(1e10)}, 0},
        {"abs", {}, NAN},
        {"floor", {RValue_Real(-1.5)}, -2},
        {"atan2", {RValue_Real(1)}, NAN},
    };
    for (const Case& c : cases) {
        double got = MathCall(c.name, c.args);
        // NaN is unequal even to itself, so an equality check would fail on a correct result.
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << c.name;
        else {
            EXPECT_EQ(got, c.expected) << c.name;
            // Equality treats 0 and -0 as the same, so only the sign bit shows that pow(-infinity,
            // -3) is a negative zero.
            EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.name;
        }
    }
    bool above1 = false;
    // Stops at the first value above 1, which with so wide a range comes almost at once. A
    // generator limited to 0 to 1 would use up all 200 tries and fail.
    for (int i = 0; i < 200 && !above1; ++i) above1 = MathCall("random", {}) > 1;
    EXPECT_TRUE(above1) << "the range is [0, 32767)";
}
