// Math builtins: real and single precision, the snaps, the reports and the comparison epsilon.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library_test_support.h"

namespace {

// Checks math builtins by calling them by name with script values, then comparing the returned
// value and any reports with what is expected. A table covers numeric results and domain errors,
// while separate tests look at the kind of value max and min return and at the forms callable
// directly from C++. Real results are compared exactly, so expected values carry the rounding of
// single precision where a builtin uses it. The epsilon test changes a setting that outlives it,
// which makes the order of its steps matter.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
// Pi rounded to a float and widened back to double. The double nearest to pi would fail the exact
// comparisons in the rows that expect this value.
const double PiSingle = 3.1415927410125732;

// One row of the table. The type of the expected value decides whether a real or a text must come
// back, and the report is checked apart from the result, since a domain error still returns a
// value.
struct Case {
    const char* fn;
    std::vector<Value> args;
    Expect expected;
    const char* report;   // the non-fatal report expected, or null
};

TEST(MathBuiltins, Results) {
    // Matches compares with ==, so a result of -0 also passes where 0 is expected, as for round of
    // -0.5. The dsin row converts 30 degrees to radians in float, takes the sine in double and
    // rounds that to float; doing the conversion in double could change the last bits and fail the
    // row.
    const std::vector<Case> cases = {
        {"round", {0.5}, 0, nullptr},
        {"round", {1.5}, 2, nullptr},
        {"round", {2.5}, 2, nullptr},       // ties go to the even neighbour
        {"round", {3.5}, 4, nullptr},
        {"round", {-0.5}, 0, nullptr},
        {"round", {-2.5}, -2, nullptr},
        {"round", {NaN}, 0, nullptr},       // through a 64-bit integer: what does not fit gives 0
        {"round", {Inf}, 0, nullptr},
        {"round", {1e300}, 0, nullptr},
        {"sign", {NaN}, -1, nullptr},
        {"sign", {-0.0}, 0, nullptr},
        {"sign", {5}, 1, nullptr},
        {"frac", {-1.25}, -0.25, nullptr},
        {"floor", {-1.25}, -2, nullptr},
        {"ceil", {-1.25}, -1, nullptr},
        {"abs", {-3}, 3, nullptr},
        {"sqr", {3}, 9, nullptr},
        {"sqrt", {16}, 4, nullptr},
        {"sqrt", {-1}, 0, "Cannot apply sqrt to negative number."},
        {"sqrt", {NaN}, 0, "Cannot apply sqrt to negative number."},
        {"ln", {0}, -Inf, nullptr},         // other domain errors give the floating-point value
        {"logn", {2, 8}, 3, nullptr},
        {"log2", {1}, 0, nullptr},
        {"log10", {1000}, 3, nullptr},
        {"power", {2, 10}, 1024, nullptr},
        {"exp", {0}, 1, nullptr},
        // Single precision, snapped to 0 below 0.00001.
        {"sin", {PiSingle}, 0, nullptr},
        {"sin", {1}, (double)(float)std::sin(1.0), nullptr},
        {"cos", {0}, 1, nullptr},
        {"dcos", {90}, 0, nullptr},
        {"dsin", {30}, (double)(float)std::sin((double)(30.0f * 3.14159265f / 180.0f)), nullptr},
        {"arccos", {1}, 0, nullptr},
        {"arccos", {1.0000001}, 0, "Error in function arccos()."},
        {"arcsin", {2}, 0, "Error in function arcsin()."},
        {"arcsin", {NaN}, 0, "Error in function arcsin()."},
        {"darccos", {-2}, 0, "Error in function arccos()."},
        {"darcsin", {1}, 90, nullptr},
        {"darctan2", {1, 1}, 45, nullptr},
        {"arctan2", {0, -1}, PiSingle, nullptr},
        {"degtorad", {180}, PiSingle, nullptr},
        {"radtodeg", {PiSingle}, 180, nullptr},
        {"lengthdir_x", {10, 90}, 0, nullptr},               // -0.000000437 loses its fraction
        {"lengthdir_x", {10, 60}, (double)4.9999995f, nullptr},   // a fraction of 0.9999995 stays
        {"lengthdir_y", {10, 90}, -10, nullptr},
        {"lengthdir_y", {10, 30}, -5, nullptr},
        {"point_direction", {0, 0, 0, 5}, 270, nullptr},    // y grows downwards
        {"point_direction", {0, 0, 0, -5}, 90, nullptr},
        {"point_direction", {0, 0, 0, 0}, 0, nullptr},
        {"point_direction", {0, 0, -1, 0}, 180, nullptr},
        {"point_direction", {0, 0, 1, -1}, 45, nullptr},
        {"point_distance", {0, 0, 3, 4}, 5, nullptr},
        {"point_distance_3d", {0, 0, 0, 1, 2, 2}, 3, nullptr},
        {"dot_product", {1, 2, 3, 4}, 11, nullptr},
        {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32, nullptr},
        {"dot_product_normalised", {2, 0, 3, 0}, 1, nullptr},
        {"dot_product_normalized", {1, 0, 0, 1}, 0, nullptr},
        {"dot_product_3d_normalised", {0, 0, 2, 0, 0, -5}, -1, nullptr},
        {"clamp", {5, 10, 0}, 0, nullptr},                  // low above high gives high
        {"clamp", {-3, 0, 10}, 0, nullptr},
        {"lerp", {0, 10, 1.5}, 15, nullptr},                 // t is not limited
        {"median", {3, 1, 2, 4}, 3, nullptr},                // the upper middle for an even count
        {"median", {}, 0, nullptr},
        {"median", {NaN, 1, 2}, 2, nullptr},                 // NaN sorts last
        {"mean", {}, 0, nullptr},
        {"mean", {1, 2, 3, 4}, 2.5, nullptr},
        {"angle_difference", {0, 360}, 0, nullptr},
        {"angle_difference", {370, 10}, 0, nullptr},
        {"angle_difference", {90, 270}, -180, nullptr},
        {"angle_difference", {10, 350}, 20, nullptr},
        {"angle_difference", {350, 10}, -20, nullptr},
        {"angle_difference", {180, 0}, -180, nullptr},
        {"min", {}, 0, nullptr},
        {"max", {2, NaN}, 2, nullptr},                        // a NaN reading never replaces
    };
    for (const Case& c : cases) {
        // Made anew for each row and before the call, so the hooks are in place when the builtin
        // runs and no report carries over into the next row.
        Reports reports;
        Value got = Call(c.fn, c.args);
        std::string name = c.fn;
        // The label prints six decimals, so the argument 1.0000001 shows as 1.000000 in a failure
        // message.
        for (const Value& a : c.args) name.append(" ").append(std::to_string(a.Real()));
        EXPECT_TRUE(Matches(got, c.expected)) << name;
        EXPECT_TRUE(reports.raised.empty()) << name;
        // The whole list is compared, so a second report or a different wording fails as well as a
        // missing one.
        if (c.report) EXPECT_EQ(reports.reported, std::vector<std::string>{c.report}) << name;
        else EXPECT_TRUE(reports.reported.empty()) << name;
    }
}

// max and min hand back a copy of the winning argument, whatever its kind; the first wins ties.
TEST(MathBuiltins, MaxAndMinReturnTheArgument) {
    // The real 3 ties with the earlier 32-bit 3, so the kind of the result tells which of the two
    // was returned.
    Value first3 = Call("max", {1, Int32(3), 3});
    EXPECT_EQ(first3.Kind(), (uint32_t)VALUE_INT32);
    // The text counts as 5 when compared with 1, yet it comes back as a text and not as the number
    // 5.
    Value text = Call("max", {1, "5"});
    EXPECT_TRUE(Matches(text, "5"));
    Value low = Call("min3", {4, "2", 3});
    EXPECT_TRUE(Matches(low, "2"));
    // NaN in first place stays the result, because the 1 after it does not replace it. With NaN
    // second, as in the max row of the table, the number stays.
    Value nanFirst = Call("min", {NaN, 1});
    EXPECT_TRUE(std::isnan(nanFirst.Real()));
}

// The steps run in order on one setting. Starting at 0.5 shows that setting 0 really moves the
// value to 1e-11; the next three rows then expect that same value because their settings are
// ignored.
TEST(MathBuiltins, EpsilonIsSetOnlyWithinItsRange) {
    struct Step { double set; double expected; };
    const Step steps[] = {
        {0.5, 0.5},
        {0, 1e-11},       // zero would make comparisons exact
        {1, 1e-11},       // 1 or more, negatives and NaN change nothing
        {-0.1, 1e-11},
        {NaN, 1e-11},
        {0.00001, 0.00001},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(Matches(Call("math_set_epsilon", {s.set}), 0));
        EXPECT_TRUE(Matches(Call("math_get_epsilon"), s.expected)) << "after setting " << s.set;
    }
    // Reads the variable itself, to show that the setter and the getter work on the epsilon the
    // rest of the runtime sees. The value stays at 0.00001 after this test.
    EXPECT_EQ(CompareEpsilon, 0.00001);
}

// These forms are called without the registry. The expected numbers repeat rows of the table where
// there is one, so both routes have to agree.
TEST(MathBuiltins, DirectFormsMatchTheBuiltins) {
    EXPECT_EQ(Direct_abs(-2), 2);
    EXPECT_EQ(Direct_sign(NaN), -1);
    EXPECT_EQ(Direct_degtorad(180), PiSingle);
    EXPECT_EQ(Direct_point_direction(0, 0, 1, -1), 45);
    EXPECT_EQ(Direct_lengthdir_x(10, 90), 0);
    EXPECT_EQ(Direct_lengthdir_y(10, 30), -5);
    RValue args[2] = {RValue_Real(1), RValue_Real(7)};
    RValue result = RValue_Undefined();
    Direct_max(result, 2, args);
    EXPECT_EQ(result.real, 7);
    // The result still holds 7 from the max call, so reading 1 shows that min overwrites it and
    // does not take it as a candidate.
    Direct_min(result, 2, args);
    EXPECT_EQ(result.real, 1);
}

}  // namespace
