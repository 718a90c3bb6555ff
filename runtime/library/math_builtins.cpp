// Arithmetic builtins. "Single" builtins read their arguments as floats and round every
// intermediate to float, so results match what the game has always computed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/library.h"
#include "library/library_private.h"
#include "script/builtins.h"

namespace {

// Every degree-radian conversion uses pi rounded to single precision, in both precisions.
constexpr float PI_F = 3.14159265358979323846f;
// Widening keeps the rounding error of the single value: degtorad(180) gives 3.1415927410125732,
// not 3.141592653589793. Using a full double pi here would shift every converted angle in the last
// digits.
constexpr double PI_SINGLE = (double)PI_F;

// Trigonometric results this close to 0 are exactly 0, so sin(pi) and dcos(90) compare equal to 0.
float SnapZero(float r) { return std::fabs(r) < 0.00001f ? 0.0f : r; }

// Lengths along an axis lose a fraction this small to their integer part.
float SnapWhole(float r) {
    // trunc goes towards zero, so only a small excess over a whole number is dropped: 5.00005
    // becomes 5, while 4.99995 has the fraction 0.99995 and stays as it is.
    float whole = std::trunc(r);
    return std::fabs(r - whole) < 0.0001f ? whole : r;
}

// The multiplication comes before the division, with a float rounding after each. Folding PI_F /
// 180 into one constant would round differently and change results in the last bit.
float DegToRadF(float x) { return x * PI_F / 180.0f; }
float RadToDegF(float x) { return x * 180.0f / PI_F; }

// A float argument widens to double exactly, so a result rounded to single precision keeps that
// rounding in the script value.
void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }

// ---- Real precision ----

BUILTIN(F_Abs) { LIBRARY_ARGS(1); SetReal(result, Direct_abs(Arg_GetReal(args, 0))); }
// The argument is compared exactly, without CompareEpsilon, so 1e-20 still has the sign 1.
BUILTIN(F_Sign) { LIBRARY_ARGS(1); SetReal(result, Direct_sign(Arg_GetReal(args, 0))); }

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. std::round would give
// 3, 4 and -3.
BUILTIN(F_Round) {
    LIBRARY_ARGS(1);
    double x = Arg_GetReal(args, 0);
    // Through a 64-bit integer with ties to even: what does not fit (NaN and infinities too) gives 0.
    SetReal(result, std::fabs(x) < 9223372036854775808.0 ? (double)std::llrint(x) : 0.0);
}

// Rounds towards minus infinity, so -1.5 gives -2, where the trunc used by F_Frac would give -1.
BUILTIN(F_Floor) { LIBRARY_ARGS(1); SetReal(result, std::floor(Arg_GetReal(args, 0))); }
BUILTIN(F_Ceil) { LIBRARY_ARGS(1); SetReal(result, std::ceil(Arg_GetReal(args, 0))); }
BUILTIN(F_Frac) {
    LIBRARY_ARGS(1);
    double x = Arg_GetReal(args, 0);
    // The fraction keeps the sign of x: -1.25 gives -0.25. x - floor(x) would give 0.75 instead.
    SetReal(result, x - std::trunc(x));
}

BUILTIN(F_Sqrt) {
    LIBRARY_ARGS(1);
    double x = Arg_GetReal(args, 0);
    // NaN needs its own test because x < 0 is false for it. The report does not end the builtin,
    // so the neutral result 0 is set here before returning.
    if (x < 0 || std::isnan(x)) {
        Library_Report("Cannot apply sqrt to negative number.");
        SetReal(result, 0);
        return;
    }
    SetReal(result, std::sqrt(x));
}

BUILTIN(F_Sqr) { LIBRARY_ARGS(1); double x = Arg_GetReal(args, 0); SetReal(result, x * x); }
BUILTIN(F_Exp) { LIBRARY_ARGS(1); SetReal(result, std::exp(Arg_GetReal(args, 0))); }
// The domain is left to std::log: 0 gives minus infinity and a negative number gives NaN, without
// a report.
BUILTIN(F_Ln) { LIBRARY_ARGS(1); SetReal(result, std::log(Arg_GetReal(args, 0))); }
BUILTIN(F_Log10) { LIBRARY_ARGS(1); SetReal(result, std::log10(Arg_GetReal(args, 0))); }
// A quotient of natural logarithms can differ from std::log2 in the last bits, so swapping one for
// the other could change exact comparisons in scripts.
BUILTIN(F_Log2) { LIBRARY_ARGS(1); SetReal(result, std::log(Arg_GetReal(args, 0)) / std::log(2.0)); }
// The base comes first, unlike F_Power, where the exponent comes last: logn(2, 8) is log(8) /
// log(2), about 3.
BUILTIN(F_Logn) {
    LIBRARY_ARGS(2);
    double n = Arg_GetReal(args, 0), x = Arg_GetReal(args, 1);
    SetReal(result, std::log(x) / std::log(n));
}
BUILTIN(F_Power) {
    LIBRARY_ARGS(2);
    double x = Arg_GetReal(args, 0), n = Arg_GetReal(args, 1);
    SetReal(result, std::pow(x, n));
}

BUILTIN(F_DegToRad) { LIBRARY_ARGS(1); SetReal(result, Direct_degtorad(Arg_GetReal(args, 0))); }
BUILTIN(F_RadToDeg) { LIBRARY_ARGS(1); SetReal(result, Arg_GetReal(args, 0) * 180.0 / PI_SINGLE); }

// ---- Single precision trigonometry ----

BUILTIN(F_Sin) { LIBRARY_ARGS(1); SetReal(result, SnapZero((float)std::sin((double)Arg_GetFloat(args, 0)))); }
// The argument is rounded to float, the cosine is taken in double, and the result is rounded to
// float before snapping. For the float nearest pi / 2 the cosine is about -0.00000004, which
// SnapZero turns into 0.
BUILTIN(F_Cos) { LIBRARY_ARGS(1); SetReal(result, SnapZero((float)std::cos((double)Arg_GetFloat(args, 0)))); }
// Near a pole the result is large but finite, because no float equals pi / 2 exactly: the nearest
// one gives about -22877332.
BUILTIN(F_Tan) { LIBRARY_ARGS(1); SetReal(result, SnapZero((float)std::tan((double)Arg_GetFloat(args, 0)))); }

// NaN fails both comparisons and so counts as out of range. The value was already rounded to
// float, so 1.00000001 arrives as 1 and passes.
bool InUnitRange(float x) { return x >= -1.0f && x <= 1.0f; }

BUILTIN(F_Arcsin) {
    LIBRARY_ARGS(1);
    float x = Arg_GetFloat(args, 0);
    if (!InUnitRange(x)) {
        Library_Report("Error in function arcsin().");
        SetReal(result, 0);
        return;
    }
    SetReal(result, SnapZero((float)std::asin((double)x)));
}
BUILTIN(F_Arccos) {
    LIBRARY_ARGS(1);
    float x = Arg_GetFloat(args, 0);
    if (!InUnitRange(x)) {
        Library_Report("Error in function arccos().");
        // 0 is also the proper answer for x = 1, so a script can't tell the two apart by the
        // result; only the report marks the failure.
        SetReal(result, 0);
        return;
    }
    SetReal(result, SnapZero((float)std::acos((double)x)));
}
BUILTIN(F_Arctan) { LIBRARY_ARGS(1); SetReal(result, SnapZero((float)std::atan((double)Arg_GetFloat(args, 0)))); }
// The arguments are y, then x: arctan2(1, 0) is about 1.5708, a quarter turn, while arctan2(0, 1)
// is 0.
BUILTIN(F_Arctan2) {
    LIBRARY_ARGS(2);
    float y = Arg_GetFloat(args, 0), x = Arg_GetFloat(args, 1);
    SetReal(result, SnapZero((float)std::atan2((double)y, (double)x)));
}

// The degrees become float radians first. For 180 that is about PI_F, whose sine is near
// -0.00000009, so without SnapZero dsin(180) would not compare equal to 0.
BUILTIN(F_Dsin) { LIBRARY_ARGS(1); SetReal(result, SnapZero((float)std::sin((double)DegToRadF(Arg_GetFloat(args, 0))))); }
BUILTIN(F_Dcos) { LIBRARY_ARGS(1); SetReal(result, SnapZero((float)std::cos((double)DegToRadF(Arg_GetFloat(args, 0))))); }
BUILTIN(F_Dtan) { LIBRARY_ARGS(1); SetReal(result, SnapZero((float)std::tan((double)DegToRadF(Arg_GetFloat(args, 0))))); }
BUILTIN(F_Darcsin) {
    LIBRARY_ARGS(1);
    float x = Arg_GetFloat(args, 0);
    if (!InUnitRange(x)) {
        Library_Report("Error in function arcsin().");
        SetReal(result, 0);
        return;
    }
    // The angle is rounded to float radians before it is converted, and snapping comes last, so
    // the threshold of 0.00001 applies to degrees here and not to radians.
    SetReal(result, SnapZero(RadToDegF((float)std::asin((double)x))));
}
BUILTIN(F_Darccos) {
    LIBRARY_ARGS(1);
    float x = Arg_GetFloat(args, 0);
    if (!InUnitRange(x)) {
        Library_Report("Error in function arccos().");
        SetReal(result, 0);
        return;
    }
    SetReal(result, SnapZero(RadToDegF((float)std::acos((double)x))));
}
BUILTIN(F_Darctan) { LIBRARY_ARGS(1); SetReal(result, SnapZero(RadToDegF((float)std::atan((double)Arg_GetFloat(args, 0))))); }
// Takes y, then x, like F_Arctan2, and answers in degrees from -180 to 180. Unlike
// Direct_point_direction it neither mirrors y nor moves the angle into 0 .. 360.
BUILTIN(F_Darctan2) {
    LIBRARY_ARGS(2);
    float y = Arg_GetFloat(args, 0), x = Arg_GetFloat(args, 1);
    SetReal(result, SnapZero(RadToDegF((float)std::atan2((double)y, (double)x))));
}

// ---- Over any number of arguments ----

BUILTIN(F_Max) { Direct_max(result, argc, args); }
// No LIBRARY_ARGS here: Direct_min loops over argc and never reads past the arguments given, and
// padding would add undefined values to the comparison.
BUILTIN(F_Min) { Direct_min(result, argc, args); }

BUILTIN(F_Mean) {
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
    // An empty call answers 0 instead of dividing by zero. mean(1, 2, 6) is 9 / 3 = 3.
    SetReal(result, argc > 0 ? sum / argc : 0.0);
}

BUILTIN(F_Median) {
    if (argc <= 0) {
        SetReal(result, 0);
        return;
    }
    // The readings are sorted in a copy, so the caller's arguments keep their order.
    std::vector<double> readings((size_t)argc);
    for (int i = 0; i < argc; ++i) readings[(size_t)i] = Arg_GetReal(args, i);
    // NaN sorts last: a comparison that is not a strict weak order would let the sort run wild.
    std::sort(readings.begin(), readings.end(), [](double a, double b) {
        if (std::isnan(a)) return false;
        return std::isnan(b) || a < b;
    });
    // An even count takes the upper of the two middle values and does not average them: for 1, 2,
    // 3, 4 the index is 4 / 2 = 2, which gives 3.
    SetReal(result, readings[(size_t)argc / 2]);
}

BUILTIN(F_Clamp) {
    LIBRARY_ARGS(3);
    double v = Arg_GetReal(args, 0), low = Arg_GetReal(args, 1), high = Arg_GetReal(args, 2);
    double atLeastLow = v < low ? low : v;
    // The high bound is applied last, so it wins when the bounds are crossed: clamp(5, 10, 3)
    // first rises to 10 and then gives 3. A NaN value fails both comparisons and also gives high.
    SetReal(result, atLeastLow < high ? atLeastLow : high);
}

BUILTIN(F_Lerp) {
    LIBRARY_ARGS(3);
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1), t = Arg_GetReal(args, 2);
    // t is not limited to 0 .. 1: lerp(10, 20, 1.5) goes past the end and gives 25.
    SetReal(result, a + (b - a) * t);
}

// ---- Geometry ----

BUILTIN(F_PointDistance) {
    LIBRARY_ARGS(4);
    // The coordinates are rounded to float before the subtraction, so 16777216 and 16777217 read
    // as the same point. Reading them as doubles would change such distances.
    float dx = Arg_GetFloat(args, 2) - Arg_GetFloat(args, 0);
    float dy = Arg_GetFloat(args, 3) - Arg_GetFloat(args, 1);
    SetReal(result, (float)std::sqrt((double)(dx * dx + dy * dy)));
}

BUILTIN(F_PointDistance3d) {
    // The count must not exceed LibraryArgs::kMax, which is 8; beyond that the constructor leaves
    // a short call unpadded.
    LIBRARY_ARGS(6);
    float dx = Arg_GetFloat(args, 3) - Arg_GetFloat(args, 0);
    float dy = Arg_GetFloat(args, 4) - Arg_GetFloat(args, 1);
    float dz = Arg_GetFloat(args, 5) - Arg_GetFloat(args, 2);
    SetReal(result, (float)std::sqrt((double)(dx * dx + dy * dy + dz * dz)));
}

BUILTIN(F_PointDirection) {
    LIBRARY_ARGS(4);
    float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
    float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    SetReal(result, Direct_point_direction(x1, y1, x2, y2));
}

BUILTIN(F_LengthdirX) {
    LIBRARY_ARGS(2);
    float length = Arg_GetFloat(args, 0), direction = Arg_GetFloat(args, 1);
    SetReal(result, Direct_lengthdir_x(length, direction));
}
BUILTIN(F_LengthdirY) {
    LIBRARY_ARGS(2);
    float length = Arg_GetFloat(args, 0), direction = Arg_GetFloat(args, 1);
    SetReal(result, Direct_lengthdir_y(length, direction));
}

BUILTIN(F_DotProduct) {
    LIBRARY_ARGS(4);
    double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), x2 = Arg_GetReal(args, 2), y2 = Arg_GetReal(args, 3);
    // Kept in double precision throughout, unlike the normalised forms below, which round to
    // float.
    SetReal(result, x1 * x2 + y1 * y2);
}
BUILTIN(F_DotProduct3d) {
    LIBRARY_ARGS(6);
    double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), z1 = Arg_GetReal(args, 2);
    double x2 = Arg_GetReal(args, 3), y2 = Arg_GetReal(args, 4), z2 = Arg_GetReal(args, 5);
    SetReal(result, x1 * x2 + y1 * y2 + z1 * z2);
}
BUILTIN(F_DotProductNormalised) {
    LIBRARY_ARGS(4);
    float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    float length1 = (float)std::sqrt((double)(x1 * x1 + y1 * y1));
    float length2 = (float)std::sqrt((double)(x2 * x2 + y2 * y2));
    // Dividing by both lengths leaves the cosine of the angle between the vectors: (3, 4) with
    // itself gives 25 / (5 * 5) = 1.
    SetReal(result, (x1 * x2 + y1 * y2) / (length2 * length1));
}
BUILTIN(F_DotProduct3dNormalised) {
    LIBRARY_ARGS(6);
    float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), z1 = Arg_GetFloat(args, 2);
    float x2 = Arg_GetFloat(args, 3), y2 = Arg_GetFloat(args, 4), z2 = Arg_GetFloat(args, 5);
    float length1 = (float)std::sqrt((double)(x1 * x1 + y1 * y1 + z1 * z1));
    float length2 = (float)std::sqrt((double)(x2 * x2 + y2 * y2 + z2 * z2));
    SetReal(result, (x1 * x2 + y1 * y2 + z1 * z2) / (length2 * length1));
}

BUILTIN(F_AngleDifference) {
    LIBRARY_ARGS(2);
    float d = Arg_GetFloat(args, 0) - Arg_GetFloat(args, 1);
    // The first fmod brings the difference within one turn, so adding 540 always leaves a positive
    // number for the second. The result lies in -180 up to but not including 180. For 350 and 10:
    // 340, then 880, then 160, giving -20. A difference of -1000 without this step would end at
    // -280.
    d = std::fmod(d, 360.0f);
    d = d + 540.0f;
    d = std::fmod(d, 360.0f);
    SetReal(result, d - 180.0f);
}

// ---- The comparison epsilon ----

BUILTIN(F_MathSetEpsilon) {
    LIBRARY_ARGS(1);
    double e = Arg_GetReal(args, 0);
    // Zero would make every comparison exact, which the runtime's own comparisons do not expect.
    if (e >= 0 && e < 1) CompareEpsilon = e == 0 ? 0.00000000001 : e;
    SetReal(result, 0);
}
// After math_set_epsilon(0) this reads 0.00000000001 and not 0.
BUILTIN(F_MathGetEpsilon) { SetReal(result, CompareEpsilon); }

// max and min: the first argument wins ties, and a NaN reading neither replaces nor is replaced.
void PickExtreme(RValue& result, int argc, const RValue* args, bool wantMax) {
    // The old value is released before either branch overwrites it. As this happens before the
    // arguments are read, result must not be one of them.
    RValue_Free(&result);
    if (argc <= 0) {
        result = RValue_Real(0);
        return;
    }
    int best = 0;
    // Arguments are compared by their readings as reals, but the copy at the end is made from the
    // original argument and not from v. best and v must therefore change together.
    double v = Arg_GetReal(args, 0);
    for (int i = 1; i < argc; ++i) {
        double b = Arg_GetReal(args, i);
        if (wantMax ? v < b : v > b) {
            best = i;
            v = b;
        }
    }
    RValue_Copy(&result, &args[best]);
}

}  // namespace

double Direct_abs(double x) { return std::fabs(x); }
double Direct_sign(double x) { return x > 0 ? 1.0 : (x == 0 ? 0.0 : -1.0); }
// Single-precision pi, but double arithmetic, so the result can differ slightly from DegToRadF for
// the same angle.
double Direct_degtorad(double x) { return x * PI_SINGLE / 180.0; }

double Direct_point_direction(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    // A vertical line gets its exact angle without passing through atan2 and the float conversion:
    // 270 down, 90 up. Two equal points give 0.
    if (dx == 0.0f) return dy > 0 ? 270.0 : (dy < 0 ? 90.0 : 0.0);
    // y grows downwards, so the angle is mirrored into 0 .. 360.
    float a = RadToDegF((float)std::atan2((double)dy, (double)dx));
    // To the lower right, (0, 0) to (1, 1), atan2 gives 45 and the result is 315; to the upper
    // right, (1, -1), it gives -45 and the result is 45.
    return a <= 0 ? -a : 360.0f - a;
}

double Direct_lengthdir_x(float length, float direction) {
    // For length 100 and direction 90 the product is about -0.000004, which SnapWhole reduces to
    // zero, so a straight upward move does not drift sideways.
    return SnapWhole(length * (float)std::cos((double)DegToRadF(direction)));
}

double Direct_lengthdir_y(float length, float direction) {
    // The minus sign follows from y growing downwards: length 10 in direction 90 gives -10, which
    // is up on the screen.
    return SnapWhole(-(length * (float)std::sin((double)DegToRadF(direction))));
}

void Direct_max(RValue& result, int argc, const RValue* args) { PickExtreme(result, argc, args, true); }
void Direct_min(RValue& result, int argc, const RValue* args) { PickExtreme(result, argc, args, false); }

// Each fixed count here should equal the LIBRARY_ARGS count in its handler, since the handler
// reads up to that many arguments.
void InitMathFunctions() {
    Function_Add("abs", F_Abs, 1);
    Function_Add("sign", F_Sign, 1);
    Function_Add("round", F_Round, 1);
    Function_Add("floor", F_Floor, 1);
    Function_Add("ceil", F_Ceil, 1);
    Function_Add("frac", F_Frac, 1);
    Function_Add("sqrt", F_Sqrt, 1);
    Function_Add("sqr", F_Sqr, 1);
    Function_Add("exp", F_Exp, 1);
    Function_Add("ln", F_Ln, 1);
    Function_Add("log2", F_Log2, 1);
    Function_Add("log10", F_Log10, 1);
    Function_Add("logn", F_Logn, 2);
    Function_Add("power", F_Power, 2);
    Function_Add("sin", F_Sin, 1);
    Function_Add("cos", F_Cos, 1);
    Function_Add("tan", F_Tan, 1);
    Function_Add("arcsin", F_Arcsin, 1);
    Function_Add("arccos", F_Arccos, 1);
    Function_Add("arctan", F_Arctan, 1);
    Function_Add("arctan2", F_Arctan2, 2);
    Function_Add("dsin", F_Dsin, 1);
    Function_Add("dcos", F_Dcos, 1);
    Function_Add("dtan", F_Dtan, 1);
    Function_Add("darcsin", F_Darcsin, 1);
    Function_Add("darccos", F_Darccos, 1);
    Function_Add("darctan", F_Darctan, 1);
    Function_Add("darctan2", F_Darctan2, 2);
    Function_Add("degtorad", F_DegToRad, 1);
    Function_Add("radtodeg", F_RadToDeg, 1);
    // -1 goes with handlers that read argc themselves and accept any number of arguments.
    Function_Add("min", F_Min, -1);
    Function_Add("max", F_Max, -1);
    // The three-argument names share the open-ended handlers, so a call with two arguments simply
    // compares those two.
    Function_Add("min3", F_Min, 3);
    Function_Add("max3", F_Max, 3);
    Function_Add("mean", F_Mean, -1);
    Function_Add("median", F_Median, -1);
    Function_Add("clamp", F_Clamp, 3);
    Function_Add("lerp", F_Lerp, 3);
    Function_Add("point_distance", F_PointDistance, 4);
    Function_Add("point_distance_3d", F_PointDistance3d, 6);
    Function_Add("point_direction", F_PointDirection, 4);
    Function_Add("lengthdir_x", F_LengthdirX, 2);
    Function_Add("lengthdir_y", F_LengthdirY, 2);
    Function_Add("dot_product", F_DotProduct, 4);
    Function_Add("dot_product_3d", F_DotProduct3d, 6);
    Function_Add("dot_product_normalised", F_DotProductNormalised, 4);
    Function_Add("dot_product_normalized", F_DotProductNormalised, 4);
    Function_Add("dot_product_3d_normalised", F_DotProduct3dNormalised, 6);
    Function_Add("dot_product_3d_normalized", F_DotProduct3dNormalised, 6);
    Function_Add("math_set_epsilon", F_MathSetEpsilon, 1);
    Function_Add("math_get_epsilon", F_MathGetEpsilon, 0);
    Function_Add("angle_difference", F_AngleDifference, 2);

    // The random, array and string groups are registered from here, so one call to
    // InitMathFunctions brings in all of them.
    Library_RegisterRandomFunctions();
    Library_RegisterArrayFunctions();
    Library_RegisterStringFunctions();
}
