// Typed reads and writes: how text becomes a number, how numbers are written, the defaults, and
// the argument checks that come before anything else.
#include <cmath>
#include <limits>

#include "ini_zip_test_support.h"

using namespace tsl;

namespace {

using IniTyped = GameTest;

TEST_F(IniTyped, ReadsConvertTheStoredTextOrGiveTheDefault) {
    Value doc = s::file_ini_parse("[n]\na=1.5\nb= 2\nc=3x\nd=nan\ne=inf\nf=2.9\ng=-2.1\nq=\"quoted text\"\n");
    struct Case { const char* key; double real; double integer; };
    // The default of -1 equals no expected value, so a read that fell back to it would fail. Text
    // after the number is ignored: "3x" gives 3. The integer read rounds down, not towards zero,
    // so -2.1 gives -3.
    const Case cases[] = {{"a", 1.5, 1}, {"b", 2, 2}, {"c", 3, 3}, {"f", 2.9, 2}, {"g", -2.1, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(s::file_ini_read_real(doc, "n", c.key, -1), Value(c.real)) << c.key;
        EXPECT_EQ(s::file_ini_read_int(doc, "n", c.key, -1), Value(c.integer)) << c.key;
    }
    // The text "nan" counts as having no value and gives the default, while "inf" is returned as a
    // number.
    EXPECT_EQ(s::file_ini_read_real(doc, "n", "d", "fallback"), Value("fallback"));
    EXPECT_EQ(s::file_ini_read_int(doc, "n", "d", 4), Value(4));
    EXPECT_EQ(s::file_ini_read_real(doc, "n", "e", 0).Real(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(s::file_ini_read_string(doc, "n", "q", ""), Value("quoted text"));
    // A missing key gives the default unchanged, of whatever kind.
    EXPECT_TRUE(is_undefined(s::file_ini_read_string(doc, "n", "zz", Value())));
    EXPECT_EQ(s::file_ini_read_real(doc, "x", "a", "text"), Value("text"));
    // The default skips the integer rounding: 7.5 comes back as 7.5, not 7.
    EXPECT_EQ(s::file_ini_read_int(doc, "n", "zz", 7.5), Value(7.5));
    // A number stored by a raw write comes back as that number.
    s::file_ini_write_raw(doc, "n", "raw", 12);
    // Even the string read leaves a stored number alone, so a caller of it may get a real instead
    // of a text.
    EXPECT_TRUE(is_real(s::file_ini_read_string(doc, "n", "raw", "")));
    s::file_ini_destroy(doc);
}

TEST_F(IniTyped, ReadingANumberFromTextThatHasNone) {
    Value doc = s::file_ini_parse("k=abc\n");
    game.ExpectError("unable to convert string \"abc\" to number");
    // The key exists, so its default of 9 is not used: the failed conversion reports the error and
    // the read gives 0.
    EXPECT_EQ(s::file_ini_read_real(doc, "", "k", 9), Value(0));
    s::file_ini_destroy(doc);
}

TEST_F(IniTyped, WritesStoreTheNumbersText) {
    // The fractional texts match the double written to sixteen decimals with trailing zeros cut:
    // 2.675 is really 2.67499999999999982..., hence 2.6749999999999998, while 0.1 + 0.2 shortens
    // to 0.3. The integer column rounds down, so -0.5 gives -1 and 6.999996 gives 6.
    struct Case { double value; const char* real; const char* integer; };
    const Case cases[] = {
        {0.1, "0.1", "0"},
        {2.5, "2.5", "2"},
        {-0.5, "-0.5", "-1"},
        {1.0 / 3, "0.3333333333333333", "0"},
        {2.675, "2.6749999999999998", "2"},
        {0.1 + 0.2, "0.3", "0"},
        {5, "5", "5"},
        {7, "7", "7"},
        {2.9, "2.8999999999999999", "2"},
        {-2.1, "-2.1000000000000001", "-3"},
        // Within 0.00001 of a whole number: the runtime's own text of the real.
        {7.000004, "7.00", "7"},
        {6.999996, "7.00", "6"},
        {0.000001, "0.00", "0"},
        {-0.000001, "-0.00", "-1"},
        // Past 2^63 round gives 0, so the value counts as not whole: its digits, no point.
        {1e19, "10000000000000000000", "10000000000000000000.00"},
    };
    Value doc = s::file_ini_create();
    for (const Case& c : cases) {
        EXPECT_EQ(s::file_ini_write_real(doc, "", "r", c.value), Value(0));
        EXPECT_EQ(Shown(s::file_ini_read_raw(doc, "", "r")), c.real) << c.value;
        s::file_ini_write_int(doc, "", "i", c.value);
        EXPECT_EQ(Shown(s::file_ini_read_raw(doc, "", "i")), c.integer) << c.value;
    }
    // An infinity reads back as itself.
    const double inf = std::numeric_limits<double>::infinity();
    s::file_ini_write_real(doc, "", "inf", -inf);
    EXPECT_EQ(s::file_ini_read_real(doc, "", "inf", 0).Real(), -inf) << Shown(s::file_ini_read_raw(doc, "", "inf"));
    // The string write stores text made from the number, where the raw write would keep the number
    // 2.5 itself.
    s::file_ini_write_string(doc, "", "s", 2.5);
    EXPECT_EQ(s::file_ini_read_raw(doc, "", "s"), Value("2.50"));
    // Undefined becomes the word "undefined" here, so a later read finds a text and not a missing
    // value.
    s::file_ini_write_string(doc, "", "s", Value());
    EXPECT_EQ(s::file_ini_read_raw(doc, "", "s"), Value("undefined"));
    // The earlier writes have already set the change mark. It is cleared here so that the check
    // below can only see the effect of the next write.
    Shared(doc)[0] = 0;
    s::file_ini_write_string(doc, "", "s", "undefined");
    EXPECT_EQ(Value(doc[0]), Value(1)) << "the same text still marks the document changed";
    s::file_ini_destroy(doc);
}

TEST_F(IniTyped, AShortCallReportsEachMissingArgumentFirst) {
    Value doc = s::file_ini_create();
    // Argument numbers start at 0 with the document, so 2 is the key and 3 the default. One call
    // with both missing reports both, and the read_real call below, which has its key, reports
    // just 3.
    game.ExpectError("referencing argument index out of range 2");
    game.ExpectError("referencing argument index out of range 3");
    s::file_ini_read_string(doc, "s");
    game.ExpectError("referencing argument index out of range 2");
    game.ExpectError("referencing argument index out of range 3");
    s::file_ini_read_int(doc, "s");
    game.ExpectError("referencing argument index out of range 3");
    s::file_ini_read_real(doc, "s", "k");
    s::file_ini_destroy(doc);
}

}  // namespace
