// Array builtins, the array literal, type tests and conversions.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library_test_support.h"

namespace {

// A row of an array as reals (any other kind as -1).
std::vector<double> Row(const Value& a, int row = 0) {
    std::vector<double> out;
    if (a.Kind() != VALUE_ARRAY || !a.v.arr || row >= a.v.arr->rowCount) return out;
    const RefArrayRow& r = a.v.arr->rows[row];
    for (int32_t k = 0; k < r.length; ++k)
        out.push_back(r.items[k].Kind() == VALUE_REAL ? r.items[k].real : -1);
    return out;
}

TEST(ArrayLiteral, MakesARuntimeArray) {
    Value a = Array({1, "a"});
    ASSERT_EQ(a.Kind(), (uint32_t)VALUE_ARRAY);
    EXPECT_TRUE(Matches(Call("array_length_1d", {a}), 2));
    EXPECT_TRUE(Matches(Call("array_get", {a, 0}), 1));
    EXPECT_TRUE(Matches(Call("array_get", {a, 1}), "a"));

    Value empty = Array({});
    EXPECT_TRUE(Matches(Call("is_array", {empty}), 1));
    EXPECT_TRUE(Matches(Call("array_length_1d", {empty}), 0));
    EXPECT_TRUE(Matches(Call("array_height_2d", {empty}), 0));

    // An inner literal is held by reference: a write through it is seen through the outer one.
    Value inner = Array({5});
    Value outer = Array({inner});
    EXPECT_EQ(inner.v.arr->refCount, 2);
    Call("array_set", {inner, 0, 9});
    Value seen = Call("array_get", {outer, 0});
    EXPECT_TRUE(Matches(Call("array_get", {seen, 0}), 9));
}

TEST(ArrayBuiltins, LengthsAndCreate) {
    Value three = Call("array_create", {3});
    EXPECT_EQ(Row(three), (std::vector<double>{0, 0, 0}));
    Value xs = Call("array_create", {3, "x"});
    EXPECT_TRUE(Matches(Call("array_get", {xs, 2}), "x"));
    EXPECT_TRUE(Matches(Call("array_length_1d", {xs}), 3));
    struct Case { const char* fn; std::vector<Value> args; double expected; };
    const std::vector<Case> cases = {
        {"array_length_1d", {5}, 0},
        {"array_length_1d", {Call("array_create", {0})}, 0},
        {"array_length_1d", {Call("array_create", {-2, 5})}, 0},
        {"array_length_1d", {three}, 3},
        {"array_length_2d", {three, 0}, 3},
        {"array_length_2d", {three, -1}, 0},
        {"array_length_2d", {three, 1}, 0},     // the row count itself is outside
        {"array_length_2d", {"abc", 0}, 0},
        {"array_height_2d", {three}, 1},
        {"array_height_2d", {three, 1}, 0},     // another argument count gives 0
        {"array_height_2d", {7}, 0},
    };
    for (const Case& c : cases) EXPECT_TRUE(Matches(Call(c.fn, c.args), c.expected)) << c.fn;

    // Past 32000 elements the combined index spills into the next rows, all of them written.
    Value big = Call("array_create", {32005});
    EXPECT_TRUE(Matches(Call("array_height_2d", {big}), 2));
    EXPECT_TRUE(Matches(Call("array_length_2d", {big, 0}), 32000));
    EXPECT_TRUE(Matches(Call("array_length_2d", {big, 1}), 5));
}

TEST(ArrayBuiltins, GetAndSetReportTheirIndex) {
    Reports reports;
    Value a = Array({1, 2, 3});
    EXPECT_TRUE(Matches(Call("array_get", {a, 5}), 0));
    EXPECT_TRUE(Matches(Call("array_get", {a, -1}), 0));
    EXPECT_EQ(reports.raised, (std::vector<std::string>{"array_get :: Index [0,5] out of range [1,3]",
                                                        "array_get :: Index [0,-1] out of range [1,3]"}));
    reports.Clear();

    // Writes grow the array in the storage the caller's value shares.
    EXPECT_EQ(Call("array_set", {a, 10, 7}).Kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Row(a), (std::vector<double>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 7}));
    EXPECT_TRUE(reports.raised.empty());

    EXPECT_TRUE(Matches(Call("array_set_pre", {a, 0, 8}), 8));
    EXPECT_TRUE(Matches(Call("array_set_post", {a, 0, 9}), 8));
    EXPECT_TRUE(Matches(Call("array_get", {a, 0}), 9));
    EXPECT_TRUE(reports.raised.empty());

    // The post form reads a missing element with a report, then still writes.
    EXPECT_TRUE(Matches(Call("array_set_post", {a, 12, 4}), 0));
    EXPECT_EQ(reports.raised, std::vector<std::string>{"array_set_post :: variable Index [0,12] out of range [1,11]"});
    EXPECT_TRUE(Matches(Call("array_get", {a, 12}), 4));
    reports.Clear();

    struct Case { const char* fn; std::vector<Value> args; const char* report; };
    const std::vector<Case> cases = {
        {"array_get", {5, 0}, "array_get :: argument 0 is not an array"},
        {"array_set", {a, 1}, "array_set :: takes 3 arguments"},
        {"array_set", {5, 1}, "array_set :: argument 0 is not an array"},
        {"array_set", {}, "array_set :: argument 0 is not an array"},
        {"array_set", {5, 1, 2}, "array_set :: argument 0 is not an array"},
        {"array_set", {a, -1, 2}, "array_set :: variable Index [0,-1] out of range [1,13]"},
        {"array_set_pre", {a, -1, 2}, "array_set_pre :: variable Index [0,-1] out of range [1,13]"},
        {"array_set_post", {a}, "array_set :: takes 3 arguments"},
        {"array_get_2D", {a, 0}, "array_get_2D :: takes 3 arguments"},
        {"array_get_2D", {"x", 0, 0}, "array_get_2D :: argument 0 is not an array"},
        {"array_get_2D", {a, 5, 0}, "array_get_2d :: variable Index [5,0] out of range [1,-1]"},
        {"array_set_2D", {a, 0, 0}, "array_set_2d :: takes 4 arguments"},
        {"array_set_2D", {1, 0, 0, 0}, "array_set_2d :: argument 0 is not an array"},
        // A negative column is refused, not taken as an element of the row before.
        {"array_set_2D", {a, 1, -1, 5}, "array_set_2d :: variable Index [1,-1] out of range [1,-1]"},
        {"array_set_2D_pre", {a, -1, 0, 5}, "array_set_2d_pre :: variable Index [-1,0] out of range [1,-1]"},
        {"array_set_2D_post", {a, 3, 0, 5}, "array_set_2d_post :: variable Index [3,0] out of range [1,-1]"},
    };
    for (const Case& c : cases) {
        reports.Clear();
        Call(c.fn, c.args);
        EXPECT_EQ(reports.raised, std::vector<std::string>{c.report}) << c.fn;
    }
    EXPECT_EQ(Row(a).size(), 13u);
    EXPECT_TRUE(Matches(Call("array_get_2D", {a, 3, 0}), 5));   // the post form wrote
    EXPECT_TRUE(Matches(Call("array_height_2d", {a}), 4));
}

TEST(ArrayBuiltins, TwoDimensions) {
    Reports reports;
    Value a = Array({});
    Call("array_set_2D", {a, 2, 1, "x"});
    EXPECT_TRUE(Matches(Call("array_height_2d", {a}), 3));
    EXPECT_TRUE(Matches(Call("array_length_2d", {a, 1}), 0));
    EXPECT_TRUE(Matches(Call("array_get_2D", {a, 2, 1}), "x"));
    EXPECT_TRUE(Matches(Call("array_get_2D", {a, 2, 0}), 0));
    EXPECT_TRUE(Matches(Call("array_set_2D_pre", {a, 0, 0, 3}), 3));
    EXPECT_TRUE(Matches(Call("array_set_2D_post", {a, 0, 0, 4}), 3));
    EXPECT_TRUE(reports.raised.empty());
    // The one-number form addresses the same elements as row * 32000 + column.
    EXPECT_TRUE(Matches(Call("array_get", {a, 2 * 32000 + 1}), "x"));
}

TEST(ArrayBuiltins, Equals) {
    Reports reports;
    struct Case { Value a; Value b; bool expected; };
    const std::vector<Case> cases = {
        {Array({1, "s"}), Array({1.000001, "s"}), true},   // within the comparison epsilon
        {Array({1}), Array({1.1}), false},
        {Array({1, 2}), Array({1}), false},
        {Array({}), Array({}), true},
        {Array({"a"}), Array({1}), false},
    };
    for (const Case& c : cases) {
        Value r = Call("array_equals", {c.a, c.b});
        EXPECT_EQ(r.Kind(), (uint32_t)VALUE_BOOL);
        EXPECT_EQ(r.Real() != 0, c.expected) << Row(c.a).size();
    }
    EXPECT_TRUE(reports.raised.empty());

    struct Bad { std::vector<Value> args; const char* report; };
    const std::vector<Bad> bad = {
        {{Array({1})}, "array_equals :: takes 2 arguments"},
        {{1, Array({1})}, "array_equals :: argument 0 is not an array"},
        {{Array({1}), "x"}, "array_equals :: argument 1 is not an array"},
    };
    for (const Bad& b : bad) {
        reports.Clear();
        Value r = Call("array_equals", b.args);
        EXPECT_EQ(r.Kind(), (uint32_t)VALUE_BOOL);
        EXPECT_EQ(r.Real(), 0);
        EXPECT_EQ(reports.raised, std::vector<std::string>{b.report});
    }
}

TEST(ArrayBuiltins, Copy) {
    Reports reports;
    struct Case { std::vector<double> start; int di; int si; int length; std::vector<double> expected; };
    const Case cases[] = {
        {{1, 2, 3}, 2, 0, 3, {1, 2, 1, 2, 3}},        // destination above the source
        {{1, 2, 3, 4}, 0, 1, 3, {2, 3, 4, 4}},         // destination below the source: read before written
        {{1, 2, 3}, 1, 1, 0, {1, 2, 3}},               // nothing for a length of 0
        {{1, 2, 3}, 4, 1, 1000000000, {1, 2, 3, 0, 2, 3}},   // missing source elements are skipped
        {{1, 2, 3}, -1, 0, 3, {2, 3, 3}},              // destinations below 0 are skipped
    };
    for (const Case& c : cases) {
        Value a = Array({});
        for (size_t i = 0; i < c.start.size(); ++i) Call("array_set", {a, (int)i, c.start[i]});
        Call("array_copy", {a, c.di, a, c.si, c.length});
        EXPECT_EQ(Row(a), c.expected) << "to " << c.di << " from " << c.si << " length " << c.length;
    }
    Value from = Array({7, 8});
    Value to = Array({});
    Call("array_copy", {to, 0, from, 0, 2});
    EXPECT_EQ(Row(to), (std::vector<double>{7, 8}));
    EXPECT_TRUE(reports.raised.empty());

    struct Bad { std::vector<Value> args; const char* report; };
    const std::vector<Bad> bad = {
        {{to, 0, from, 0}, "array_copy :: takes 5 arguments"},
        {{1, 0, from, 0, 1}, "array_copy :: argument 0 is not an array"},
        {{to, 0, "x", 0, 1}, "array_copy :: argument 2 is not an array"},
    };
    for (const Bad& b : bad) {
        reports.Clear();
        Call("array_copy", b.args);
        EXPECT_EQ(reports.raised, std::vector<std::string>{b.report});
    }
    EXPECT_EQ(Row(to), (std::vector<double>{7, 8}));
}

TEST(ArrayBuiltins, DirectForms) {
    Reports reports;
    Value a = Array({4});
    Value number(3);
    RValue result = RValue_Real(1);
    Direct_array_get(result, number.v, 0);
    EXPECT_EQ(result.Kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_TRUE(reports.raised.empty());
    Direct_array_get(result, a.v, 0);
    EXPECT_EQ(result.real, 4);
    Direct_array_set(a.v, 1, RValue_Real(6));
    EXPECT_EQ(Row(a), (std::vector<double>{4, 6}));
    Direct_array_get(result, a.v, 7);
    EXPECT_EQ(reports.raised, std::vector<std::string>{"array_get :: Index [0,7] out of range [1,2]"});
}

TEST(TypeBuiltins, KindTests) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    Reports reports;
    struct Case { const char* fn; Value arg; double expected; };
    const std::vector<Case> cases = {
        {"is_real", {2.5}, 1},
        {"is_real", Bool(true), 0},
        {"is_bool", Bool(true), 1},
        {"is_string", {"a"}, 1},
        {"is_string", {1}, 0},
        {"is_array", Array({}), 1},
        {"is_undefined", Undefined(), 1},
        {"is_int32", Int32(1), 1},
        {"is_int64", Int64(1), 1},
        {"is_int64", {1}, 0},
        {"is_ptr", Value(RValue_Ptr(nullptr)), 1},
        {"is_vec3", {1}, 0},
        {"is_nan", {NaN}, 1},
        {"is_nan", {"abc"}, 0},           // no real reading: false, and no report
        {"is_nan", Undefined(), 0},
        {"is_nan", {"1abc"}, 1},          // a digit text is read whole, and this one is not a number
        {"is_nan", {1}, 0},
        {"is_infinity", {Inf}, 1},
        {"is_infinity", {-Inf}, 1},
        {"is_infinity", {1e308}, 0},
    };
    for (const Case& c : cases) EXPECT_TRUE(Matches(Call(c.fn, {c.arg}), c.expected)) << c.fn << " kind " << c.arg.Kind();
    EXPECT_TRUE(reports.raised.empty());
    EXPECT_FALSE(Error_CatchMode);

    struct Name { Value arg; const char* expected; };
    const std::vector<Name> names = {
        {{1}, "number"}, {{"a"}, "string"}, {Array({}), "array"}, {Undefined(), "undefined"},
        {Bool(true), "bool"}, {Int32(1), "int32"}, {Int64(1), "int64"}, {Value(RValue_Ptr(nullptr)), "ptr"},
        {Value(RValue_Null()), "null"}, {Call("bool", {1}), "bool"},
    };
    for (const Name& n : names) EXPECT_TRUE(Matches(Call("typeof", {n.arg}), n.expected)) << n.expected;
}

TEST(TypeBuiltins, Conversions) {
    Reports reports;
    EXPECT_TRUE(Matches(Call("real", {"12abc"}), 12));    // the leading number, without a report
    EXPECT_TRUE(Matches(Call("real", {" 2.5"}), 2.5));
    EXPECT_TRUE(Matches(Call("real", {7}), 7));
    EXPECT_TRUE(Matches(Call("real", {Bool(true)}), 1));
    EXPECT_TRUE(reports.raised.empty());
    EXPECT_TRUE(Matches(Call("real", {"abc"}), 0));
    ASSERT_EQ(reports.raised.size(), 1u);
    EXPECT_EQ(reports.raised[0].rfind("unable to convert string", 0), 0u) << reports.raised[0];
    reports.Clear();

    Value b = Call("bool", {0.7});
    EXPECT_EQ(b.Kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(b.Real(), 1);
    EXPECT_EQ(Call("bool", {0.2}).Real(), 0);
    Value n = Call("int64", {5.7});
    EXPECT_EQ(n.Kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(n.v.v64, 5);
    Value p = Call("ptr", {16});
    EXPECT_EQ(p.Kind(), (uint32_t)VALUE_PTR);
    EXPECT_EQ((intptr_t)p.v.ptr, 16);
    EXPECT_TRUE(reports.raised.empty());
}

}  // namespace

namespace {

// Loading a game registers every group of the library in its place.
TEST(LibraryRegistration, GroupsAreRegisteredAtLoad) {
    InitTSLFunctions();
    for (const char* name : {"abs", "random", "array_copy", "is_nan", "string_upper", "date_create_datetime",
                             "@@NewTSLArray@@"}) {
        int id = -1;
        EXPECT_TRUE(Code_FindFunctionId(name, &id)) << name;
    }
}

}  // namespace
