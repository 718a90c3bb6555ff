// Text formatting: padding, race times, file sizes, the date of a Unix time stamp, templates and
// text widths.
#include <string>

#include "game/json/json_fixture.h"

namespace utilities_test {
namespace {

using namespace tsl;
using Utilities = json_test::GameJson;

TEST_F(Utilities, PaddingTimesAndSizes) {
    Frame frame("test", nullptr, nullptr);
    struct Pad {
        Value value;
        const char* pad;
        int width;
        const char* text;
    };
    // The width counts characters of the finished text, and only whole pads are put in front: 5
    // with "ab" to width 4 lacks three characters, which holds one "ab" and gives "ab5". Text
    // already wide enough is kept whole, and 1.5 is first written as "1.50", so two zeros reach
    // width 6.
    const Pad pads[] = {{7, "0", 2, "07"}, {123, "0", 2, "123"}, {5, "ab", 4, "ab5"}, {1.5, "0", 6, "001.50"}};
    for (const Pad& p : pads) EXPECT_EQ(Str(s::string_lpad(p.value, p.pad, p.width)), p.text) << p.text;

    struct Time {
        double seconds;
        const char* text;
    };
    // Hundredths are cut, not rounded: 59.999 stays at 0:59.99 rather than turning into a minute.
    // Hours appear only once there are some, 3725.5 being 3600 + 2 * 60 + 5.5, and they do not
    // wrap at a day: 90000 / 3600 is 25. A negative time shows as zero.
    const Time times[] = {{0, "0:00.00"},      {-3, "0:00.00"},     {12.34, "0:12.33"},        {59.999, "0:59.99"},
                          {65.126, "1:05.12"}, {3725.5, "1:02:05.50"}, {90000, "25:00:00.00"}};
    for (const Time& t : times) EXPECT_EQ(Str(s::string_of_time(t.seconds)), t.text) << t.seconds;

    struct Size {
        double bytes;
        const char* text;
    };
    // The unit changes at 10000 KB: one byte less still prints in KB, rounded up to 10000.00KB,
    // while 10240000 / 1048576 = 9.765625 prints as 9.77MB. A whole number of units carries no
    // decimals.
    const Size sizes[] = {{0, "0KB"},
                          {1000, "0.98KB"},
                          {1024, "1KB"},
                          {1536, "1.50KB"},
                          {10000.0 * 1024 - 1, "10000.00KB"},
                          {10000.0 * 1024, "9.77MB"},
                          {50.0 * 1024 * 1024, "50MB"}};
    for (const Size& z : sizes) EXPECT_EQ(Str(s::string_of_filesize(z.bytes)), z.text) << z.bytes;
}

// A stamp's date and time are shown in UTC whatever the time zone in force, which stays in force,
// and every whole second shows as itself: midnights, the seconds either side of them, leap days,
// the last second of a leap year, and stamps past what 32 bits of seconds hold.
TEST_F(Utilities, UnixTimeStampsAreShownInUtcToTheSecond) {
    Frame frame("test", nullptr, nullptr);
    struct Stamp {
        double stamp;
        int year, month, day, hour, minute, second;
    };
    const Stamp stamps[] = {
        {0, 1970, 1, 1, 0, 0, 0},
        {9, 1970, 1, 1, 0, 0, 9},
        {86399, 1970, 1, 1, 23, 59, 59},
        {86400, 1970, 1, 2, 0, 0, 0},
        {86401, 1970, 1, 2, 0, 0, 1},
        {951782400, 2000, 2, 29, 0, 0, 0},
        {951868799, 2000, 2, 29, 23, 59, 59},
        {978307199, 2000, 12, 31, 23, 59, 59},
        {978307200, 2001, 1, 1, 0, 0, 0},
        {1582934400, 2020, 2, 29, 0, 0, 0},
        {1600000000, 2020, 9, 13, 12, 26, 40},
        {1700000000, 2023, 11, 14, 22, 13, 20},
        {1767225599, 2025, 12, 31, 23, 59, 59},
        {1767225600, 2026, 1, 1, 0, 0, 0},
        {1767225601, 2026, 1, 1, 0, 0, 1},
        {2147483647, 2038, 1, 19, 3, 14, 7},
        {2147483648, 2038, 1, 19, 3, 14, 8},
        {2214086400, 2040, 2, 29, 0, 0, 0},
        {2214172799, 2040, 2, 29, 23, 59, 59},
        {2214172800, 2040, 3, 1, 0, 0, 0},
        {4102444800, 2100, 1, 1, 0, 0, 0},
    };
    for (int zone : {0, 1}) {
        for (const Stamp& s : stamps) {
            // The mode is set again for every stamp because the end of each pass leaves mode 1 in
            // force; set once outside, mode 0 would be tried on the first stamp alone.
            b::date_set_timezone(zone);
            std::string text = Str(s::date_datetime_string_from_unix_time(s.stamp));
            EXPECT_EQ(b::date_get_timezone(), Value(zone)) << s.stamp;
            // The expected date is built and printed in mode 1 in both rounds, so the text under
            // test is compared with the same reference whichever mode it was made in.
            b::date_set_timezone(1);
            Value expected = b::date_create_datetime(s.year, s.month, s.day, s.hour, s.minute, s.second);
            EXPECT_EQ(text, Str(b::date_datetime_string(expected))) << s.stamp << " in zone mode " << zone;
        }
    }
    // The loop leaves mode 1 in force, so mode 0 is set before the test ends.
    b::date_set_timezone(0);
}

TEST_F(Utilities, TemplatesAreFilledAndKept) {
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Str(s::sfmt("% exists? %", "a.txt", 1)), "a.txt exists? 1");
    // Placeholders take the arguments in order. One without an argument is filled with nothing,
    // and in the next case an argument without a placeholder is dropped.
    EXPECT_EQ(Str(s::sfmt("a%b%c", "X")), "aXbc");
    EXPECT_EQ(Str(s::sfmt("%%", 1, 2)), "12");
    // Inserted text is not searched for placeholders, so a percent sign in an argument survives.
    EXPECT_EQ(Str(s::sfmt("%", "50%")), "50%");
    EXPECT_EQ(Str(s::sfmt("no placeholder", 1)), "no placeholder");
    EXPECT_EQ(Str(s::sfmti(" %1-%2 / %3", 1, 20, 45)), " 1-20 / 45");
    EXPECT_EQ(Str(s::sfmti("%2 of %1", "a", "b")), "b of a");
    // A number with no argument behind it, be it %0 or %3 with one argument given, leaves an empty
    // place.
    EXPECT_EQ(Str(s::sfmti("x%0y")), "xy");
    EXPECT_EQ(Str(s::sfmti("%3", 1)), "");
    // Each template is split once; a later call takes the kept parts.
    Value parts = b::ds_map_find_value(global[g::sfmt_map], "a%b%c");
    // The calls above put this entry in the map. Cutting at two placeholders gives three parts,
    // "a", "b" and "c".
    ASSERT_EQ(parts.Length(), 3);
    EXPECT_EQ(Str(Value(parts.Peek(2))), "c");
    // Filling must leave the kept parts untouched: the earlier "X" must not show up here.
    EXPECT_EQ(Str(s::sfmt("a%b%c", "1", "2")), "a1b2c");
    Value chosen = b::ds_map_find_value(global[g::sfmt_map], "%2 of %1");
    EXPECT_EQ(Value(chosen.Peek(ARRAY_INDEX_STRIDE + 1)), Value(2));
    EXPECT_EQ(Str(s::sfmti("%2 of %1", "c", "d")), "d of c");
}

TEST_F(Utilities, AWidthIsMeasuredInTheFontAskedFor) {
    Frame frame("test", nullptr, nullptr);
    Value before = b::draw_get_font();
    Value width = s::string_width_for("measure me", -1);
    EXPECT_EQ(width, b::string_width("measure me"));
    // Without this, two widths of zero would pass the comparison above.
    EXPECT_GT(width.Real(), 0.0);
    EXPECT_EQ(b::draw_get_font(), before);
}

}  // namespace
}  // namespace utilities_test
