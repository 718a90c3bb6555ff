// Number objects, Number.prototype and the Math object.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/random.h"
#include "objectmodel/gc.h"
#include "objectmodel/js_private.h"
#include "objectmodel/object_model.h"
#include "script/qx_object.h"

namespace {

// The test is on the class text, so Number.prototype passes as well: JS_NumberPrototype_Init gives
// it the class name "Number" and the value 0.
bool IsNumberObject(const QxObjectBase* o) { return o && o->className && !strcmp(o->className, "Number"); }

void SetResultText(RValue& result, const std::string& text) {
    RValue_Free(&result);
    RValue_InitString(&result, text.c_str());
}

void SetResultReal(RValue& result, double d) {
    RValue_Free(&result);
    result = RValue_Real(d);
}

// 0 converted, 1 not convertible, 2 an exception in flight.
int ToReal(const RValue* value, double* d) {
    RValue n = RValue_Real(0);
    int status = JS_ToNumber(&n, value, false);
    // JS_ToNumber may leave an int32, an int64 or a real, and all three are widened to double
    // here. An int64 beyond 2^53 can lose its low digits. On a non-zero status *d is left as it
    // was, so callers must test the status before reading it.
    if (status == 0) *d = n.Kind() == VALUE_INT64 ? (double)n.v64 : n.Kind() == VALUE_INT32 ? n.v32 : n.real;
    RValue_Free(&n);
    return status;
}

// Goes through JS_ToString, so decimal text from the methods below matches what any other string
// conversion of the number gives.
std::string NumberText(double d) {
    RValue v = RValue_Real(d), text = RValue_Undefined();
    JS_ToString(&text, &v);
    std::string s = JS_Text(&text);
    RValue_Free(&text);
    return s;
}

// This's "[[PrimitiveValue]]"; a missing member throws TypeError "NoMessage".
bool ThisValue(CInstance* self, double* d) {
    QxObjectBase* o = JS_Self(self);
    RValue v = RValue_Unset();
    // The lookup follows the prototype chain, so an object that merely inherits from
    // Number.prototype finds the 0 stored there. That is why valueOf, toString and toLocaleString
    // also check the class after this succeeds.
    if (o) JS_GetPropertyValueRef(o, &v, "[[PrimitiveValue]]");
    if (v.Kind() == VALUE_UNSET) {
        JS_ThrowTypeError("NoMessage");
        return false;
    }
    int status = ToReal(&v, d);
    RValue_Free(&v);
    return status == 0;
}

// The format must take an int for "*" and then a double, in that order. The longest text asked for
// here is a "%.*f" of about 309 whole digits, a sign, a point and 20 decimals, which fits the 512
// bytes.
std::string Printf(const char* format, int digits, double d) {
    char buffer[512];
    snprintf(buffer, sizeof buffer, format, digits, d);
    return buffer;
}

void Number_ValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    double d;
    if (!ThisValue(self, &d)) return;
    if (!IsNumberObject(JS_Self(self))) return JS_ThrowTypeError("NoMessage");
    SetResultReal(result, d);
}

void Number_ToLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    double d;
    if (!ThisValue(self, &d)) return;
    if (!IsNumberObject(JS_Self(self))) return JS_ThrowTypeError("NoMessage");
    SetResultText(result, NumberText(d));
}

void Number_ToString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    double d;
    if (!ThisValue(self, &d)) return;
    if (!IsNumberObject(JS_Self(self)))
        return JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
    if (argc != 1 || args[0].Kind() == VALUE_UNDEFINED) return SetResultText(result, NumberText(d));
    double r = JS_ToInteger(&args[0]);
    // Converting a double outside the int32 range to int32_t is undefined, so such a radix becomes
    // 0 first and then fails the range test below.
    int32_t radix = std::fabs(r) < 2147483648.0 ? (int32_t)r : 0;
    if (radix == 10) return SetResultText(result, NumberText(d));
    if (radix < 2 || radix > 36) return JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    // NaN and the infinities must leave before the split into whole and fraction: floor of
    // infinity is infinity, and infinity minus infinity is NaN.
    if (std::isnan(d)) return SetResultText(result, "NaN");
    if (std::isinf(d)) return SetResultText(result, NumberText(d));
    // The digit helpers get no buffer size, so the space has to suffice beforehand. In radix 2 the
    // largest double has 1024 whole digits and the smallest has 1074 fraction digits; the two
    // parts are written one after the other, each from the start of the buffer.
    char buffer[1280];
    std::string text;
    // The sign is written here so that the digit helpers see values above zero. For -10.5 in radix
    // 2 the text starts as "-", whole is 10 and fraction 0.5, which gives "-1010.1".
    if (d < 0) {
        text = "-";
        d = -d;
    }
    double whole = std::floor(d), fraction = d - whole;
    // A zero whole part is written here and not by the helper, so 0.5 still gets its leading "0".
    if (whole == 0) text += "0";
    else {
        Number_RadixIntegerDigits(whole, buffer, radix);
        text += buffer;
    }
    if (fraction != 0) {
        Number_RadixFractionDigits(fraction, buffer, radix);
        text += ".";
        text += buffer;
    }
    SetResultText(result, text);
}

void Number_ToFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    double d;
    if (!ThisValue(self, &d)) return;
    double digits = argc > 0 ? JS_ToInteger(&args[0]) : 0;
    // Zero to 20 digits pass; without an argument the count is 0.
    if (digits < 0 || digits > 20) return JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    if (std::isnan(d)) return SetResultText(result, "NaN");
    if (d >= 1e21) return SetResultText(result, NumberText(d));
    // printf rounds the exact binary value, so 1.005 with 2 digits gives "1.00": the nearest
    // double lies slightly below 1.005.
    SetResultText(result, Printf("%.*f", (int)digits, d));
}

void Number_ToExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    double d;
    if (!ThisValue(self, &d)) return;
    // A missing or undefined count means 5 digits. The exponent has C's form with at least two
    // digits, so 12345 gives "1.23450e+04".
    double digits = (argc > 0 && args[0].Kind() != VALUE_UNDEFINED) ? JS_ToInteger(&args[0]) : 5;
    if (digits < 0 || digits > 20)
        return JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
    if (std::isnan(d)) return SetResultText(result, "NaN");
    SetResultText(result, Printf("%.*e", (int)digits, d));
}

void Number_ToPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    double d;
    if (!ThisValue(self, &d)) return;
    if (argc == 0 || args[0].Kind() == VALUE_UNDEFINED) return SetResultText(result, NumberText(d));
    double precision = JS_ToInteger(&args[0]);
    if (precision < 1 || precision > 20)
        return JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
    if (std::isnan(d)) return SetResultText(result, "NaN");
    std::string text = Printf("%.*g", (int)precision, d);
    // "%g" drops trailing zeros, so a short whole number is formatted again with decimals to fill
    // the precision. For 5 with precision 3 the text is "5", one character, and 3 - 1 = 2 decimals
    // make it "5.00".
    if ((size_t)precision > text.size() && text.find('.') == std::string::npos)
        text = Printf("%.*f", (int)precision - (int)text.size(), d);
    SetResultText(result, text);
}

// Called without new, Number gives a bare real and not an object; without arguments it is 0.
// Status 2 returns with no throw of its own, because an exception is already in flight.
void Number_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double d = 0;
    if (argc > 0) {
        int status = ToReal(&args[0], &d);
        if (status == 1) return JS_ThrowTypeError("Could not convert to a number");
        if (status != 0) return;
    }
    SetResultReal(result, d);
}

void Number_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double d = 0;
    // Unlike the plain call, a failed conversion is stored as NaN and the object is still made.
    if (argc > 0 && ToReal(&args[0], &d) != 0) d = std::nan("");
    QxObjectBase* o = JS_NewObject();
    JS_MakePlain(o, JS_Builtins.numberPrototype, "Number");
    RValue v = RValue_Real(d);
    // Flags 0 leave the value non-enumerable, non-writable and non-configurable, so script
    // assignment cannot change the number behind the object.
    JS_AddMember(o, "[[PrimitiveValue]]", &v, 0);
    RValue_Free(&result);
    JS_SetObject(&result, o);
}

// ---- Math ----

// The first argument as a number; false (result NaN) without one or when it does not convert.
bool MathArgument(RValue& result, int argc, RValue* args, int n, double* d) {
    // NaN is stored before anything else, so each early exit of a Math function leaves NaN behind.
    // It also means that result must not be the same cell as one of the arguments, which are read
    // afterwards.
    SetResultReal(result, std::nan(""));
    // n is the zero-based argument index; atan2 and pow call this once for each of their two
    // arguments.
    if (n >= argc) return false;
    int status = ToReal(&args[n], d);
    if (status == 1) JS_ThrowTypeError("NoMessage");
    return status == 0;
}

// Makes one Math_ function per use; the expression refers to the local x, the converted first
// argument. Arguments outside a function's domain, such as sqrt(-1) or log(-1), give the NaN of
// the C library.
#define MATH_UNARY(name, expression)                                              \
    void Math_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { \
        double x;                                                                 \
        if (MathArgument(result, argc, args, 0, &x)) SetResultReal(result, expression); \
    }
MATH_UNARY(Abs, std::fabs(x))
MATH_UNARY(Acos, std::acos(x))
MATH_UNARY(Asin, std::asin(x))
MATH_UNARY(Atan, std::atan(x))
MATH_UNARY(Ceil, std::ceil(x))
MATH_UNARY(Cos, std::cos(x))
MATH_UNARY(Exp, std::exp(x))
MATH_UNARY(Floor, std::floor(x))
MATH_UNARY(Log, std::log(x))
MATH_UNARY(Sin, std::sin(x))
MATH_UNARY(Sqrt, std::sqrt(x))
MATH_UNARY(Tan, std::tan(x))
#undef MATH_UNARY

// Ties go to the even integer; values outside the 32-bit range give 0.
double RoundHalfEven(double x) {
    if (!std::isfinite(x) || x == 0) return 0;
    double r = std::nearbyint(x);   // the default rounding mode rounds ties to even
    // Tested after rounding, because rounding can leave the range: 2147483647.5 becomes 2147483648
    // and so gives 0. 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    if (r < -2147483648.0 || r > 2147483647.0) return 0;
    // The trip through int32_t also turns a negative zero into a plain one: -0.3 rounds to -0.0
    // and comes out as 0.
    return (double)(int32_t)r;
}

void Math_Round(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double x;
    if (MathArgument(result, argc, args, 0, &x)) SetResultReal(result, RoundHalfEven(x));
}

void Math_Atan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double y, x;
    if (argc < 2) return SetResultReal(result, std::nan(""));
    // y is converted before x, and a failure on y skips x. The second call puts NaN back into
    // result before the final value is stored.
    if (MathArgument(result, argc, args, 0, &y) && MathArgument(result, argc, args, 1, &x)) SetResultReal(result, std::atan2(y, x));
}

void MinMax(RValue& result, int argc, RValue* args, bool max) {
    // Starting from the opposite infinity lets the first ordinary argument win, and it is also the
    // answer without arguments: -Infinity for max, Infinity for min.
    double r = max ? -INFINITY : INFINITY;
    bool nan = false;
    for (int i = 0; i < argc; ++i) {
        double d;
        int status = ToReal(&args[i], &d);
        if (status == 1) JS_ThrowTypeError("NoMessage");
        if (status != 0) return;
        // A NaN is only remembered, and the loop goes on so that later arguments are still
        // converted and can still throw. For max(3, NaN, 7) r ends at 7 but the result is NaN.
        if (std::isnan(d)) nan = true;
        else if (max ? d > r : d < r) r = d;
    }
    SetResultReal(result, nan ? std::nan("") : r);
}

void Math_Max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { MinMax(result, argc, args, true); }
void Math_Min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { MinMax(result, argc, args, false); }

bool IsInt32Integer(double y, bool* odd) {
    // Written as a negated range test so that NaN fails it too; the cast below is defined only for
    // values inside the range.
    if (!(y >= -2147483648.0 && y <= 2147483647.0)) return false;
    int32_t i = (int32_t)y;
    // A fraction is lost in the cast and shows up here: 2.5 becomes 2, which differs. *odd is not
    // written on a false return, which is why Power starts it at false.
    if ((double)i != y) return false;
    *odd = (i & 1) != 0;
    return true;
}

double Power(double x, double y) {
    bool odd = false;
    bool integer = IsInt32Integer(y, &odd);
    odd = integer && odd;
    // The order of these three tests matters: a NaN exponent gives NaN, but exponent 0 gives 1
    // even for a NaN base.
    if (std::isnan(y)) return std::nan("");
    if (y == 0) return 1;
    if (std::isnan(x)) return std::nan("");
    if (std::isinf(y)) {
        double ax = std::fabs(x);
        // C's pow gives 1 for a base of 1 or -1 with an infinite exponent. Script expects NaN, so
        // infinite exponents are settled here and do not reach std::pow.
        if (ax == 1) return std::nan("");
        if (ax > 1) return y > 0 ? INFINITY : 0.0;
        return y > 0 ? 0.0 : INFINITY;
    }
    if (std::isinf(x)) {
        if (x > 0) return y > 0 ? INFINITY : 0.0;
        // An odd integer exponent keeps the sign of a negative infinite base: exponent 3 gives
        // -Infinity, 2 gives Infinity and -3 gives -0.
        if (y > 0) return odd ? -INFINITY : INFINITY;
        return odd ? -0.0 : 0.0;
    }
    // A negative base with a non-integer exponent has no real result and gives NaN; below this
    // line x is a zero of either sign.
    if (x != 0) return (x > 0 || integer) ? std::pow(x, y) : std::nan("");
    // -0.0 compares equal to 0, so the sign bit has to be read. From -0, exponent 3 gives -0 and
    // exponent -3 gives -Infinity.
    if (!std::signbit(x)) return y > 0 ? 0.0 : INFINITY;
    if (y > 0) return odd ? -0.0 : 0.0;
    return odd ? -INFINITY : INFINITY;
}

void Math_Pow(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    double x, y;
    if (argc < 2) return SetResultReal(result, std::nan(""));
    // The exponent is converted before the base, so with two arguments that fail, the exponent's
    // exception is the one thrown.
    if (MathArgument(result, argc, args, 1, &y) && MathArgument(result, argc, args, 0, &x)) SetResultReal(result, Power(x, y));
}

void Math_Random(RValue& result, CInstance*, CInstance*, int, RValue*) { SetResultReal(result, Random_Real(32767)); }

}  // namespace


void JS_Math_Init() {
    QxObjectBase* math = JS_NewObject();
    math->className = "Math";
    const struct {
        const char* name;
        double value;
    } constants[] = {
        {"E", 2.718281828459045}, {"LN10", 2.302585092994046}, {"LN2", 0.6931471805599453},
        {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
        {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    for (const auto& c : constants) {
        RValue v = RValue_Real(c.value);
        // Flags 0 make the constants read-only, hidden from enumeration and impossible to delete.
        JS_AddMember(math, c.name, &v, 0);
    }
    const struct {
        const char* name;
        BuiltinFunction fn;
    } functions[] = {
        {"abs", Math_Abs}, {"acos", Math_Acos}, {"asin", Math_Asin}, {"atan", Math_Atan}, {"atan2", Math_Atan2},
        {"ceil", Math_Ceil}, {"cos", Math_Cos}, {"exp", Math_Exp}, {"floor", Math_Floor}, {"log", Math_Log},
        {"max", Math_Max}, {"min", Math_Min}, {"pow", Math_Pow}, {"random", Math_Random}, {"round", Math_Round},
        {"sin", Math_Sin}, {"sqrt", Math_Sqrt}, {"tan", Math_Tan},
    };
    for (const auto& f : functions) JS_AddMethod(math, f.name, f.fn, 0, 0);
    RValue v;
    JS_SetObject(&v, math);
    JS_AddGlobal("Math", &v, 0);
}

void JS_NumberPrototype_Init() {
    QxObjectBase* proto = JS_NewObject();
    proto->className = "Number";
    // Must be set before script can run "new Number", since Number_Construct takes the prototype
    // of its objects from here. The function itself relies on JS_Builtins.objectPrototype being
    // set already.
    JS_Builtins.numberPrototype = proto;
    RValue zero = RValue_Real(0);
    JS_AddMember(proto, "[[PrimitiveValue]]", &zero, 0);
    const struct {
        const char* name;
        BuiltinFunction fn;
        int length;
    } methods[] = {
        {"toString", Number_ToString, 0}, {"toLocaleString", Number_ToLocaleString, 0}, {"valueOf", Number_ValueOf, 0},
        {"toFixed", Number_ToFixed, 1}, {"toExponential", Number_ToExponential, 1}, {"toPrecision", Number_ToPrecision, 1},
    };
    for (const auto& m : methods) JS_AddMethod(proto, m.name, m.fn, m.length);
    CScriptRef* ctor = JS_NewFunction(Number_Call, 0, Number_Construct);
    ctor->prototype = JS_Builtins.objectPrototype;
    JS_Builtins.numberConstructor = ctor;
    const struct {
        // The limits are given as bit patterns so that they are exact: the pattern 1 is the
        // smallest positive denormal, about 4.9e-324. memcpy reads the bits as a double without
        // breaking the aliasing rules.
        const char* name;
        uint64_t bits;
    } constants[] = {
        {"MAX_VALUE", 0x7FEFFFFFFFFFFFFFull}, {"MIN_VALUE", 0x1ull}, {"NaN", 0x7FFFFFFFFFFFFFFFull},
        {"NEGATIVE_INFINITY", 0xFFF0000000000000ull}, {"POSITIVE_INFINITY", 0x7FF0000000000000ull},
    };
    for (const auto& c : constants) {
        double d;
        memcpy(&d, &c.bits, sizeof d);
        RValue v = RValue_Real(d);
        JS_AddMember(ctor, c.name, &v, 0);
    }
    RValue v;
    JS_SetObject(&v, ctor);
    JS_AddMember(proto, "constructor", &v, 0);
    JS_AddGlobal("Number", &v, 0);
    JS_SetObject(&v, proto);
    // Closes the circle: proto's "constructor" is ctor, and slot 0 of ctor, where a function keeps
    // its prototype object, is proto. Flags 6 mean configurable and writable but not enumerable.
    JS_AddMemberSlot(ctor, 0, &v, 6);
}
